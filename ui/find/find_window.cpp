/*
 * Builds the Find window, a single instance kept in a QPointer and shown by showFindWindow. It has
 * a query field, a console filter, a count label and a results list backed by FindModel and
 * FindDelegate. Typing schedules a search through a zero-interval single-shot timer, while a
 * console change searches at once. Commands that act on results (Enter, Down, F5) first run any
 * search still pending, so they act on what was typed. Opening or playing a result hands its sheet
 * key, and for a code its paragraph, to the sheet or the Play dialog, and then brings Find back to
 * the front.
 */
#include "ui/find/find_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include "ui/find/find_delegate.h"
#include "ui/find/find_model.h"
#include "ui/play/play_dialog.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/context_menu.h"
#include "ui/toolkit/placement.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

namespace {

using toolkit::fromUtf8;

// One window for the program. The QPointer becomes null when the window is deleted, and
// showFindWindow then builds a new one.
QPointer<FindWindow>& instance() {
    static QPointer<FindWindow> window;
    return window;
}

// First shown beside the main window, where it leaves the sheets (which open
// over the main window) in view when there is room. Its frame, which is as
// wide as the main window's, lies inside the screen's available area.
void placeBesideMainWindow(FindWindow& window, const QWidget* mainWindow) {
    if (!mainWindow || !mainWindow->isVisible()) return;
    const QRect main = mainWindow->frameGeometry();
    const QRect inner = mainWindow->geometry();
    // frame is the size of the title bar and borders, measured on the main window. For example, a
    // frame of 820×640 around a client area of 800×600 gives 20×40.
    const QSize frame(main.width() - inner.width(), main.height() - inner.height());
    const QSize outer = window.size() + frame;
    // The window goes 8 pixels right of the main window, top-aligned. keepOnScreen moves that
    // rectangle into the available area, and its top-left is passed to move(), which places the
    // frame's corner.
    const QRect beside(QPoint(main.right() + 8, main.top()), outer);
    window.move(toolkit::keepOnScreen(beside, mainWindow->screen()->availableGeometry()).topLeft());  // the outer corner
}

}  // namespace

FindWindow::FindWindow(QWidget* mainWindow) : QWidget(mainWindow), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmFind"));
    toolkit::describeControl(this, QStringLiteral("Find"),
                             QStringLiteral("Finds games and Game Genie codes of both consoles"));
    // Without a main window nothing owns it, so it deletes itself on close; with one, the parent
    // deletes it and closing only hides it.
    if (!mainWindow) setAttribute(Qt::WA_DeleteOnClose);

    toolkit::WindowLayout layout;
    layout.caption = QStringLiteral("Find - Quorvantis");
    layout.clientWidth = 8400;  // 560 pixels
    layout.clientHeight = 6600;  // 440 pixels
    layout.frame = toolkit::Frame::Sizable;
    layout.minimizeButton = true;
    toolkit::setUpWindow(*this, layout);

    auto* queryLabel = new QLabel(QStringLiteral("Find:"), this);
    queryLabel->setObjectName(QStringLiteral("lblQuery"));
    queryField_ = new QLineEdit(this);
    queryField_->setObjectName(QStringLiteral("txtQuery"));
    queryField_->setPlaceholderText(QStringLiteral("Game title, code or words of a code's description"));
    queryField_->setClearButtonEnabled(true);
    // The clear button exists only once setClearButtonEnabled has run, so it is looked up after
    // that call.
    for (auto* clear : queryField_->findChildren<QToolButton*>())
        toolkit::describeControl(clear, QStringLiteral("Clear"), QStringLiteral("Clear the words to find"));
    toolkit::describeControl(
        queryField_, QStringLiteral("Find games and codes"),
        QStringLiteral("Words to look for in game titles, codes and code descriptions. The results follow as you "
                       "type; Down moves into them."));
    queryLabel->setBuddy(queryField_);

    auto* consoleLabel = new QLabel(QStringLiteral("Console:"), this);
    consoleLabel->setObjectName(QStringLiteral("lblConsole"));
    consoleFilter_ = new QComboBox(this);
    consoleFilter_->setObjectName(QStringLiteral("cboConsole"));
    // The item order matters: searchNow reads index 1 as NES and index 2 as SNES.
    consoleFilter_->addItems({QStringLiteral("Both"), QStringLiteral("NES"), QStringLiteral("SNES")});
    toolkit::describeControl(consoleFilter_, QStringLiteral("Console"),
                             QStringLiteral("Show the results of both consoles, of the NES only or of the SNES only"));
    consoleLabel->setBuddy(consoleFilter_);

    countLabel_ = new QLabel(this);
    countLabel_->setObjectName(QStringLiteral("lblCount"));
    countLabel_->setAccessibleDescription(QStringLiteral("How many games and codes were found"));
    countLabel_->setTextFormat(Qt::PlainText);

    resultsList_ = new QListView(this);
    resultsList_->setObjectName(QStringLiteral("lstResults"));
    toolkit::describeControl(
        resultsList_, QStringLiteral("Results"),
        QStringLiteral("Games whose title holds every word, then codes, game by game. Enter or a double-click opens "
                       "the game's code sheet; a code opens at its place on the sheet."));
    model_ = new FindModel(resultsList_);
    resultsList_->setModel(model_);
    resultsList_->setItemDelegate(new FindDelegate(resultsList_));
    // Uniform sizes let the view take one sizeHint for all rows, and the delegate gives every row
    // the same one.
    resultsList_->setUniformItemSizes(true);
    resultsList_->setSelectionMode(QAbstractItemView::SingleSelection);
    resultsList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // There is no horizontal scroll bar; the delegate cuts long lines instead.
    resultsList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* grid = new QGridLayout(this);
    grid->addWidget(queryLabel, 0, 0);
    grid->addWidget(queryField_, 0, 1);
    grid->addWidget(consoleLabel, 0, 2);
    grid->addWidget(consoleFilter_, 0, 3);
    grid->addWidget(countLabel_, 1, 0, 1, 4);
    grid->addWidget(resultsList_, 2, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    setTabOrder(queryField_, consoleFilter_);
    setTabOrder(consoleFilter_, resultsList_);

    // Typing runs the search once the keys typed so far are all handled, so
    // the field never waits for it.
    pendingSearch_ = new QTimer(this);
    pendingSearch_->setSingleShot(true);
    // An interval of 0 fires once the queued events are handled, and each new keystroke restarts
    // the timer, so a burst of typing gives one search.
    pendingSearch_->setInterval(0);
    connect(pendingSearch_, &QTimer::timeout, this, &FindWindow::searchNow);
    connect(queryField_, &QLineEdit::textChanged, this, &FindWindow::scheduleSearch);
    // A console change searches at once, with nothing to wait for.
    connect(consoleFilter_, &QComboBox::currentIndexChanged, this, &FindWindow::searchNow);
    // Both go through eventFilter, which handles Down, PageDown, Up and Enter.
    queryField_->installEventFilter(this);
    resultsList_->installEventFilter(this);
    connect(resultsList_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) openResult(index.row());
    });

    auto* again = new QAction(this);
    again->setShortcut(QKeySequence::Find);
    // The Find key sequence inside the window focuses the query and selects it again.
    connect(again, &QAction::triggered, this, &FindWindow::present);
    addAction(again);

    // A result's context menu (also from the Menu key and Shift+F10), and F5
    // for Play... on the current result.
    openAction_ = new QAction(QStringLiteral("Open Sheet"), this);
    openAction_->setObjectName(QStringLiteral("mnuResultsOpen"));
    // menuRow_ is the menu's row only while the menu is open; at other times it is -1, and
    // openResult then does nothing.
    connect(openAction_, &QAction::triggered, this, [this] { openResult(menuRow_); });
    playAction_ = new QAction(QStringLiteral("Play..."), this);
    playAction_->setObjectName(QStringLiteral("mnuResultsPlay"));
    playAction_->setShortcut(QKeySequence(Qt::Key_F5));
    playAction_->setShortcutContext(Qt::WindowShortcut);
    // From the menu, F5 plays the menu's row. From the keyboard, any pending search runs first,
    // then the current row is played, else the first row, else -1, which beeps.
    connect(playAction_, &QAction::triggered, this, [this] {
        if (menuRow_ >= 0) {
            playResult(menuRow_);
            return;
        }
        searchIfPending();
        const QModelIndex current = resultsList_->currentIndex();
        playResult(current.isValid() ? current.row() : (model_->rowCount({}) > 0 ? 0 : -1));
    });
    addAction(playAction_);
    // Context-menu events from the mouse reach the viewport, so it is filtered as well as the
    // list.
    resultsList_->viewport()->installEventFilter(this);
    toolkit::enableKeyboardContextMenu(resultsList_);
}

FindWindow::~FindWindow() = default;

const sheets::SearchResults& FindWindow::results() const { return model_->results(); }

void FindWindow::present() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    // The focus reason and selectAll let a new query be typed over the old one at once.
    queryField_->setFocus(Qt::ShortcutFocusReason);
    queryField_->selectAll();
}

void FindWindow::scheduleSearch() { pendingSearch_->start(); }

void FindWindow::searchNow() {
    pendingSearch_->stop();
    const QString text = queryField_->text();
    // toStdString converts to UTF-8 for the parser.
    sheets::Query query = sheets::parseQuery(text.toStdString());
    std::optional<Platform> console;
    if (consoleFilter_->currentIndex() == 1) console = Platform::NES;
    if (consoleFilter_->currentIndex() == 2) console = Platform::SNES;

    sheets::SearchResults found;
    // An empty query searches nothing and leaves found empty.
    if (!query.empty()) found = sheets::SearchIndex::compiled().search(query, console);
    const bool none = found.results.empty();
    // none is read before the move, because found is empty after it.
    model_->set(std::move(query), std::move(found));

    const sheets::SearchResults& shown = model_->results();
    // The label stays empty for an empty query. With no matches it says so, naming the console
    // when the filter is set; otherwise it shows the counts. For example, the NES filter and the
    // text "  zelda  " give: No NES game or code matches “zelda”.
    if (model_->query().empty()) {
        countLabel_->clear();
    } else if (none) {
        const QString where = console ? QStringLiteral(" %1").arg(fromUtf8(platformName(*console))) : QString();
        countLabel_->setText(QStringLiteral("No%1 game or code matches \u201C%2\u201D.").arg(where, text.simplified()));
    } else {
        countLabel_->setText(countText(shown));
    }
    // The accessible name follows the text, so a screen reader reads the counts.
    countLabel_->setAccessibleName(countLabel_->text());
}

void FindWindow::openResult(int row) {
    if (row < 0 || row >= int(model_->results().results.size())) return;
    const sheets::SearchResult& result = model_->results().results[std::size_t(row)];
    const CatalogueEntry& entry = *result.sheet->entry;
    // Key, mode and paragraph are copied before openSheet, which for a modal sheet returns only
    // after the sheet closes; result is not used after that call.
    const WindowMode mode = entry.mode;  // as its list row opens it
    const std::string key(entry.key);
    const int paragraph = result.kind == sheets::ResultKind::Code ? result.entry->paragraph : -1;
    // self becomes null if this window is deleted while the sheet is open, and then the window is
    // not touched.
    QPointer<FindWindow> self(this);
    ui::openSheet(key, mode, mainWindow_.data(), paragraph);
    // A modal sheet has closed again: back to the results.
    if (mode == WindowMode::Modal && self && isVisible()) {
        raise();
        activateWindow();
    }
}

void FindWindow::playResult(int row) {
    if (row < 0 || row >= int(model_->results().results.size())) {
        // A row that is not there only beeps.
        QApplication::beep();
        return;
    }
    const sheets::SearchResult& result = model_->results().results[std::size_t(row)];
    ui::PlayDialogRequest request;
    request.key = result.sheet->entry->key;
    // For a code result its paragraph goes along with the key; a title result leaves
    // request.paragraph at its default.
    if (result.kind == sheets::ResultKind::Code) request.paragraph = result.entry->paragraph;
    QPointer<FindWindow> self(this);
    ui::openPlayDialog(this, request);
    // Back to the results.
    if (self && isVisible()) {
        raise();
        activateWindow();
    }
}

void FindWindow::showResultMenu(const QPoint& at, int row) {
    if (row < 0) return;
    // The row becomes current, so the menu's commands apply where the selection shows.
    resultsList_->setCurrentIndex(model_->index(row));
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuResults"));
    menu.setAccessibleName(QStringLiteral("Result commands"));
    menu.addAction(openAction_);
    menu.addAction(playAction_);
    // The actions read menuRow_ while exec runs; resetting it to -1 afterwards makes F5 use the
    // current row again.
    menuRow_ = row;
    menu.exec(at);
    menuRow_ = -1;
}

void FindWindow::searchIfPending() {
    // A search still scheduled runs now, so what follows sees the results of the text as typed.
    if (pendingSearch_->isActive()) searchNow();
}

void FindWindow::openCurrent() {
    searchIfPending();
    // With nothing found, Enter does nothing; otherwise the current row is opened, or the first
    // row when none is current.
    if (model_->rowCount({}) == 0) return;
    const QModelIndex current = resultsList_->currentIndex();
    openResult(current.isValid() ? current.row() : 0);
}

bool FindWindow::eventFilter(QObject* watched, QEvent* event) {
    // Context-menu events on the list are consumed even when no row is under the pointer.
    if (event->type() == QEvent::ContextMenu && (watched == resultsList_ || watched == resultsList_->viewport())) {
        // From the mouse at its row, from the keyboard at the current result.
        if (const auto place = toolkit::itemMenuPlace(*resultsList_, watched, *static_cast<QContextMenuEvent*>(event)))
            showResultMenu(place->global, place->row);
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == queryField_) {
        // Down or PageDown in the field moves into the list at the current result, or at the
        // first, without stepping a row further; with no results the key is swallowed.
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) {
            searchIfPending();
            if (model_->rowCount({}) == 0) return true;
            const QModelIndex current = resultsList_->currentIndex();
            const QModelIndex target = current.isValid() ? current : model_->index(0);
            resultsList_->setFocus(Qt::TabFocusReason);
            resultsList_->setCurrentIndex(target);
            resultsList_->scrollTo(target);
            return true;
        }
        if (enter) {
            openCurrent();
            return true;
        }
    } else if (watched == resultsList_) {
        if (enter) {
            openCurrent();
            return true;
        }
        // Up on the first row goes back to the field instead of staying there.
        if (key->key() == Qt::Key_Up && resultsList_->currentIndex().row() == 0) {
            queryField_->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FindWindow::keyPressEvent(QKeyEvent* event) {
    // Escape with no modifier closes the window. That only hides it when a main window owns it, so
    // the query and results are kept.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Null when no window has been built yet or the last one was deleted.
FindWindow* findWindow() { return instance().data(); }

FindWindow* showFindWindow(QWidget* mainWindow, QWidget* from) {
    QPointer<FindWindow>& window = instance();
    if (!window) {
        window = new FindWindow(mainWindow);
        // Placed beside the main window only when first built; later shows keep it where it was.
        placeBesideMainWindow(*window, mainWindow);
    }
    window->show();
    // Above a modal window, Find takes input while that window is open.
    if (from && window->windowHandle() && from->window()->windowHandle() && from->window() != window)
        window->windowHandle()->setTransientParent(from->window()->windowHandle());
    window->present();
    return window;
}

}  // namespace quorvantis::ui
