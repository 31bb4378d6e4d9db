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
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>
#include <mutex>
#include <optional>

#include "collection/remembered_folders.h"
#include "rom/archive.h"
#include "ui/games/games_model.h"
#include "ui/play/play_dialog.h"
#include "ui/rom/open_rom.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/context_menu.h"
#include "ui/toolkit/open_dialog.h"
#include "ui/toolkit/placement.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

namespace fs = std::filesystem;
using toolkit::fromUtf8;

// What the scan's threads leave for the window, under the mutex. The window
// is called to take it by one queued call at a time (`called`), so however
// fast rows come, the event loop holds one call, and each call takes every
// row that came meanwhile.
struct YourGamesWindow::Shared {
    std::mutex mutex;
    std::vector<collection::ScanRow> rows;
    collection::ScanProgress progress;
    std::optional<collection::ScanTotals> totals;  // set when the scan has returned
    bool called = false;
};

namespace {

// The object name of the window's messages.
constexpr const char* kGamesMessageName = "gamesMessage";

QPointer<YourGamesWindow>& instance() {
    static QPointer<YourGamesWindow> window;
    return window;
}

QString pathText(const fs::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.native())); }
fs::path toPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

QString count(std::size_t n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

// Beside the main window, as the Find window is placed.
void placeBesideMainWindow(QWidget& window, const QWidget* mainWindow) {
    if (!mainWindow || !mainWindow->isVisible()) return;
    const QRect main = mainWindow->frameGeometry();
    const QRect inner = mainWindow->geometry();
    const QSize frame(main.width() - inner.width(), main.height() - inner.height());
    const QRect beside(QPoint(main.left() + 40, main.top() + 40), window.size() + frame);
    window.move(toolkit::keepOnScreen(beside, mainWindow->screen()->availableGeometry()).topLeft());
}

}  // namespace

YourGamesWindow::YourGamesWindow(QWidget* mainWindow) : QWidget(mainWindow), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmYourGames"));
    toolkit::describeControl(this, QStringLiteral("Your Games"),
                             QStringLiteral("The ROMs in the folders of your games: which game and release each is, "
                                            "and whether the sheet's codes fit it"));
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
    model_ = new GamesModel(gamesTable_);
    proxy_ = new QSortFilterProxyModel(gamesTable_);
    proxy_->setSourceModel(model_);
    proxy_->setFilterKeyColumn(-1);
    proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy_->setSortLocaleAware(true);
    gamesTable_->setModel(proxy_);
    gamesTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    gamesTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    gamesTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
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
    for (QPushButton* button : {chooseButton_, rescanButton_, cancelButton_}) button->setAutoDefault(false);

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

    connect(filterField_, &QLineEdit::textChanged, proxy_, &QSortFilterProxyModel::setFilterFixedString);
    connect(chooseButton_, &QPushButton::clicked, this, &YourGamesWindow::chooseFolder);
    connect(rescanButton_, &QPushButton::clicked, this, &YourGamesWindow::rescan);
    connect(cancelButton_, &QPushButton::clicked, this, &YourGamesWindow::cancelScan);
    connect(gamesTable_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid()) openGame(index.row());
    });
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
    connect(openAction_, &QAction::triggered, this, [this] { openGame(menuRow_); });
    playAction_ = new QAction(QStringLiteral("Play..."), this);
    playAction_->setObjectName(QStringLiteral("mnuGamesPlay"));
    playAction_->setShortcut(QKeySequence(Qt::Key_F5));
    playAction_->setShortcutContext(Qt::WindowShortcut);
    connect(playAction_, &QAction::triggered, this, [this] { playGame(menuRow_ >= 0 ? menuRow_ : currentRow()); });
    addAction(playAction_);

    showFolders();
    showStatus();
}

YourGamesWindow::~YourGamesWindow() { stopScan(); }

void YourGamesWindow::present() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void YourGamesWindow::stopScan() {
    if (!scan_.joinable()) return;
    scan_.request_stop();
    scan_.join();
    scan_ = {};
    // Whatever the scan left is shown; the end it reported follows.
    if (shared_) takeFromScan(shared_);
}

void YourGamesWindow::scanFolders(std::vector<fs::path> folders, bool remember) {
    stopScan();
    folders_ = std::move(folders);
    folderNote_.clear();
    if (remember) {
        const std::optional<fs::path> file = collection::rememberedFoldersFile();
        if (!file)
            folderNote_ = QStringLiteral("The folders are not remembered: neither XDG_CONFIG_HOME nor HOME says where.");
        else if (const Status written = collection::writeRememberedFolders(*file, folders_); !written)
            folderNote_ = QStringLiteral("The folders are not remembered: %1").arg(
                toolkit::sentenceEnd(fromUtf8(written.error().message)));
    }
    showFolders();
    rescan();
}

void YourGamesWindow::scanRememberedFolders() {
    std::vector<fs::path> folders;
    folderNote_.clear();
    if (const std::optional<fs::path> file = collection::rememberedFoldersFile()) {
        Result<std::vector<fs::path>> read = collection::readRememberedFolders(*file);
        if (read)
            folders = std::move(*read);
        else
            folderNote_ = toolkit::sentenceEnd(fromUtf8(read.error().message));
    }
    if (folders.empty()) {
        stopScan();
        folders_.clear();
        model_->clear();
        roms_ = identified_ = faults_ = 0;
        showFolders();
        showStatus();
        chooseButton_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString note = folderNote_;
    scanFolders(std::move(folders), false);
    folderNote_ = note;
    showStatus();
}

void YourGamesWindow::rescan() {
    stopScan();
    model_->clear();
    roms_ = identified_ = faults_ = 0;
    progress_ = {};
    totals_ = {};
    stopped_ = false;
    if (folders_.empty()) {
        finished_ = true;
        showStatus();
        return;
    }
    finished_ = false;
    auto shared = std::make_shared<Shared>();
    shared_ = shared;
    // The window outlives the thread (stopScan joins it before the window
    // goes), so the thread may name it in its queued calls.
    scan_ = std::jthread([this, shared, folders = folders_](std::stop_token stop) {
        const auto call = [this, &shared] {  // under the mutex
            if (shared->called) return;
            shared->called = true;
            QMetaObject::invokeMethod(this, [this, shared] { takeFromScan(shared); }, Qt::QueuedConnection);
        };
        const collection::ScanTotals totals = collection::scanPaths(
            folders, {.ordered = false},
            [&](collection::ScanRow&& row) {
                const std::lock_guard lock(shared->mutex);
                shared->rows.push_back(std::move(row));
                call();
            },
            [&](const collection::ScanProgress& progress) {
                const std::lock_guard lock(shared->mutex);
                shared->progress = progress;
                call();
            },
            stop);
        const std::lock_guard lock(shared->mutex);
        shared->totals = totals;
        call();
    });
    showStatus();
}

void YourGamesWindow::takeFromScan(const std::shared_ptr<Shared>& shared) {
    if (shared != shared_) return;  // a scan gone before
    std::vector<collection::ScanRow> rows;
    std::optional<collection::ScanTotals> totals;
    {
        const std::lock_guard lock(shared->mutex);
        rows.swap(shared->rows);
        progress_ = shared->progress;
        totals = shared->totals;
        shared->called = false;
    }
    for (const collection::ScanRow& row : rows) {
        if (!row.isRom())
            ++faults_;
        else {
            ++roms_;
            if (row.identified()) ++identified_;
        }
    }
    model_->append(std::move(rows));
    if (totals) {
        totals_ = *totals;
        stopped_ = totals->stopped;
        finished_ = true;
        shared_.reset();
    }
    showStatus();
}

void YourGamesWindow::cancelScan() {
    if (!scanning()) return;
    stopScan();
}

void YourGamesWindow::chooseFolder() {
    const QString start = !folders_.empty() && QDir(pathText(folders_.front())).exists() ? pathText(folders_.front())
                                                                                          : QDir::homePath();
    QFileDialog dialog(this, QStringLiteral("Choose the Folder of Your Games"), start);
    toolkit::setUpFileDialog(dialog, "folderDialog", QFileDialog::AcceptOpen, QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    QPointer<YourGamesWindow> self(this);
    if (dialog.exec() != QDialog::Accepted || !self) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    scanFolders({toPath(QFileInfo(chosen.front()).absoluteFilePath())}, true);
    gamesTable_->setFocus(Qt::OtherFocusReason);
}

void YourGamesWindow::showFolders() {
    QStringList names;
    for (const fs::path& folder : folders_) names << QDir::toNativeSeparators(pathText(folder));
    foldersLabel_->setText(names.isEmpty() ? QStringLiteral("No folder chosen yet.")
                                           : (names.size() == 1 ? QStringLiteral("Folder: ") : QStringLiteral("Folders: ")) +
                                                 names.join(QStringLiteral(", ")));
    foldersLabel_->setAccessibleName(foldersLabel_->text());
    rescanButton_->setEnabled(!folders_.empty());
}

void YourGamesWindow::showStatus() {
    QString text;
    const std::size_t unknown = roms_ - identified_;
    const QString found = QStringLiteral("%1 identified, %2 unknown, %3 not usable").arg(identified_).arg(unknown).arg(faults_);
    if (folders_.empty()) {
        text = QStringLiteral("Choose the folder of your games with Choose Folder...: its ROMs are listed here, and it "
                              "is remembered for the next time.");
        progressBar_->setRange(0, 1);
        progressBar_->setValue(0);
    } else if (!finished_) {
        if (progress_.walkDone) {
            progressBar_->setRange(0, int(std::max<std::size_t>(progress_.filesFound, 1)));
            progressBar_->setValue(int(progress_.filesDone));
        } else {
            progressBar_->setRange(0, 0);  // busy
        }
        text = QStringLiteral("Scanning: %1 of %2 files, %3").arg(progress_.filesDone).arg(progress_.filesFound)
                   .arg(count(roms_, "ROM", "ROMs"));
    } else if (stopped_) {
        progressBar_->setRange(0, int(std::max<std::size_t>(progress_.filesFound, 1)));
        progressBar_->setValue(int(progress_.filesDone));
        text = QStringLiteral("Scan stopped after %1 of %2 files: %3, %4").arg(progress_.filesDone)
                   .arg(progress_.filesFound).arg(count(roms_, "ROM", "ROMs"), found);
    } else {
        progressBar_->setRange(0, int(std::max<std::size_t>(totals_.files, 1)));
        progressBar_->setValue(int(std::max<std::size_t>(totals_.files, 1)));
        text = QStringLiteral("%1 in %2: %3").arg(count(roms_, "ROM", "ROMs"), count(totals_.files, "file", "files"), found);
    }
    if (!folderNote_.isEmpty()) text += QLatin1Char('\n') + folderNote_;
    statusLabel_->setText(text);
    statusLabel_->setAccessibleName(text);
    cancelButton_->setEnabled(scanning());
}

void YourGamesWindow::tell(const QString& text) {
    toolkit::showMessage(this, QString::fromLatin1(kGamesMessageName), text);
}

int YourGamesWindow::currentRow() const {
    const QModelIndex current = gamesTable_->currentIndex();
    if (current.isValid()) return current.row();
    return proxy_->rowCount() > 0 ? 0 : -1;
}

void YourGamesWindow::openGame(int row) {
    if (row < 0 || row >= proxy_->rowCount()) return;
    const collection::ScanRow& found = model_->scanRow(proxy_->mapToSource(proxy_->index(row, 0)).row());
    const QString name = GamesModel::text(found, GamesModel::File);
    if (!found.isRom()) {
        tell(QStringLiteral("\"%1\" cannot be used: %2").arg(name, toolkit::sentenceEnd(fromUtf8(found.fault))));
        return;
    }
    if (!found.identified()) {
        tell(QStringLiteral("\"%1\" is not a known release of any %2 game in the catalogue, so it has no sheet. To check "
                            "a sheet's codes against it, choose Check Against ROM... (Ctrl+Shift+O) in that sheet's "
                            "window.")
                 .arg(name, GamesModel::text(found, GamesModel::Console)));
        return;
    }
    const QString path = pathText(found.file);
    const std::string member = found.member;
    QPointer<YourGamesWindow> self(this);
    const Status opened = openFoundRom(path, member, mainWindow_ ? mainWindow_.data() : this);
    if (!self) return;
    if (!opened) {
        tell(QStringLiteral("Could not open \"%1\": %2").arg(name, toolkit::sentenceEnd(fromUtf8(opened.error().message))));
        return;
    }
    // A modal sheet has closed again: back to the games.
    if (isVisible() && !QApplication::activeModalWidget()) {
        raise();
        activateWindow();
    }
}

void YourGamesWindow::playGame(int row) {
    if (row < 0 || row >= proxy_->rowCount()) {
        QApplication::beep();
        return;
    }
    const collection::ScanRow& found = model_->scanRow(proxy_->mapToSource(proxy_->index(row, 0)).row());
    const QString name = GamesModel::text(found, GamesModel::File);
    if (!found.identified()) {
        tell(found.isRom()
                 ? QStringLiteral("\"%1\" is not a known release of any game in the catalogue: Play needs the game's "
                                  "sheet. Open the sheet of the game from the main window and choose this ROM there.")
                       .arg(name)
                 : QStringLiteral("\"%1\" cannot be used: %2").arg(name, toolkit::sentenceEnd(fromUtf8(found.fault))));
        return;
    }
    PlayDialogRequest request;
    request.key = found.key;
    request.romPath = pathText(found.file);
    if (!found.member.empty()) {
        // The Play dialog reads a plain ROM or an archive's only ROM.
        const Result<std::vector<std::string>> members = rom::listArchiveRoms(found.file);
        if (!members || members->size() != 1) {
            tell(QStringLiteral("Play needs a ROM file or an archive that holds one ROM only, and \"%1\" holds %2. "
                                "Unpack \"%3\" to play it.")
                     .arg(pathText(found.file.filename()))
                     .arg(members ? count(members->size(), "ROM", "ROMs") : QStringLiteral("none that can be read"))
                     .arg(fromUtf8(found.member)));
            return;
        }
    }
    QPointer<YourGamesWindow> self(this);
    openPlayDialog(this, request);
    if (self && isVisible()) {
        raise();
        activateWindow();
    }
}

void YourGamesWindow::showMenu(const QPoint& at, int row) {
    if (row < 0) return;
    gamesTable_->setCurrentIndex(proxy_->index(row, 0));
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mnuGames"));
    menu.setAccessibleName(QStringLiteral("Game commands"));
    menu.addAction(openAction_);
    menu.addAction(playAction_);
    menuRow_ = row;
    menu.exec(at);
    menuRow_ = -1;
}

bool YourGamesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && (watched == gamesTable_ || watched == gamesTable_->viewport())) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() == QContextMenuEvent::Mouse) {
            const QPoint point = watched == gamesTable_ ? gamesTable_->viewport()->mapFrom(gamesTable_, request->pos())
                                                        : request->pos();
            const QModelIndex index = gamesTable_->indexAt(point);
            showMenu(gamesTable_->viewport()->mapToGlobal(point), index.isValid() ? index.row() : -1);
        } else {
            const QModelIndex current = gamesTable_->currentIndex();
            if (current.isValid()) {
                const QRect rect = gamesTable_->visualRect(current);
                showMenu(gamesTable_->viewport()->mapToGlobal(rect.bottomLeft() + QPoint(8, 1)), current.row());
            }
        }
        return true;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == filterField_ && (key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown)) {
        if (proxy_->rowCount() == 0) return true;
        const QModelIndex current = gamesTable_->currentIndex();
        gamesTable_->setFocus(Qt::TabFocusReason);
        gamesTable_->setCurrentIndex(current.isValid() ? current : proxy_->index(0, 0));
        return true;
    }
    if (watched == gamesTable_ && enter) {
        openGame(currentRow());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void YourGamesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void YourGamesWindow::closeEvent(QCloseEvent* event) {
    cancelScan();
    QWidget::closeEvent(event);
}

YourGamesWindow* yourGamesWindow() { return instance().data(); }

YourGamesWindow* showYourGamesWindow(QWidget* mainWindow, const QString& folder) {
    QPointer<YourGamesWindow>& window = instance();
    const bool made = !window;
    if (made) {
        window = new YourGamesWindow(mainWindow);
        placeBesideMainWindow(*window, mainWindow);
    }
    window->present();
    if (!folder.isEmpty())
        window->scanFolders({toPath(QFileInfo(folder).absoluteFilePath())}, true);
    else if (made)
        window->scanRememberedFolders();
    return window;
}

}  // namespace quorvantis::ui
