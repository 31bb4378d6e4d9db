#include "ui/toolkit/notice.h"

#include <QTimer>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"

namespace quorvantis::toolkit {

Notice::Notice(QWidget* over, const QString& name) : QLabel(over->parentWidget()), over_(over) {
    nameControl(this, name);
    setAccessibleRole(this, AccessibleRole::Alert);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The colours of a tooltip, with a thin frame, so that it stands apart
    // from the sheet under it.
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(4);
    hide();

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kShownFor);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
}

void Notice::announce(const QString& text) {
    // Hidden and shown again, so that screen readers read it again even when
    // the text is the same as before.
    hide();
    setText(text);
    place();
    raise();
    show();
    timer_->start();
}

void Notice::place() {
    // Centred on the control's lower edge, a few pixels above it, never wider
    // than the control.
    const QRect area = over_->geometry();
    const QSize wanted = sizeHint();
    const int width = qMin(wanted.width() + 24, area.width() - 16);
    const int height = wanted.height();
    setGeometry(area.left() + (area.width() - width) / 2, area.bottom() - height - 8, width, height);
}

}  // namespace quorvantis::toolkit
