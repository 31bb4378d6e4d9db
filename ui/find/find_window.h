// The Find window: one modeless window that finds games and codes across both
// consoles as the user types, and opens a result's code sheet as its list row
// would, scrolled to the code.
#pragma once

#include <QPointer>
#include <QWidget>

#include "sheets/search.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QTimer;

namespace quorvantis::ui {

class FindModel;

// The window has the object name frmFind.
class FindWindow : public QWidget {
    Q_OBJECT
public:
    // Sheets open at the corner of `mainWindow` (may be null: the system
    // places them). The window is a child of `mainWindow` and goes with it;
    // without one it deletes itself when it closes.
    explicit FindWindow(QWidget* mainWindow);
    ~FindWindow() override;

    QLineEdit* queryField() const { return queryField_; }
    QComboBox* consoleFilter() const { return consoleFilter_; }
    QLabel* countLabel() const { return countLabel_; }
    QListView* resultsList() const { return resultsList_; }

    // Brings the window to the front, focuses the query and selects it.
    void present();
    // Runs the search for the current query and console now (typing runs it
    // once the keys typed so far are all handled).
    void searchNow();
    // The results shown.
    const sheets::SearchResults& results() const;
    // Opens the sheet of result `row` as its list row would: modal or
    // modeless, at the main window's corner; a code result scrolled to its
    // entry with the entry line selected.
    void openResult(int row);
    // Opens the Play dialog of result `row`'s sheet over this window, a code
    // result's entry chosen. Also F5 on the current result, and the results'
    // context menu.
    void playResult(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void scheduleSearch();
    // Runs a search that typing has scheduled, so that keys act on the
    // results of everything typed before them.
    void searchIfPending();
    void openCurrent();
    void showResultMenu(const QPoint& at, int row);

    QPointer<QWidget> mainWindow_;
    QLineEdit* queryField_ = nullptr;
    QComboBox* consoleFilter_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QListView* resultsList_ = nullptr;
    FindModel* model_ = nullptr;
    QTimer* pendingSearch_ = nullptr;
    QAction* openAction_ = nullptr;
    QAction* playAction_ = nullptr;
    int menuRow_ = -1;  // the result the context menu is open for
};

// Shows the program's one Find window, creating it on first use, in front
// with its query selected. `from` is the window in which Find was asked for;
// when that is a modal window, the Find window takes input above it.
FindWindow* showFindWindow(QWidget* mainWindow, QWidget* from = nullptr);

// The program's Find window, or nullptr when none exists.
FindWindow* findWindow();

}  // namespace quorvantis::ui
