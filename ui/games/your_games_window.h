// The Your Games window: the folders of the user's games scanned at once,
// every ROM in them a row (the game, the release, whether the codes fit) as
// soon as it is found. A known row opens its game's sheet with the ROM
// attached, as File > Open ROM... does, or the Play dialog on the ROM.
//
// The scan runs on a thread of its own (GamesScan); its rows come to the
// window in batches, so the window never waits for the disk. The folders are
// remembered in the one file collection::rememberedFoldersFile() names.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <vector>

#include "collection/scan.h"

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace quorvantis::toolkit {
class Notice;
}

namespace quorvantis::ui {

class GamesModel;
class GamesScan;

// The window has the object name frmYourGames: the label lblFolders, the
// filter txtFilter, the table lstGames, the progress bar prgScan, the label
// lblScanStatus and the buttons cmdChooseFolder, cmdRescan and cmdCancel.
class YourGamesWindow : public QWidget {
    Q_OBJECT
public:
    // Sheets open at the corner of `mainWindow` (may be null). The window is
    // a child of `mainWindow` and goes with it; without one it deletes itself
    // when it closes.
    explicit YourGamesWindow(QWidget* mainWindow);
    // Stops the scan and waits for its thread.
    ~YourGamesWindow() override;

    QLabel* foldersLabel() const { return foldersLabel_; }
    QLineEdit* filterField() const { return filterField_; }
    QTableView* gamesTable() const { return gamesTable_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QPushButton* chooseButton() const { return chooseButton_; }
    QPushButton* rescanButton() const { return rescanButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    GamesModel* model() const { return model_; }

    const std::vector<std::filesystem::path>& folders() const { return folders_; }
    bool scanning() const;

    // Scans `folders` in place of those shown; `remember` writes them to the
    // remembered folders' file first (a failure is told in the status).
    void scanFolders(std::vector<std::filesystem::path> folders, bool remember);
    // Reads the remembered folders and scans them; with none, an empty table
    // with a hint and the focus on Choose Folder....
    void scanRememberedFolders();
    // Scans the folders shown again.
    void rescan();
    // Asks for the scan to stop; the status says it was stopped.
    void cancelScan();
    // The notice over the table that reads the status once when a scan ends
    // (screen readers read it as an alert): "7 ROMs in 8 files: ...", or that
    // it was stopped. A scan stopped to start another says nothing.
    toolkit::Notice* scanNotice() const { return scanNotice_; }
    // Choose Folder...: asks for a folder, which replaces the folders shown,
    // is remembered and scanned.
    void chooseFolder();

    // Opens the sheet of the table's row `row` (a row of the table as shown,
    // sorted and filtered) with its ROM attached; an unknown ROM or a file
    // that cannot be used is told in a message.
    void openGame(int row);
    // Opens the Play dialog of the row's game on its ROM.
    void playGame(int row);
    // Brings the window to the front.
    void present();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showFolders();
    void showStatus();
    // The scan's row behind the table's row `row`; null when there is none.
    const collection::ScanRow* rowAt(int row) const;
    void showMenu(const QPoint& at, int row);
    int currentRow() const;
    // Stops the scan without the notice that it ended: another follows, or
    // the window closes.
    void stopQuietly();

    QPointer<QWidget> mainWindow_;
    QLabel* foldersLabel_ = nullptr;
    QLineEdit* filterField_ = nullptr;
    QTableView* gamesTable_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* chooseButton_ = nullptr;
    QPushButton* rescanButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    toolkit::Notice* scanNotice_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* playAction_ = nullptr;
    GamesModel* model_ = nullptr;
    QSortFilterProxyModel* proxy_ = nullptr;

    std::vector<std::filesystem::path> folders_;
    QString folderNote_;  // why the folders are not remembered or could not be read; empty when all is well
    GamesScan* scan_ = nullptr;
    int menuRow_ = -1;  // the row the context menu is open for
    bool quietStop_ = false;  // while stopQuietly() stops the scan
};

// Shows the program's one Your Games window, creating it on first use, in
// front. With `folder`, scans that folder (and remembers it); a window made
// without one scans the remembered folders.
YourGamesWindow* showYourGamesWindow(QWidget* mainWindow, const QString& folder = {});

// The program's Your Games window, or nullptr when none exists.
YourGamesWindow* yourGamesWindow();

}  // namespace quorvantis::ui
