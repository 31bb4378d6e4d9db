#include "ui/program.h"

#include <QApplication>
#include <QPointer>

#include "catalogue/catalogue.h"
#include "ui/find/find_window.h"
#include "ui/info/info_windows.h"
#include "ui/main/frm_main.h"
#include "ui/rom/open_rom.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/artwork.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/window.h"

namespace quorvantis {

frmMain* startProgram() {
    QApplication::setApplicationName(QStringLiteral("Quorvantis"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVANTIS_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVANTIS_APP_ID));
    QApplication::setWindowIcon(toolkit::programIcon());
    toolkit::installFonts();

    Catalogue::instance();
    auto* mainWindow = new frmMain;
    QObject::connect(mainWindow, &frmMain::stuffNesSpecsRequested, [mainWindow] { info::showNesSpecs(mainWindow); });
    QObject::connect(mainWindow, &frmMain::stuffSnesSpecsRequested, [mainWindow] { info::showSnesSpecs(mainWindow); });
    QObject::connect(mainWindow, &frmMain::stuffAboutRequested, [mainWindow] { info::showAbout(mainWindow); });
    QObject::connect(mainWindow, &frmMain::rowActivated, mainWindow,
                     [mainWindow](Platform p, LetterGroup g, int position) { ui::openRow(p, g, position, mainWindow); });
    QObject::connect(mainWindow, &frmMain::findRequested,
                     [mainWindow] { find::showFindWindow(mainWindow, mainWindow); });
    QObject::connect(mainWindow, &frmMain::openRomRequested, mainWindow,
                     [mainWindow] { ui::askAndOpenRom(mainWindow); });
    QObject::connect(mainWindow, &frmMain::fileDropped, mainWindow,
                     [mainWindow](const QString& path) { ui::openRom(path, mainWindow); });
    ui::setSheetDropCommand([main = QPointer<QWidget>(mainWindow)](ui::SheetWindow& sheet, const QString& path) {
        ui::openRomOnSheet(path, sheet, main.data());
    });
    ui::setSheetFindCommand(
        [main = QPointer<QWidget>(mainWindow)](QWidget* sheet) { find::showFindWindow(main.data(), sheet); });
    toolkit::showModeless(mainWindow);
    return mainWindow;
}

}  // namespace quorvantis
