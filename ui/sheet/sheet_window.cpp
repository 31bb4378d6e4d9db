/*
 * Builds and runs the window that shows one catalogue entry's code sheet: a rich-text view, Print
 * and Close buttons, and a context menu with window shortcuts for copying, exporting, playing and
 * checking against a ROM. codes() parses the sheet's codes lazily and lays them over the view's
 * document. ROM marks inserted into the document shift positions, so attachRom rebuilds that
 * overlay around the marking. Pointer and cursor positions are mapped to code spots for tooltips,
 * Copy Code and the menu; menuCodes_ and menuParagraph_ hold what lay under the menu only while it
 * is open. Find and file drops go to commands set from outside through setSheetFindCommand and
 * setSheetDropCommand.
 */
#include "ui/sheet/sheet_window.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <utility>

#include "sheets/sheet_model.h"
#include "ui/codes/cheat_file_export.h"
#include "ui/codes/rom_file.h"
#include "ui/play/play_dialog.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/context_menu.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/file_drops.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/notice.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/twips.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

using toolkit::twipsRect;

namespace {

constexpr int kClientWidth = 10815;
constexpr int kClientHeight = 7965;
// This is the view's height. The buttons are placed below it, at 7440.
constexpr int kViewHeight = 7335;

// One command is shared by every sheet window. It stays empty until setSheetFindCommand runs, and
// Find does nothing until then.
std::function<void(QWidget*)>& findCommand() {
    static std::function<void(QWidget*)> command;
    return command;
}

// Like the find command, this is shared and starts empty, so drops and Check Against ROM do
// nothing until setSheetDropCommand runs.
std::function<void(SheetWindow&, const QString&)>& dropCommand() {
    static std::function<void(SheetWindow&, const QString&)> command;
    return command;
}

using toolkit::fromUtf8;

QAction* makeAction(QWidget* window, const QString& name, const QString& text, const QKeySequence& shortcut) {
    auto* action = new QAction(text, window);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    // Because the action is added to the window, its shortcut works while the context menu is
    // closed, and only within this window.
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

toolkit::WindowLayout sheetWindowLayout(const CatalogueEntry& entry) {
    toolkit::WindowLayout windowLayout;
    windowLayout.caption = QString::fromStdString(entry.caption());
    windowLayout.clientWidth = kClientWidth;
    windowLayout.clientHeight = kClientHeight;
    return windowLayout;
}

}  // namespace

SheetWindow::SheetWindow(const CatalogueEntry& entry)
    : toolkit::Window(QStringLiteral("SheetWindow"), sheetWindowLayout(entry)),
      key_(entry.key),
      platform_(entry.platform),
      title_(fromUtf8(entry.windowTitle)) {
    // Assistive tools tell sheet windows apart by their captions.
    setAccessibleName(windowTitle());

    view_ = new toolkit::RichTextView(this);
    toolkit::nameControl(view_, QStringLiteral("rtb"));
    // The view's width comes from the entry, while its height is the same for every sheet.
    view_->setGeometry(twipsRect(0, 0, entry.viewWidth, kViewHeight));
    // A line breaks between codes, never at a code's hyphen.
    view_->load(entry.document, isEntryLine);

    const QFont font = toolkit::windowFont();
    closeButton_ = toolkit::makeButton(this, QStringLiteral("cmdClose"), twipsRect(0, 7440, 1215, 495),
                                       QStringLiteral("Close"), font);
    printButton_ = toolkit::makeButton(this, QStringLiteral("cmdPrint"), twipsRect(4800, 7440, 1215, 495),
                                       QStringLiteral("Print"), font);
    // Over the view's lower edge, in front of it; hidden until there is
    // something to confirm.
    notice_ = new toolkit::Notice(view_, QStringLiteral("lblNotice"));
    toolkit::describeControl(view_, QStringLiteral("Code sheet: %1").arg(title_),
                             QStringLiteral("The game's information and its Game Genie codes"));
    toolkit::describeControl(
        printButton_, QStringLiteral("Print"),
        QStringLiteral("Print the code sheet, or the selected part of it, on the default printer"));
    toolkit::describeControl(closeButton_, QStringLiteral("Close"), QStringLiteral("Close the code sheet"));
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(printButton_, &QPushButton::clicked, this, [this] { print(); });
    // The view's context menu and the window's shortcuts for it.
    copy_ = makeAction(this, QStringLiteral("mnuRtbCopy"), QStringLiteral("Copy"), QKeySequence::Copy);
    copyCode_ = makeAction(this, QStringLiteral("mnuRtbCopyCode"), QStringLiteral("Copy Code"), {});
    copyAllCodes_ = makeAction(this, QStringLiteral("mnuRtbCopyAllCodes"), QStringLiteral("Copy All Codes"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    exportCheats_ = makeAction(this, QStringLiteral("mnuRtbExportCheats"), QStringLiteral("Export Cheats..."),
                               QKeySequence(Qt::CTRL | Qt::Key_E));
    saveAsPdf_ = makeAction(this, QStringLiteral("mnuRtbSaveAsPdf"), QStringLiteral("Save as PDF..."),
                            QKeySequence(Qt::CTRL | Qt::Key_S));
    play_ = makeAction(this, QStringLiteral("mnuRtbPlay"), QStringLiteral("Play..."), QKeySequence(Qt::Key_F5));
    checkRom_ = makeAction(this, QStringLiteral("mnuRtbCheckRom"), QStringLiteral("Check Against ROM..."),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    copy_->setShortcuts(QKeySequence::Copy);  // Ctrl+C, and Ctrl+Insert where that is usual
    // Copy stays disabled until the view reports a selection through copyAvailable.
    copy_->setEnabled(false);
    connect(view_, &QTextEdit::copyAvailable, copy_, &QAction::setEnabled);
    connect(copy_, &QAction::triggered, view_, &QTextEdit::copy);
    connect(copyCode_, &QAction::triggered, this, [this] {
        // Opened from the menu, this copies the codes under the point where the menu was opened.
        // Through the shortcut, it copies the codes at the text cursor.
        const QString codes = menuCodes_ ? *menuCodes_ : codesUnderCursor();
        if (codes.isEmpty()) return;
        QApplication::clipboard()->setText(codes);
        notice_->announce(QStringLiteral("Copied %1").arg(codes));
    });
    connect(copyAllCodes_, &QAction::triggered, this, [this] {
        const QString all = codes().allCodesText();
        if (all.isEmpty()) {
            QApplication::beep();  // a sheet without codes
            return;
        }
        QApplication::clipboard()->setText(all);
        // The count only chooses the wording: with 12 entries the notice reads "Copied the codes
        // of all 12 entries".
        const std::size_t entries = codes().entries().size();
        notice_->announce(entries == 1 ? QStringLiteral("Copied the codes of the one entry")
                                       : QStringLiteral("Copied the codes of all %1 entries").arg(entries));
    });
    connect(exportCheats_, &QAction::triggered, this, [this] { (void)exportCheats(); });
    connect(saveAsPdf_, &QAction::triggered, this, [this] { (void)saveAsPdf(); });
    connect(play_, &QAction::triggered, this, [this] { openPlay(); });
    // The keyboard's way to what a drop does.
    connect(checkRom_, &QAction::triggered, this, [this] {
        const std::optional<QString> path =
            askRomFile(this, QStringLiteral("Check Against ROM"), platform_, romPath_);
        // Nothing happens when the dialog is cancelled or no drop command is set.
        if (path && dropCommand()) dropCommand()(*this, *path);
    });
    // Both the view and its viewport are filtered, because tooltips arrive at the viewport and
    // context-menu requests can arrive at either.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    toolkit::enableKeyboardContextMenu(view_);

    // Tab cycles through Print, Close and the view. attachRom later puts the band between Close
    // and the view.
    setTabOrder(printButton_, closeButton_);
    setTabOrder(closeButton_, view_);
    setTabOrder(view_, printButton_);
    printButton_->setFocus();

    auto* find = new QAction(QStringLiteral("Find..."), this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        // While no find command is set, the shortcut does nothing.
        if (findCommand()) findCommand()(this);
    });
    addAction(find);

    toolkit::acceptFileDrops(this, [this](const QString& path) {
        if (dropCommand()) dropCommand()(*this, path);
    });
}

void SheetWindow::showParagraph(int paragraph) {
    // The whole paragraph is selected at once. Scrolling waits for showEvent while the window is
    // hidden, since the layout is not final until then.
    const QTextBlock block = view_->document()->findBlockByNumber(paragraph);
    if (!block.isValid()) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view_->setTextCursor(cursor);
    if (view_->isVisible())
        scrollToParagraph(paragraph);
    else
        pendingParagraph_ = paragraph;
}

void SheetWindow::scrollToParagraph(int paragraph) {
    const QTextBlock block = view_->document()->findBlockByNumber(paragraph);
    if (!block.isValid()) return;
    QAbstractTextDocumentLayout* layout = view_->document()->documentLayout();
    layout->documentSize();  // lays the whole document out, so the scroll range is final
    // The whole entry in view, its entry line and the description under it,
    // in the middle of the view where the sheet is long enough; an entry
    // taller than the view shows from its top.
    QRectF entry = layout->blockBoundingRect(block);
    if (const QTextBlock description = block.next(); description.isValid())
        entry = entry.united(layout->blockBoundingRect(description));
    const int height = view_->viewport()->height();
    // Example: with a viewport 400 high and an entry spanning 1000 to 1060, the centre is 1030 and
    // top is 830. An entry 500 high would instead start at 1000.
    const qreal top = entry.height() > height ? entry.top() : entry.center().y() - height / 2.0;
    QScrollBar* bar = view_->verticalScrollBar();
    // The value is clamped because an entry near either end of the document cannot be centred.
    bar->setValue(qBound(bar->minimum(), qRound(top), bar->maximum()));
}

// The base class runs first. std::exchange resets the pending paragraph to -1, so it is scrolled
// to only once.
void SheetWindow::showEvent(QShowEvent* event) {
    toolkit::Window::showEvent(event);
    // A paragraph asked for before the window showed is scrolled to once the
    // view has shown: it has its final size then, so the document is laid
    // out as it will be seen, and the view no longer moves to its cursor.
    if (pendingParagraph_ >= 0) scrollToParagraph(std::exchange(pendingParagraph_, -1));
}

SheetWindow::~SheetWindow() = default;

void SheetWindow::attachRom(const rom::RomImage& image, const rom::Identification& identification,
                            const QString& path) {
    romPath_ = path;
    romMember_ = image.archiveMember;
    // Old marks are removed and the overlay rebuilt first, so SheetRom sees positions without
    // marks. relayCodes does nothing until codes() has run once, and codes() runs in the next line
    // in that case.
    view_->clearAnnotations();
    relayCodes();
    rom_ = std::make_unique<SheetRom>(image, identification, key_, codes(), platform_);
    rom_->markCodes(*view_, codes());
    // The marks moved the codes' positions, so the overlay is rebuilt over the marked document for
    // tooltips and copying.
    relayCodes();
    QLabel* band = rom_->makeBand();
    // The band is passed to the view here.
    view_->setTopBand(band);
    view_->setAccessibleDescription(QStringLiteral("The game's information and its Game Genie codes. %1 %2")
                                        .arg(rom_->summary(), rom_->recognition()));
    // Tab: Print, Close, the band, the view.
    setTabOrder(closeButton_, band);
    setTabOrder(band, view_);
}

const SheetCodes& SheetWindow::codes() const {
    // The sheet is built on first use from this entry's document and mapped onto the view's
    // current document. An unknown key leaves the sheet empty, so there are no entries.
    if (!codes_) {
        // Only this sheet is read, not the whole catalogue.
        sheets::SheetData sheet;
        if (const CatalogueEntry* entry = Catalogue::instance().entryByKey(key_))
            sheet = sheets::readSheet(entry->document, entry->platform, entry->key).data;
        codes_ = std::make_unique<SheetCodes>(std::move(sheet), platform_, *view_->document());
    }
    return *codes_;
}

void SheetWindow::relayCodes() {
    // The parsed sheet is kept, and only positions are read again from the current document. The
    // new SheetCodes is built from the old one's sheet before the old one is released.
    if (codes_) codes_ = std::make_unique<SheetCodes>(codes_->sheet(), platform_, *view_->document());
}

std::optional<std::pair<SheetCodes::Spot, QRect>> SheetWindow::spotAt(const QPoint& point) const {
    // The pointer's nearest cursor position is the starting point; the lines below may step it
    // back over a mark to the code it belongs to.
    int position = view_->cursorForPosition(point).position();
    // A code's ROM mark belongs to the code.
    if (view_->hasAnnotations())
        while (position > 0 && view_->isAnnotation(position - 1)) --position;
    // The nearest cursor position lies after a letter whose right half is
    // under the pointer.
    for (int at : {position, position - 1}) {
        const std::optional<SheetCodes::Spot> spot = codes().codeAt(at);
        if (!spot) continue;
        QTextCursor first(view_->document());
        first.setPosition(spot->start);
        QTextCursor last(view_->document());
        // The rectangle spans the code's mark too, so the tooltip stays up while the pointer is
        // over the sign.
        int past = spot->start + spot->length;
        if (view_->hasAnnotations())
            while (view_->isAnnotation(past)) ++past;
        last.setPosition(past);
        const QRect start = view_->cursorRect(first);
        const QRect end = view_->cursorRect(last);
        if (start.top() != end.top()) continue;  // wrapped: no single rectangle
        const QRect rect(start.topLeft(), QPoint(end.left(), start.bottom()));
        // The rectangle is returned along with the spot so that the tooltip hides once the pointer
        // leaves the code.
        if (rect.contains(point)) return std::pair{*spot, rect};
    }
    return std::nullopt;
}

QString SheetWindow::codesUnderPointer(const QPoint& point) const {
    if (const auto spot = spotAt(point)) return codes().setText(spot->first.entry, spot->first.set);
    // Away from any code, a point on an entry's line or description gives that entry's own codes,
    // which are set 0.
    const int block = view_->cursorForPosition(point).blockNumber();
    if (const auto entry = codes().entryAtBlock(block)) return codes().setText(*entry, 0);
    return {};
}

QString SheetWindow::codesUnderCursor() const {
    const QTextCursor cursor = view_->textCursor();
    for (int at : {cursor.position(), cursor.position() - 1}) {
        const auto spot = codes().codeAt(at);
        // The code must lie in the cursor's block. At the start of a line, position - 1 could
        // otherwise find a code at the end of the previous paragraph.
        if (spot && view_->document()->findBlock(spot->start) == cursor.block())
            return codes().setText(spot->entry, spot->set);
    }
    if (const auto entry = codes().entryAtBlock(cursor.blockNumber())) return codes().setText(*entry, 0);
    return {};
}

void SheetWindow::showContextMenuFromKeyboard() {
    view_->setFocus(Qt::ShortcutFocusReason);
    showContextMenu(toolkit::keyboardMenuPosition(*view_), codesUnderCursor());
}

void SheetWindow::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier is ignored. The Menu key alone or Shift+F10 opens the menu at the text
    // cursor.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        showContextMenuFromKeyboard();
        return;
    }
    toolkit::Window::keyPressEvent(event);
}

void SheetWindow::contextMenuEvent(QContextMenuEvent* event) {
    // The window system's own event for the Menu key, ignored by a button.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        showContextMenuFromKeyboard();
        return;
    }
    toolkit::Window::contextMenuEvent(event);
}

void SheetWindow::showContextMenu(const QPoint& viewPoint, const QString& codesThere) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuRtb"));
    menu.setAccessibleName(QStringLiteral("Code sheet commands"));
    menu.addAction(copy_);
    menu.addAction(copyCode_);
    menu.addAction(copyAllCodes_);
    menu.addSeparator();
    menu.addAction(play_);
    menu.addAction(exportCheats_);
    menu.addAction(saveAsPdf_);
    menu.addSeparator();
    menu.addAction(checkRom_);
    menuCodes_ = codesThere;
    // viewPoint is in the view's coordinates, but cursorForPosition takes viewport coordinates, so
    // the point is mapped first.
    menuParagraph_ = paragraphAt(view_->cursorForPosition(view_->viewport()->mapFrom(view_, viewPoint)).blockNumber());
    const bool hasCodes = !codes().entries().empty();
    copyCode_->setEnabled(!codesThere.isEmpty());
    copyAllCodes_->setEnabled(hasCodes);
    exportCheats_->setEnabled(hasCodes);
    play_->setEnabled(hasCodes);
    // exec blocks until the menu closes, so a chosen action runs while menuCodes_ and
    // menuParagraph_ still hold what was under the menu.
    menu.exec(view_->mapToGlobal(viewPoint));
    menuCodes_.reset();
    menuParagraph_.reset();
    // The actions are enabled again so their shortcuts work outside the menu. Each handler checks
    // for an empty sheet or missing codes itself.
    for (QAction* action : {copyCode_, copyAllCodes_, exportCheats_, play_}) action->setEnabled(true);
}

int SheetWindow::paragraphAt(int block) const {
    const auto entry = codes().entryAtBlock(block);
    // A block that belongs to no entry gives -1.
    return entry ? codes().entries()[*entry]->paragraph : -1;
}

void SheetWindow::openPlay() {
    if (codes().entries().empty()) {
        (void)tellFailure(this, QStringLiteral("This sheet has no codes to play with."));
        return;
    }
    PlayDialogRequest request;
    request.key = key_;
    if (rom_) {
        request.romPath = romPath_;
        // The dialog plays the archive itself when it holds this ROM alone.
        request.romMember = romMember_;
    }
    // The entry where the menu was opened, or under the text cursor.
    request.paragraph = menuParagraph_ ? *menuParagraph_ : paragraphAt(view_->textCursor().blockNumber());
    openPlayDialog(this, request);
}

bool SheetWindow::eventFilter(QObject* watched, QEvent* event) {
    // Every tooltip request on the viewport is consumed. When the pointer is not over a code, any
    // tooltip showing is hidden.
    if (watched == view_->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const auto spot = spotAt(help->pos())) {
            QString tip = codes().describe(spot->first);
            // A ROM verdict line is added only when a ROM is attached and this code has a verdict.
            if (const rom::CodeCheck* verdict = rom_ ? rom_->verdictOf(spot->first) : nullptr)
                tip += u'\n' + SheetRom::describe(verdict->verdict);
            QToolTip::showText(help->globalPos(), tip, view_->viewport(), spot->second);
        } else
            QToolTip::hideText();
        return true;
    }
    if ((watched == view_ || watched == view_->viewport()) && event->type() == QEvent::ContextMenu) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() == QContextMenuEvent::Mouse) {
            // Positions from the view are mapped into the viewport, where spotAt and
            // cursorForPosition work, and then back to view coordinates for the menu.
            const QPoint point = watched == view_ ? view_->viewport()->mapFrom(view_, request->pos()) : request->pos();
            showContextMenu(view_->viewport()->mapTo(view_, point), codesUnderPointer(point));
        } else {
            showContextMenu(toolkit::keyboardMenuPosition(*view_), codesUnderCursor());
        }
        return true;
    }
    return toolkit::Window::eventFilter(watched, event);
}

// Setting a command replaces the one before it, for every sheet window at once.
void setSheetFindCommand(std::function<void(QWidget*)> command) { findCommand() = std::move(command); }

void setSheetDropCommand(std::function<void(SheetWindow&, const QString&)> command) {
    dropCommand() = std::move(command);
}

}  // namespace quorvantis::ui
