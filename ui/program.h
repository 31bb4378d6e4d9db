// The program's start: everything ui/main.cpp does once the QApplication
// exists, kept apart so that the start-up benchmark times exactly this.
#pragma once

namespace quorvantis::ui {

class MainWindow;

// Names the application, sets the icon of every window and the fonts, builds
// the catalogue, and shows the main window, its menus and list rows wired to the
// windows they open. The window deletes itself when it closes.
MainWindow* startProgram();

}  // namespace quorvantis::ui
