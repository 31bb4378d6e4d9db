// Quorvantis: builds the catalogue, shows the main window and runs until the
// last window has closed.
#include <QApplication>

#include "ui/program.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    quorvantis::ui::startProgram();
    return QApplication::exec();
}
