// The main window (object name frmMain), the start-up window: the breadcrumb
// band, the two console panels with their letter buttons, the list rectangle
// in which the 54 group lists lie stacked behind the logo, and the menus File
// and Stuff.
#pragma once

#include <array>

#include "catalogue/catalogue.h"
#include "ui/toolkit/window.h"

class QLabel;
class QMenuBar;
class QPushButton;

namespace quorvantis::toolkit {
class StackedList;
}

namespace quorvantis::ui {

class MainWindow : public toolkit::Window {
    Q_OBJECT
public:
    // Builds the window with every list filled and nothing selected. The
    // window deletes itself when it closes, so create it with new.
    explicit MainWindow(QWidget* parent = nullptr);

    // clientArea(): the client area below the menu bar (721 x 512 pixels),
    // parent of every control.
    toolkit::StackedList* list(Platform platform, LetterGroup group) const;
    QPushButton* button(Platform platform, LetterGroup group) const;

    // The text a letter button writes into the breadcrumb band.
    static QString breadcrumb(Platform platform, LetterGroup group);

signals:
    // File > Find... or Ctrl+F.
    void findRequested();
    // File > Open ROM... or Ctrl+O.
    void openRomRequested();
    // File > Your Games... or Ctrl+G.
    void yourGamesRequested();
    // A file dropped on the window (a ROM, the user hopes).
    void fileDropped(const QString& path);
    // A folder dropped on the window (of games, the user hopes).
    void folderDropped(const QString& path);
    void stuffNesSpecsRequested();
    void stuffSnesSpecsRequested();
    void stuffAboutRequested();
    // A double-click on a group list, or Return or Enter on its selected
    // row; position is the list's selected row, -1 when no row is selected.
    void rowActivated(quorvantis::Platform platform, quorvantis::LetterGroup group, int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QMenuBar* bar);
    void buildPanels();
    void buildListRectangle();
    // Names and descriptions for screen readers.
    void describeControls();
    void setFocusOrder();
    void showGroup(Platform platform, LetterGroup group);

    QLabel* breadcrumbBand_ = nullptr;  // lblQuorvantis
    std::array<std::array<toolkit::StackedList*, LetterGroup::kCount>, 2> lists_{};
    std::array<std::array<QPushButton*, LetterGroup::kCount>, 2> buttons_{};
    toolkit::StackedList* front_ = nullptr;  // the list in front, none while the logo is
    Qt::FocusPolicy listFocusPolicy_ = Qt::StrongFocus;  // of the list in front
};

}  // namespace quorvantis::ui
