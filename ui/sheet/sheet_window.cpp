#include "ui/sheet/sheet_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/printing.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/twips.h"
#include "ui/toolkit/window.h"

namespace quorvantis {

using toolkit::twipsRect;

namespace {

constexpr int kClientWidth = 10815;
constexpr int kClientHeight = 7965;
constexpr int kViewHeight = 7335;

}  // namespace

SheetWindow::SheetWindow(const CatalogueEntry& entry) : QWidget(nullptr), key_(entry.key) {
    setObjectName(QStringLiteral("SheetWindow"));
    const QString caption = QString::fromStdString(entry.caption());
    setAccessibleName(caption);
    toolkit::WindowSpec windowSpec;
    windowSpec.caption = caption;
    windowSpec.clientWidth = kClientWidth;
    windowSpec.clientHeight = kClientHeight;
    toolkit::setUpWindow(*this, windowSpec);

    rtb_ = new toolkit::RichTextView(this);
    toolkit::nameControl(rtb_, QStringLiteral("rtb"));
    rtb_->setGeometry(twipsRect(0, 0, entry.viewWidth, kViewHeight));
    rtb_->load(entry.document);

    const QFont font = toolkit::windowFont();
    cmdClose_ = toolkit::makeButton(this, QStringLiteral("cmdClose"), twipsRect(0, 7440, 1215, 495),
                                    QStringLiteral("Close"), font);
    cmdPrint_ = toolkit::makeButton(this, QStringLiteral("cmdPrint"), twipsRect(4800, 7440, 1215, 495),
                                    QStringLiteral("Print"), font);
    toolkit::describeControl(rtb_,
                             QStringLiteral("Code sheet: %1")
                                 .arg(QString::fromUtf8(entry.windowTitle.data(), qsizetype(entry.windowTitle.size()))),
                             QStringLiteral("The game's information and its Game Genie codes"));
    toolkit::describeControl(
        cmdPrint_, QStringLiteral("Print"),
        QStringLiteral("Print the code sheet, or the selected part of it, on the default printer"));
    toolkit::describeControl(cmdClose_, QStringLiteral("Close"), QStringLiteral("Close the code sheet"));
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdPrint_, &QPushButton::clicked, this, [this] { print(); });
    // Neither button is a default button; Enter presses the one that has the
    // focus, as Space does.
    cmdClose_->installEventFilter(this);
    cmdPrint_->installEventFilter(this);

    setTabOrder(cmdPrint_, cmdClose_);
    setTabOrder(cmdClose_, rtb_);
    setTabOrder(rtb_, cmdPrint_);
    cmdPrint_->setFocus();
}

toolkit::PrintJob* SheetWindow::print() {
    auto* job = toolkit::PrintJob::start(*rtb_, windowTitle(), this);
    connect(job, &toolkit::PrintJob::finished, this, [this](const QString& failure) {
        if (!failure.isEmpty())
            toolkit::showMessage(this, QStringLiteral("printFailureMessage"),
                                 QStringLiteral("Could not print: %1").arg(failure));
    });
    return job;
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (auto* button = qobject_cast<QPushButton*>(watched)) {
                button->click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

SheetWindow* openSheetWindow(std::string_view key) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<SheetWindow*>(widget);
        if (window && window->isVisible() && window->entryKey() == key) return window;
    }
    return nullptr;
}

void openSheet(std::string_view key, WindowMode mode, QWidget* mainWindow) {
    if (SheetWindow* open = openSheetWindow(key)) {
        toolkit::showModeless(open);
        return;
    }
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(key);
    if (!entry) return;
    auto* window = new SheetWindow(*entry);
    if (mainWindow) toolkit::setOuterTopLeft(*window, toolkit::outerTopLeft(*mainWindow));
    if (mode == WindowMode::Modal)
        toolkit::showModal(window);
    else
        toolkit::showModeless(window);
}

void openRow(Platform platform, LetterGroup group, int position, QWidget* mainWindow) {
    if (auto row = Catalogue::instance().resolveRow(platform, group, position))
        openSheet(row->entryKey, row->mode, mainWindow);
}

}  // namespace quorvantis
