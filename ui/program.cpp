/*
 * Sets the application's name, version, desktop file name, icon and fonts, builds the catalogue,
 * and creates the main window with each of its request signals routed to the window or dialog it
 * opens. Sheets get two commands, through setSheetDropCommand and setSheetFindCommand, so a drop
 * on a sheet or a find from a sheet reaches back to the main window. The main window is then shown
 * modeless and returned.
 */
#include "ui/program.h"

#include <QApplication>
#include <QPointer>

#include "catalogue/catalogue.h"
#include "ui/find/find_window.h"
#include "ui/games/your_games_window.h"
#include "ui/info/info_windows.h"
#include "ui/main/main_window.h"
#include "ui/rom/open_rom.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/artwork.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

MainWindow* startProgram() {
    QApplication::setApplicationName(QStringLiteral("Quorvantis"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANTIS_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVANTIS_APP_ID));
    QApplication::setWindowIcon(toolkit::programIcon());
    toolkit::installFonts();

    // Called only for its side effect: the catalogue is built here, before the main window and its
    // list are made.
    Catalogue::instance();
    auto* mainWindow = new MainWindow;
    QObject::connect(mainWindow, &MainWindow::stuffNesSpecsRequested, [mainWindow] { showNesSpecs(mainWindow); });
    QObject::connect(mainWindow, &MainWindow::stuffSnesSpecsRequested, [mainWindow] { showSnesSpecs(mainWindow); });
    QObject::connect(mainWindow, &MainWindow::stuffAboutRequested, [mainWindow] { showAbout(mainWindow); });
    // Naming mainWindow as the context ties these connections to its life as well as the sender's,
    // so no lambda runs after it is deleted.
    QObject::connect(mainWindow, &MainWindow::rowActivated, mainWindow,
                     [mainWindow](Platform p, LetterGroup g, int position) { openRow(p, g, position, mainWindow); });
    QObject::connect(mainWindow, &MainWindow::findRequested,
                     [mainWindow] { showFindWindow(mainWindow, mainWindow); });
    QObject::connect(mainWindow, &MainWindow::openRomRequested, mainWindow,
                     [mainWindow] { askAndOpenRom(mainWindow); });
    QObject::connect(mainWindow, &MainWindow::yourGamesRequested, mainWindow,
                     [mainWindow] { showYourGamesWindow(mainWindow); });
    QObject::connect(mainWindow, &MainWindow::fileDropped, mainWindow,
                     [mainWindow](const QString& path) { openRom(path, mainWindow); });
    QObject::connect(mainWindow, &MainWindow::folderDropped, mainWindow,
                     [mainWindow](const QString& path) { showYourGamesWindow(mainWindow, path); });
    // A sheet can outlive the main window, so the window is held through a QPointer. Once it is
    // deleted, main.data() is null, and openRomOnSheet then opens another game's sheet at the
    // dropped-on sheet's own corner.
    setSheetDropCommand([main = QPointer<QWidget>(mainWindow)](SheetWindow& sheet, const QString& path) {
        openRomOnSheet(path, sheet, main.data());
    });
    setSheetFindCommand(
        [main = QPointer<QWidget>(mainWindow)](QWidget* sheet) { showFindWindow(main.data(), sheet); });
    // Shown only after every connection is made, so no request can arrive before its handler
    // exists.
    toolkit::showModeless(mainWindow);
    return mainWindow;
}

}  // namespace quorvantis::ui
