/*
 * Builds the windows' standard controls and menus: each factory creates a widget owned by its
 * parent, names it through nameControl and places it at a given pixel rectangle. Line converts end
 * points given in twips into pixels and paints through drawLine, which other widgets' painting can
 * call as well. Menu keyboard access runs through shortcuts of the window: F10 and the keys given
 * to setMenuKey activate menu-bar entries, while items get no shortcut of their own.
 */
#include "ui/toolkit/controls.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/twips.h"

namespace quorvantis::toolkit {

void nameControl(QWidget* control, const QString& name) { control->setObjectName(name); }

QPushButton* makeButton(QWidget* parent, const QString& name, const QRect& rect, const QString& caption,
                        const QFont& font) {
    auto* button = new QPushButton(caption, parent);
    nameControl(button, name);
    button->setGeometry(rect);
    button->setFont(font);
    // With both off, the button does not become a dialog's default button, which Enter would
    // press.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

void Label::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Only a left-button release inside the label counts, so pressing and then dragging off the
    // label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

Label* makeLabel(QWidget* parent, const QString& name, const QRect& rect, const QString& text,
                 const LabelStyle& style) {
    auto* label = new Label(text, parent);
    nameControl(label, name);
    label->setGeometry(rect);
    // Plain text, so text that looks like rich-text markup is shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setFont(style.font);
    label->setAlignment(style.alignment);
    label->setWordWrap(style.wrap);
    QPalette palette = label->palette();
    if (style.background.isValid()) palette.setColor(QPalette::Window, style.background);
    if (style.foreground.isValid()) palette.setColor(QPalette::WindowText, style.foreground);
    label->setPalette(palette);
    // Always opaque: the Window colour fills the label whether the style set one or the palette's
    // own is kept.
    label->setAutoFillBackground(true);
    return label;
}

QLabel* makePicture(QWidget* parent, const QString& name, const QRect& rect, const QColor& background,
                    const QPixmap& picture, Border border) {
    auto* box = new QLabel(parent);
    nameControl(box, name);
    box->setGeometry(rect);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setScaledContents(false);
    // A null picture is skipped, leaving the box empty.
    if (!picture.isNull()) box->setPixmap(picture);
    if (border == Border::SunkenSingle) box->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    if (background.isValid()) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, background);
        box->setPalette(palette);
        box->setAutoFillBackground(true);
    }
    return box;
}

Line::Line(QWidget* parent, const QString& name, QPoint fromTwips, QPoint toTwips, const QColor& colour)
    : QWidget(parent),
      colour_(colour) {
    nameControl(this, name);
    setAccessibleRole(this, AccessibleRole::Separator);
    const QPoint from = twipsPoint(fromTwips.x(), fromTwips.y());
    const QPoint to = twipsPoint(toTwips.x(), toTwips.y());
    // The box spans both ends whichever way the line runs, as QRect(from, to) includes both
    // corners; from (100,20) to (10,50) gives a box at (10,20) of 91 x 31 pixels.
    const QRect box = QRect(from, to).normalized();
    setGeometry(box);
    from_ = from;
    // The end points stay in parent coordinates; paintEvent subtracts pos() to draw them in the
    // widget's own.
    to_ = to;
    // Clicks fall through to whatever control lies beneath the line.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void Line::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawLine(painter, from_ - pos(), to_ - pos(), colour_);
}

void drawLine(QPainter& painter, QPoint from, QPoint to, const QColor& colour) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // One pixel wide: one device pixel where a pixel is one, and as many
    // device pixels as a pixel covers on a denser screen.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (ratio > 1.0) {
        QPen pen(colour, 1.0, Qt::SolidLine, Qt::SquareCap);
        painter.setPen(pen);
        // A pen a pixel wide lies centred on its path: shift the path by half
        // a pixel so that it covers the pixels from `from` to `to`, as at 1x.
        painter.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
    } else {
        // A width of 0 is a cosmetic pen: one device pixel wide whatever the transformation.
        painter.setPen(QPen(colour, 0, Qt::SolidLine));
        painter.drawLine(from, to);
    }
    // Undoes the pen and render hint set here, leaving the caller's painter as it was.
    painter.restore();
}

QMenuBar* makeMenuBar(QWidget* window) {
    auto* bar = new QMenuBar(window);
    // Kept inside the window even where the platform offers a global menu bar.
    bar->setNativeMenuBar(false);
    // Alt alone reaches the menus through Qt; F10 opens the first menu, as
    // on other desktops. It is the window's key, not a menu item's shortcut.
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        // The first visible, enabled menu is activated; if none qualifies, F10 does nothing.
        for (QAction* menu : bar->actions()) {
            if (!menu->isVisible() || !menu->isEnabled()) continue;
            bar->setActiveAction(menu);
            return;
        }
    });
    return bar;
}

QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& text) {
    auto* menu = new QMenu(text, bar);
    nameControl(menu, name);
    menu->setAccessibleName(text);  // the open menu reads as its title
    bar->addMenu(menu);
    return menu;
}

void setMenuKey(QMenuBar* bar, QMenu* menu, const QKeySequence& key) {
    auto* shortcut = new QShortcut(key, bar->window());
    QObject::connect(shortcut, &QShortcut::activated, bar, [bar, menu = QPointer<QMenu>(menu)] {
        // The QPointer reads null once the menu is deleted, so a key pressed after that does
        // nothing, as it does for a hidden or disabled menu.
        if (!menu || !menu->menuAction()->isVisible() || !menu->menuAction()->isEnabled()) return;
        bar->setActiveAction(menu->menuAction());
        // Open on its first item, as an access key opens a menu.
        for (QAction* item : menu->actions()) {
            // Separators and unusable items are skipped; a menu with no usable item opens with
            // nothing highlighted.
            if (item->isSeparator() || !item->isVisible() || !item->isEnabled()) continue;
            menu->setActiveAction(item);
            return;
        }
    });
}

QAction* addMenuItem(QMenu* menu, const QString& name, const QString& text) {
    auto* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut({});
    // The item has no shortcut, and WidgetShortcut would confine any shortcut set later to when
    // the widget showing the item has the focus.
    action->setShortcutContext(Qt::WidgetShortcut);
    return action;
}

QAction* addMenuSeparator(QMenu* menu, const QString& name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

}  // namespace quorvantis::toolkit
