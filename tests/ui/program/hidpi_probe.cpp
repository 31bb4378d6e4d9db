// Builds every window of the program at the scale factor the environment
// sets (QT_SCALE_FACTOR, QT_FONT_DPI) on the offscreen platform and writes,
// for each, a screenshot NAME.png and NAME.txt with one line per visible
// control:
//   control NAME X Y WIDTH HEIGHT   (device pixels, relative to the window)
//   clipped NAME                    (a label or button whose text does not fit)
// and a first line "ratio R", the window's device pixel ratio; and icon.png,
// the program icon as a window shows it at 48 x 48 pixels. Your Games is
// shown on a folder of a few synthetic ROMs, with XDG_CONFIG_HOME set to a
// folder of the probe's own.
//
//   hidpi_probe OUT_DIR
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdlib>

#include "archive_images.h"
#include "catalogue/catalogue.h"
#include "rom_images.h"
#include "ui/games/your_games_window.h"
#include "ui/info/about_window.h"
#include "ui/info/specs_window.h"
#include "ui/main/main_window.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/artwork.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/stacked_list.h"

namespace {

// Whether a control's text fits its box at the window's scale.
bool clipped(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty()) return false;
        if (label->wordWrap()) return label->heightForWidth(label->width()) > label->height();
        const QRect needed = label->fontMetrics().boundingRect(label->text());
        return needed.width() > label->width() || label->fontMetrics().height() > label->height();
    }
    if (auto* button = qobject_cast<const QPushButton*>(w))
        return button->fontMetrics().horizontalAdvance(button->text()) > button->width() ||
               button->fontMetrics().height() > button->height();
    return false;
}

bool record(QWidget* window, const QString& dir, const QString& name) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return false;
    QApplication::processEvents();
    const qreal ratio = window->devicePixelRatioF();
    QFile file(dir + QLatin1Char('/') + name + QStringLiteral(".txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream out(&file);
    out << "ratio " << ratio << '\n';
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->objectName().isEmpty() || w->isWindow()) continue;
        const QPoint at = w->mapTo(window, QPoint(0, 0));
        out << "control " << w->objectName() << ' ' << qRound(at.x() * ratio) << ' ' << qRound(at.y() * ratio) << ' '
            << qRound(w->width() * ratio) << ' ' << qRound(w->height() * ratio) << '\n';
        if (clipped(w)) out << "clipped " << w->objectName() << '\n';
    }
    return window->grab().toImage().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setWindowIcon(quorvantis::toolkit::programIcon());
    quorvantis::toolkit::installFonts();
    if (argc != 2) return 2;
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    using namespace quorvantis;
    using namespace quorvantis::ui;

    bool ok = QApplication::windowIcon().pixmap(QSize(48, 48)).toImage().save(dir + QStringLiteral("/icon.png"));
    auto* main = new ui::MainWindow;
    ok = record(main, dir, QStringLiteral("main")) && ok;
    // The NES "#" list in front, its first row selected.
    QTest::mouseClick(main->button(Platform::NES, LetterGroup(0)), Qt::LeftButton);
    main->list(Platform::NES, LetterGroup(0))->setCurrentRow(0);
    ok = record(main, dir, QStringLiteral("main-list")) && ok;

    const CatalogueEntry* entry = Catalogue::instance().entryByKey("nes1942");
    if (!entry) return 3;
    auto* sheet = new SheetWindow(*entry);
    ok = record(sheet, dir, QStringLiteral("sheet")) && ok;
    delete sheet;

    auto* nes = new ui::NesSpecsWindow;
    ok = record(nes, dir, QStringLiteral("nes-specs")) && ok;
    delete nes;
    auto* snes = new ui::SnesSpecsWindow;
    ok = record(snes, dir, QStringLiteral("snes-specs")) && ok;
    delete snes;
    auto* about = new ui::AboutWindow;
    ok = record(about, dir, QStringLiteral("about")) && ok;
    delete about;

    // Your Games on three ROMs, one in a zip, scanned to the end.
    QTemporaryDir config, games;
    if (!config.isValid() || !games.isValid()) return 4;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
    const std::filesystem::path folder(QFile::encodeName(games.path()).toStdString());
    using rom_test::inesImage;
    archive_test::writeFile(folder / "Alpha.nes", inesImage(2, 1));
    archive_test::writeFile(folder / "Beta.nes", inesImage(1, 1, 1));
    archive_test::writeFile(folder / "pack.zip", archive_test::makeArchive(archive_test::Kind::Zip,
                                                                           {{"Gamma.nes", inesImage(1, 0)}}));
    auto* yourGames = new ui::YourGamesWindow(nullptr);
    yourGames->scanFolders({folder}, false);
    if (!QTest::qWaitFor([&] { return !yourGames->scanning(); }, 20000)) return 5;
    ok = record(yourGames, dir, QStringLiteral("your-games")) && ok;
    delete yourGames;
    delete main;
    return ok ? 0 : 1;
}
