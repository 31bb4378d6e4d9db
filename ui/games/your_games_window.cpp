/*
 * Builds the Your Games window: a folder line, a filter field, a sortable table of scanned ROMs,
 * and a status row with a progress bar and the scan buttons. The table shows a GamesModel through
 * a case-insensitive QSortFilterProxyModel that filters across all columns. Every row number the
 * view reports is therefore a proxy row, which rowAt maps back before use. A GamesScan feeds rows
 * into the model and drives showStatus. Replacing, rescanning or closing goes through stopQuietly,
 * so a replaced scan does not announce its end. One instance is kept in a static QPointer.
 */
#include "ui/games/your_games_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>

#include "ui/games/game_commands.h"
#include "ui/games/games_model.h"
#include "ui/games/games_scan.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/context_menu.h"
#include "ui/toolkit/notice.h"
#include "ui/toolkit/open_dialog.h"
#include "ui/toolkit/placement.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

namespace fs = std::filesystem;

namespace {

// A QPointer, so the slot empties itself when the window is deleted, whether with its parent or on
// close; showYourGamesWindow then makes a new one.
QPointer<YourGamesWindow>& instance() {
    static QPointer<YourGamesWindow> window;
    return window;
}

// Both conversions use Qt's local file-name encoding, so a folder chosen in the dialog becomes the
// same bytes the scan reads.
QString pathText(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }
fs::path toPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

}  // namespace

YourGamesWindow::YourGamesWindow(QWidget* mainWindow) : QWidget(mainWindow), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmYourGames"));
    toolkit::describeControl(this, QStringLiteral("Your Games"),
                             QStringLiteral("The ROMs in the folders of your games: which game and release each is, "
                                            "and whether the sheet's codes fit it"));
    // Without a parent nothing else deletes the window, so closing it does.
    if (!mainWindow) setAttribute(Qt::WA_DeleteOnClose);

    toolkit::WindowLayout layout;
    layout.caption = QStringLiteral("Your Games");
    layout.clientWidth = 13500;  // 900 pixels
    layout.clientHeight = 7500;  // 500 pixels
    layout.frame = toolkit::Frame::Sizable;
    layout.minimizeButton = true;
    layout.maximizeButton = true;
    toolkit::setUpWindow(*this, layout);

    foldersLabel_ = new QLabel(this);
    foldersLabel_->setObjectName(QStringLiteral("lblFolders"));
    foldersLabel_->setTextFormat(Qt::PlainText);
    foldersLabel_->setWordWrap(true);
    foldersLabel_->setAccessibleDescription(QStringLiteral("The folders whose games are listed"));

    auto* filterLabel = new QLabel(QStringLiteral("Filter:"), this);
    filterLabel->setObjectName(QStringLiteral("lblFilter"));
    filterField_ = new QLineEdit(this);
    filterField_->setObjectName(QStringLiteral("txtFilter"));
    filterField_->setPlaceholderText(QStringLiteral("Words in any column: file, console, game, release, codes"));
    filterField_->setClearButtonEnabled(true);
    for (auto* clear : filterField_->findChildren<QToolButton*>())
        toolkit::describeControl(clear, QStringLiteral("Clear"), QStringLiteral("Clear the filter"));
    toolkit::describeControl(filterField_, QStringLiteral("Filter your games"),
                             QStringLiteral("Shows only the rows that hold this text in any column, in any case; "
                                            "Down moves into the table."));
    filterLabel->setBuddy(filterField_);

    gamesTable_ = new QTableView(this);
    gamesTable_->setObjectName(QStringLiteral("lstGames"));
    toolkit::describeControl(
        gamesTable_, QStringLiteral("Your games"),
        QStringLiteral("One row a ROM: file, console, game, release, how it was recognised, whether the codes were "
                       "made for it and how many fit. Enter or a double-click opens the game's sheet with the ROM; "
                       "F5 plays it; click a column's heading to sort."));
    // The model and proxy are children of the table and are deleted with it.
    model_ = new GamesModel(gamesTable_);
    proxy_ = new QSortFilterProxyModel(gamesTable_);
    proxy_->setSourceModel(model_);
    // A filter column of -1 matches the text in any column.
    proxy_->setFilterKeyColumn(-1);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setSortLocaleAware(true);
    gamesTable_->setModel(proxy_);
    gamesTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gamesTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    gamesTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table instead of stepping between cells, which keeps the tab order set below.
    gamesTable_->setTabKeyNavigation(false);
    gamesTable_->setWordWrap(false);
    gamesTable_->setAlternatingRowColors(true);
    gamesTable_->verticalHeader()->hide();
    gamesTable_->verticalHeader()->setDefaultSectionSize(gamesTable_->fontMetrics().height() + 6);
    gamesTable_->horizontalHeader()->setStretchLastSection(true);
    gamesTable_->horizontalHeader()->setHighlightSections(false);
    const int widths[] = {220, 55, 120, 170, 90, 65};  // the codes take the rest
    for (int c = 0; c < int(std::size(widths)); ++c) gamesTable_->setColumnWidth(c, widths[c]);
    gamesTable_->setSortingEnabled(true);
    gamesTable_->sortByColumn(GamesModel::File, Qt::AscendingOrder);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("prgScan"));
    progressBar_->setTextVisible(false);
    // A range of 0 to 1 at 0 shows an empty bar until showStatus sets the real range; a maximum of
    // 0 would show it as busy.
    progressBar_->setRange(0, 1);
    progressBar_->setValue(0);
    toolkit::describeControl(progressBar_, QStringLiteral("Scan progress"),
                             QStringLiteral("Busy while the folders are walked, then the files read of those found"));
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("lblScanStatus"));
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setWordWrap(true);
    statusLabel_->setAccessibleDescription(QStringLiteral("How far the scan is, and what it found"));

    chooseButton_ = new QPushButton(QStringLiteral("Choose Folder..."), this);
    chooseButton_->setObjectName(QStringLiteral("cmdChooseFolder"));
    toolkit::describeControl(chooseButton_, QStringLiteral("Choose Folder..."),
                             QStringLiteral("Choose the folder of your games: it replaces the folders listed, is "
                                            "remembered for the next time and scanned"));
    rescanButton_ = new QPushButton(QStringLiteral("Rescan"), this);
    rescanButton_->setObjectName(QStringLiteral("cmdRescan"));
    toolkit::describeControl(rescanButton_, QStringLiteral("Rescan"),
                             QStringLiteral("Scan the folders again, for games added or taken away"));
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cmdCancel"));
    toolkit::describeControl(cancelButton_, QStringLiteral("Cancel"),
                             QStringLiteral("Stop the scan; the rows found so far stay"));
    // Enter presses the focused button, as Space does and as in every other
    // window (outside a dialog a button takes Enter only when auto-default).
    for (QPushButton* button : {chooseButton_, rescanButton_, cancelButton_}) button->setAutoDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(foldersLabel_, 0, 0, 1, 2);
    grid->addWidget(filterLabel, 1, 0);
    grid->addWidget(filterField_, 1, 1);
    grid->addWidget(gamesTable_, 2, 0, 1, 2);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(progressBar_);
    bottom->addWidget(statusLabel_, 1);
    bottom->addWidget(chooseButton_);
    bottom->addWidget(rescanButton_);
    bottom->addWidget(cancelButton_);
    grid->addLayout(bottom, 3, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    progressBar_->setFixedWidth(160);
    setTabOrder(filterField_, gamesTable_);
    setTabOrder(gamesTable_, chooseButton_);
    setTabOrder(chooseButton_, rescanButton_);
    setTabOrder(rescanButton_, cancelButton_);

    // The text is matched as a fixed string, not a pattern, so characters such as '*' or '.' match
    // as typed.
    connect(filterField_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
    connect(chooseButton_, &QPushButton::clicked, this, &YourGamesWindow::chooseFolder);
    connect(rescanButton_, &QPushButton::clicked, this, &YourGamesWindow::rescan);
    connect(cancelButton_, &QPushButton::clicked, this, &YourGamesWindow::cancelScan);
    // The index is the proxy's, which is what openGame expects.
    connect(gamesTable_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) openGame(index.row());
    });
    // These filters let Down leave the filter field for the table and Enter open a row, and they
    // send context menus from the table or its viewport to showMenu.
    filterField_->installEventFilter(this);
    gamesTable_->installEventFilter(this);
    gamesTable_->viewport()->installEventFilter(this);
    toolkit::enableKeyboardContextMenu(gamesTable_);

    // A row's context menu (also from the Menu key and Shift+F10), and F5
    // for Play... on the current row.
    openAction_ = new QAction(QStringLiteral("Open Sheet"), this);
    openAction_->setObjectName(QStringLiteral("mnuGamesOpen"));
    openAction_->setShortcut(QKeySequence(Qt::Key_Return));
    openAction_->setShortcutContext(Qt::WidgetShortcut);  // shown in the menu; Enter itself is the table's
    // menuRow_ holds a row only while the menu is open; at any other time it is -1, and openGame
    // finds no row.
    connect(openAction_, &QAction::triggered, this, [this] { openGame(menuRow_); });
    playAction_ = new QAction(QStringLiteral("Play..."), this);
    playAction_->setObjectName(QStringLiteral("mnuGamesPlay"));
    playAction_->setShortcut(QKeySequence(Qt::Key_F5));
    playAction_->setShortcutContext(Qt::WindowShortcut);
    // F5 outside a menu finds menuRow_ at -1 and plays the current row instead.
    connect(playAction_, &QAction::triggered, this, [this] { playGame(menuRow_ >= 0 ? menuRow_ : currentRow()); });
    // Added to the window so the window-wide shortcut fires wherever focus is inside it.
    addAction(playAction_);

    scan_ = new GamesScan(this);
    // take() emits on the UI thread, so this runs directly and moves the batch out before take()
    // goes on.
    connect(scan_, &GamesScan::rowsFound, model_, [this](std::vector<collection::ScanRow>& rows) {
        model_->append(std::move(rows));
    });
    connect(scan_, &GamesScan::progressed, this, &YourGamesWindow::showStatus);
    // The status changes as the scan goes, too often to be read each time; its
    // end is read once, over the table, as the toolkit's notices are.
    scanNotice_ = new toolkit::Notice(gamesTable_, QStringLiteral("lblScanEnded"));
    // quietStop_ is set only inside stopQuietly, so stops from rescanning, choosing folders or
    // closing make no announcement; Cancel and a scan's own end do.
    connect(scan_, &GamesScan::finished, this, [this] {
        if (!quietStop_ && isVisible()) scanNotice_->announce(statusLabel_->text());
    });

    showFolders();
    showStatus();
}

// Deleted in the body, ahead of the child widgets the base destructor removes, so the scan is gone
// before the table and model it feeds.
YourGamesWindow::~YourGamesWindow() { delete scan_; }  // stops the scan and joins its thread first

void YourGamesWindow::present() {
    // A minimized window is restored first; show alone would leave it minimized.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

// The order matters. The old scan stops before folders_ changes. The folders are written out only
// when asked, with any failure kept as the note. Then rescan clears the table and starts again.
void YourGamesWindow::scanFolders(std::vector<fs::path> folders, bool remember) {
    stopQuietly();
    folders_ = std::move(folders);
    folderNote_ = remember ? rememberGameFolders(folders_) : QString();
    showFolders();
    rescan();
}

void YourGamesWindow::scanRememberedFolders() {
    // The read sets folderNote_ to a reason, or empties it.
    std::vector<fs::path> folders = rememberedGameFolders(folderNote_);
    // With no remembered folders, or an unreadable file, the table is emptied and focus goes to
    // Choose Folder.
    if (folders.empty()) {
        stopQuietly();
        folders_.clear();
        model_->clear();
        showFolders();
        showStatus();
        chooseButton_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // scanFolders with remember false empties folderNote_, so the reading note is saved, put back
    // and shown.
    const QString note = folderNote_;
    scanFolders(std::move(folders), false);
    folderNote_ = note;
    showStatus();
}

void YourGamesWindow::rescan() {
    stopQuietly();
    model_->clear();
    // With no folders the table stays empty, and showStatus asks for one.
    if (!folders_.empty()) scan_->start(folders_);
    showStatus();
}

void YourGamesWindow::cancelScan() {
    // A stop through Cancel is not quiet, so the scan's end is announced.
    if (scanning()) scan_->stop();
}

void YourGamesWindow::stopQuietly() {
    // stop() emits finished before it returns, so the flag must be set around the call and is
    // restored afterwards.
    const QScopedValueRollback quiet(quietStop_, true);
    scan_->stop();
}

bool YourGamesWindow::scanning() const { return scan_->running(); }

void YourGamesWindow::chooseFolder() {
    // Starts in the first folder while it still exists, otherwise in the home folder.
    const QString start = !folders_.empty() && QDir(pathText(folders_.front())).exists() ? pathText(folders_.front())
                                                                                          : QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("Choose the Folder of Your Games"), start);
    toolkit::setUpFileDialog(dialog, "folderDialog", QFileDialog::AcceptOpen, QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    QPointer<YourGamesWindow> self(this);
    // The dialog runs its own event loop; if the window was deleted meanwhile, nothing more is
    // done.
    if (dialog.exec() != QDialog::Accepted || !self) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    // The chosen folder replaces all folders and is remembered; a relative answer is made absolute
    // first.
    scanFolders({toPath(QFileInfo(chosen.front()).absoluteFilePath())}, true);
    gamesTable_->setFocus(Qt::OtherFocusReason);
}

void YourGamesWindow::showFolders() {
    QStringList names;
    for (const fs::path& folder : folders_) names << QDir::toNativeSeparators(pathText(folder));
    // Example: two folders read "Folders: /a, /b"; none reads "No folder chosen yet.".
    foldersLabel_->setText(names.isEmpty() ? QStringLiteral("No folder chosen yet.")
                                           : (names.size() == 1 ? QStringLiteral("Folder: ") : QStringLiteral("Folders: ")) +
                                                 names.join(QStringLiteral(", ")));
    foldersLabel_->setAccessibleName(foldersLabel_->text());
    // Rescan has nothing to do without folders.
    rescanButton_->setEnabled(!folders_.empty());
}

void YourGamesWindow::showStatus() {
    GamesScan::Report report;
    // With no folders there is no scan to report, so the default Report (maximum 1, value 0)
    // leaves the bar empty beside the prompt.
    if (folders_.empty())
        report.text = QStringLiteral("Choose the folder of your games with Choose Folder...: its ROMs are listed here, "
                                     "and it is remembered for the next time.");
    else
        report = scan_->report(model_->counts());
    // A note on remembering or reading the folders is kept under whatever the scan says.
    if (!folderNote_.isEmpty()) report.text += QLatin1Char('\n') + folderNote_;
    progressBar_->setRange(0, report.maximum);
    progressBar_->setValue(report.value);
    statusLabel_->setText(report.text);
    statusLabel_->setAccessibleName(report.text);
    cancelButton_->setEnabled(scanning());
}

// Falls back to the first row when nothing is current, so Enter and F5 act on the top row; -1 only
// when no rows are shown.
int YourGamesWindow::currentRow() const {
    const QModelIndex current = gamesTable_->currentIndex();
    if (current.isValid()) return current.row();
    return proxy_->rowCount() > 0 ? 0 : -1;
}

// `row` is a proxy row, mapped to the model's row because sorting and filtering reorder them; null
// outside the rows shown.
const collection::ScanRow* YourGamesWindow::rowAt(int row) const {
    if (row < 0 || row >= proxy_->rowCount()) return nullptr;
    return &model_->scanRow(proxy_->mapToSource(proxy_->index(row, 0)).row());
}

void YourGamesWindow::openGame(int row) {
    const collection::ScanRow* found = rowAt(row);
    if (!found) return;
    // openGameSheet may run a modal sheet's loop, during which this window can be closed or
    // deleted.
    QPointer<YourGamesWindow> self(this);
    // A modal sheet has closed again: back to the games.
    if (openGameSheet(this, mainWindow_, *found) && self && isVisible() && !QApplication::activeModalWidget()) {
        raise();
        activateWindow();
    }
}

void YourGamesWindow::playGame(int row) {
    const collection::ScanRow* found = rowAt(row);
    // With no row to act on (an empty or fully filtered table), a beep answers F5.
    if (!found) {
        QApplication::beep();
        return;
    }
    QPointer<YourGamesWindow> self(this);
    // Back in front after the dialog, as long as the window survived and is still shown.
    if (playGameRom(this, *found) && self && isVisible()) {
        raise();
        activateWindow();
    }
}

void YourGamesWindow::showMenu(const QPoint& at, int row) {
    if (row < 0) return;
    // The row becomes current, so the highlighted row is the one the menu acts on.
    gamesTable_->setCurrentIndex(proxy_->index(row, 0));
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuGames"));
    menu.setAccessibleName(QStringLiteral("Game commands"));
    menu.addAction(openAction_);
    menu.addAction(playAction_);
    // The actions' handlers run inside exec and read menuRow_ there; it is reset as soon as the
    // menu closes.
    menuRow_ = row;
    menu.exec(at);
    menuRow_ = -1;
}

bool YourGamesWindow::eventFilter(QObject* watched, QEvent* event) {
    // Context-menu events are always consumed; a menu opens only when itemMenuPlace gives a place
    // on a row.
    if (event->type() == QEvent::ContextMenu && (watched == gamesTable_ || watched == gamesTable_->viewport())) {
        if (const auto place = toolkit::itemMenuPlace(*gamesTable_, watched, *static_cast<QContextMenuEvent*>(event)))
            showMenu(place->global, place->row);
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Down or Page Down in the filter moves to the table, keeping its current row or taking the
    // first; with no rows shown, the key is swallowed.
    if (watched == filterField_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown)) {
        if (proxy_->rowCount() == 0) return true;
        const QModelIndex current = gamesTable_->currentIndex();
        gamesTable_->setFocus(Qt::TabFocusReason);
        gamesTable_->setCurrentIndex(current.isValid() ? current : proxy_->index(0, 0));
        return true;
    }
    // Enter in the table opens the current row here; the open action's Enter shortcut is only
    // shown in the menu.
    if (watched == gamesTable_ && enter) {
        openGame(currentRow());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void YourGamesWindow::keyPressEvent(QKeyEvent* event) {
    // Only a bare Escape closes the window; Escape with modifiers goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void YourGamesWindow::closeEvent(QCloseEvent* event) {
    // Stopped quietly, so the scan does not go on reading for a closed window and no end is
    // announced.
    stopQuietly();
    QWidget::closeEvent(event);
}

YourGamesWindow* yourGamesWindow() { return instance().data(); }

YourGamesWindow* showYourGamesWindow(QWidget* mainWindow, const QString& folder) {
    QPointer<YourGamesWindow>& window = instance();
    // A window deleted earlier has emptied the pointer, so a new one is made.
    const bool made = !window;
    if (made) {
        window = new YourGamesWindow(mainWindow);
        // Over the main window, a little down and right of its corner.
        if (mainWindow && mainWindow->isVisible()) window->move(toolkit::offsetFrom(*mainWindow, {40, 40}, window->size()));
    }
    window->present();
    // A given folder replaces the list and is remembered. Otherwise only a newly made window loads
    // the remembered folders, so showing an existing window keeps its rows.
    if (!folder.isEmpty())
        window->scanFolders({toPath(QFileInfo(folder).absoluteFilePath())}, true);
    else if (made)
        window->scanRememberedFolders();
    return window;
}

}  // namespace quorvantis::ui
