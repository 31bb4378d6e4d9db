// The Your Games window as the program wires it: a folder of synthetic ROMs
// (plain, in a zip, unknown, damaged) scanned into the table, its columns,
// the filter, Enter and F5 on a row, Cancel on a big folder, the remembered
// folders' file, and a folder dropped on the main window.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "archive_images.h"
#include "collection/remembered_folders.h"
#include "rom/code_check.h"
#include "rom/rom_image.h"
#include "rom_images.h"
#include "sheets/sheet_model.h"
#include "ui/games/games_model.h"
#include "ui/games/your_games_window.h"
#include "ui/play/play_dialog.h"
#include "ui/program.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/notice.h"
#include "window_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace quorvantis;
using archive_test::Kind;
using rom_test::Bytes;
using rom_test::image1942;
using ui::GamesModel;
using ui::YourGamesWindow;


Bytes unknownImage() {
    Bytes b = rom_test::inesImage(2, 1);
    b[100] = 0x42;
    return b;
}

fs::path toPath(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

// What the table shows in a row, by column.
QStringList rowText(const QAbstractItemModel* model, int row) {
    QStringList cells;
    for (int c = 0; c < model->columnCount(); ++c) cells << model->index(row, c).data().toString();
    return cells;
}

// The table's row whose File column reads `file`, -1 when none does.
int rowOf(const QAbstractItemModel* model, const QString& file) {
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, GamesModel::File).data().toString() == file) return r;
    return -1;
}

class YourGamesTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(config_.isValid() && games_.isValid());
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()).constData(), 1);
        ui::MainWindow* started = ui::startProgram();
        ASSERT_NE(started, nullptr);
        showMain(started, {60, 40});
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w)) box->close();
        closeWindow();
        MainWindowFixture::TearDown();
    }
    static void closeWindow() {
        if (YourGamesWindow* window = ui::yourGamesWindow()) delete window;
    }

    QString put(const QString& name, const Bytes& bytes) {
        const QString path = games_.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        archive_test::writeFile(toPath(path), bytes);
        return path;
    }
    // 1942.nes, a zip of a copy of it, an unknown ROM and a damaged one, and
    // a text file that is no game.
    void putMixedFolder() {
        put("1942.nes", image1942());
        put("pack.zip", archive_test::makeArchive(Kind::Zip, {{"one/1942 copy.nes", image1942()},
                                                             {"hack.nes", unknownImage()},
                                                             {"broken.nes", {'n', 'o'}}}));
        put("notes.txt", {'h', 'i'});
    }
    fs::path foldersFile() const { return toPath(config_.filePath("quorvantis/your-games.json")); }

    // Opens the window (scanning `folder` when given) and waits for the scan's end.
    YourGamesWindow* openAndWait(const QString& folder = {}) {
        YourGamesWindow* window = ui::showYourGamesWindow(main_, folder);
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window->scanning(); }, 20000));
        return window;
    }
    static QAbstractItemModel* table(YourGamesWindow* window) { return window->gamesTable()->model(); }
    // Makes `file`'s row current in the table, with the focus on the table.
    static void focusRow(YourGamesWindow* window, const QString& file) {
        const int row = rowOf(table(window), file);
        ASSERT_GE(row, 0) << file.toStdString();
        window->gamesTable()->setFocus();
        window->gamesTable()->setCurrentIndex(table(window)->index(row, 0));
    }
    // The message over the window, closed; empty when none is shown.
    static QString takeMessage(YourGamesWindow* window) {
        QString text;
        for (QMessageBox* box : window->findChildren<QMessageBox*>(QStringLiteral("gamesMessage"))) {
            if (!box->isVisible()) continue;
            text = box->text();
            box->close();
        }
        test::flushDeletes();
        return text;
    }

    QTemporaryDir config_;
    QTemporaryDir games_;
};

TEST_F(YourGamesTest, AFolderIsScannedIntoRowsWithTheirColumnsAndTheFilterNarrowsThem) {
    putMixedFolder();
    YourGamesWindow* window = openAndWait(games_.path());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), "frmYourGames");
    EXPECT_EQ(window->windowTitle(), "Your Games");
    QAbstractItemModel* rows = table(window);
    ASSERT_EQ(rows->rowCount(), 4);

    const sheets::Sheet* sheet = sheets::compiledSheet("nes1942");
    const auto image = rom::readRom(toPath(games_.filePath("1942.nes")));
    ASSERT_TRUE(image);
    const QString summary = QString::fromStdString(rom::checkSheet(*image, sheet->data, sheet->entry->platform).summary());
    const QString dash = QStringLiteral("\u2014");
    const int known = rowOf(rows, "1942.nes");
    ASSERT_GE(known, 0);
    EXPECT_EQ(rowText(rows, known),
              QStringList({"1942.nes", "NES", "1942", "1942 (Japan, USA) (En)", "checksum", "Yes", summary}));
    EXPECT_EQ(rows->index(known, GamesModel::File).data(Qt::ToolTipRole).toString(), games_.filePath("1942.nes"));
    EXPECT_EQ(rowText(rows, rowOf(rows, "pack.zip: one/1942 copy.nes")).mid(1),
              QStringList({"NES", "1942", "1942 (Japan, USA) (En)", "checksum", "Yes", summary}));
    EXPECT_EQ(rowText(rows, rowOf(rows, "pack.zip: hack.nes")).mid(1),
              QStringList({"NES", "", "unknown", dash, dash, ""}));
    const QStringList fault = rowText(rows, rowOf(rows, "pack.zip: broken.nes"));
    ASSERT_EQ(fault.size(), 7);
    EXPECT_TRUE(fault[GamesModel::Codes].startsWith("cannot be used: ")) << fault[GamesModel::Codes].toStdString();
    EXPECT_EQ(window->statusLabel()->text(), "3 ROMs in 2 files: 2 identified, 1 unknown, 1 not usable");
    // The end is read once to screen readers, as an alert over the table.
    EXPECT_TRUE(window->scanNotice()->isVisible());
    EXPECT_EQ(window->scanNotice()->text(), window->statusLabel()->text());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window->scanNotice())->role(), QAccessible::AlertMessage);
    EXPECT_EQ(window->foldersLabel()->text(), "Folder: " + QDir::toNativeSeparators(games_.path()));
    EXPECT_FALSE(window->cancelButton()->isEnabled());
    EXPECT_EQ(window->progressBar()->value(), window->progressBar()->maximum());

    // Sorted by a column's heading: Release, unknown first.
    window->gamesTable()->sortByColumn(GamesModel::Release, Qt::DescendingOrder);
    EXPECT_EQ(rows->index(0, GamesModel::Release).data().toString(), "unknown");

    // The filter matches any column, in any case.
    struct Case {
        const char* typed;
        int rows;
    };
    for (const Case& c : {Case{"HACK", 1}, Case{"japan", 2}, Case{"cannot be", 1}, Case{"pack.zip", 3}, Case{"", 4}}) {
        window->filterField()->clear();
        QTest::keyClicks(window->filterField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(rows->rowCount(), c.rows) << c.typed;
    }

    // Tab goes filter, table, buttons; every control is named for screen readers.
    window->filterField()->setFocus();
    QTest::keyClick(window->filterField(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->gamesTable());
    QTest::keyClick(window->gamesTable(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->chooseButton());
    QTest::keyClick(window->chooseButton(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->rescanButton());
    for (QWidget* control : std::initializer_list<QWidget*>{window->filterField(), window->gamesTable(),
                                                            window->chooseButton(), window->rescanButton(),
                                                            window->cancelButton(), window->progressBar()}) {
        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(control);
        EXPECT_FALSE(read->text(QAccessible::Name).isEmpty()) << control->objectName().toStdString();
        EXPECT_FALSE(read->text(QAccessible::Description).isEmpty()) << control->objectName().toStdString();
    }
}

TEST_F(YourGamesTest, EnterOpensAKnownRowsSheetWithItsRomAndUnknownRowsAndPlayOnAPackSaySo) {
    putMixedFolder();
    YourGamesWindow* window = openAndWait(games_.path());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(table(window)->rowCount(), 4);

    // A plain file and an archive member both open nes1942 (modal, as its list
    // row) checked against the ROM.
    for (const QString& file : {QStringLiteral("1942.nes"), QStringLiteral("pack.zip: one/1942 copy.nes")}) {
        focusRow(window, file);
        QString key, band;
        const int seen = test::handleWindows(
            [&] { QTest::keyClick(window->gamesTable(), Qt::Key_Return); },
            [&](QWidget* up) {
                if (auto* sheet = qobject_cast<ui::SheetWindow*>(up)) {
                    key = QString::fromStdString(std::string(sheet->entryKey()));
                    if (auto* label = sheet->findChild<QLabel*>(QStringLiteral("lblRom"))) {
                        QTextDocument text;
                        text.setHtml(label->text());
                        band = text.toPlainText();
                    }
                }
                up->close();
            },
            [](QWidget* up) { return qobject_cast<QMessageBox*>(up) != nullptr; });
        test::flushDeletes();
        EXPECT_EQ(seen, 1) << file.toStdString();
        EXPECT_EQ(key, "nes1942") << file.toStdString();
        const QString name = file.contains(':') ? QStringLiteral("1942 copy.nes") : file;
        EXPECT_TRUE(band.startsWith("Checked against " + name + ": ")) << band.toStdString();
        EXPECT_TRUE(band.contains("the release the codes were made for")) << band.toStdString();
    }

    // An unknown ROM has no sheet, and says so; so does a damaged member.
    QTRY_VERIFY(window->isActiveWindow());
    focusRow(window, "pack.zip: hack.nes");
    QTest::keyClick(window->gamesTable(), Qt::Key_Return);
    EXPECT_TRUE(takeMessage(window).contains("\"pack.zip: hack.nes\" is not a known release"));
    focusRow(window, "pack.zip: broken.nes");
    QTest::keyClick(window->gamesTable(), Qt::Key_Enter);
    EXPECT_TRUE(takeMessage(window).startsWith("\"pack.zip: broken.nes\" cannot be used: "));

    // F5: the Play dialog on a plain ROM; a pack of several ROMs is refused
    // with the reason, since Play takes a file of one ROM.
    QTRY_VERIFY(window->isActiveWindow());
    focusRow(window, "pack.zip: one/1942 copy.nes");
    QTest::keyClick(window->gamesTable(), Qt::Key_F5);
    EXPECT_TRUE(takeMessage(window).contains("\"pack.zip\" holds 2 ROMs")) ;
    QTRY_VERIFY(window->isActiveWindow());
    focusRow(window, "1942.nes");
    QString romShown;
    std::string playKey;
    test::handleWindows([&] { QTest::keyClick(window->gamesTable(), Qt::Key_F5); },
                        [&](QWidget* up) {
                            if (auto* play = qobject_cast<ui::PlayDialog*>(up)) romShown = play->romField()->text();
                            up->close();
                        });
    test::flushDeletes();
    EXPECT_EQ(romShown, games_.filePath("1942.nes"));
}

TEST_F(YourGamesTest, CancelStopsTheScanOfABigFolderAndTheStatusSaysSo) {
    // Many files (links to one ROM, each read as a file of its own).
    const QString first = put("a/0000.nes", unknownImage());
    for (int i = 1; i < 4000; ++i)
        fs::create_hard_link(toPath(first), toPath(games_.filePath(QStringLiteral("a/%1.nes").arg(i, 4, 10, QChar('0')))));
    YourGamesWindow* window = ui::showYourGamesWindow(main_, games_.path());
    ASSERT_NE(window, nullptr);
    QTRY_VERIFY(table(window)->rowCount() > 0);
    EXPECT_TRUE(window->scanning());
    EXPECT_TRUE(window->cancelButton()->isEnabled());
    EXPECT_TRUE(window->statusLabel()->text().startsWith("Scanning: ")) << window->statusLabel()->text().toStdString();
    QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(window->scanning());
    EXPECT_TRUE(window->statusLabel()->text().startsWith("Scan stopped after "))
        << window->statusLabel()->text().toStdString();
    EXPECT_LT(table(window)->rowCount(), 4000);
    EXPECT_FALSE(window->cancelButton()->isEnabled());
    EXPECT_TRUE(window->scanNotice()->isVisible());
    EXPECT_EQ(window->scanNotice()->text(), window->statusLabel()->text());
    // A scan stopped by a rescan, or by closing the window in a scan (which
    // joins its thread too), is not announced as stopped.
    window->scanNotice()->hide();
    window->rescan();
    QTRY_VERIFY(table(window)->rowCount() > 0);
    window->rescan();
    EXPECT_TRUE(window->scanning());
    EXPECT_FALSE(window->scanNotice()->isVisible());
    window->close();
    EXPECT_FALSE(window->scanning());
    EXPECT_FALSE(window->scanNotice()->isVisible());
}

TEST_F(YourGamesTest, TheFoldersAreRememberedAndANewWindowScansThemAgain) {
    // None remembered: an empty table, the hint, the focus on Choose Folder.
    YourGamesWindow* window = openAndWait();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(table(window)->rowCount(), 0);
    EXPECT_TRUE(window->statusLabel()->text().startsWith("Choose the folder of your games"));
    EXPECT_EQ(QApplication::focusWidget(), window->chooseButton());
    EXPECT_FALSE(fs::exists(foldersFile()));

    // Choose Folder... (Enter on the focused button) picks the folder, which
    // is written and scanned.
    putMixedFolder();
    QString dialogName;
    test::handleWindows([&] { QTest::keyClick(window->chooseButton(), Qt::Key_Return); },
                        [&](QWidget* up) {
                            auto* dialog = qobject_cast<QFileDialog*>(up);
                            ASSERT_NE(dialog, nullptr);
                            dialogName = dialog->objectName();
                            EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
                            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(games_.path());
                            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                        });
    EXPECT_EQ(dialogName, "folderDialog");
    QTRY_VERIFY_WITH_TIMEOUT(!window->scanning() && table(window)->rowCount() == 4, 20000);
    const auto remembered = collection::readRememberedFolders(foldersFile());
    ASSERT_TRUE(remembered);
    EXPECT_EQ(*remembered, std::vector<fs::path>{toPath(games_.path())});
    EXPECT_FALSE(QFileInfo::exists(config_.filePath("QtProject.conf")));

    // A new window reads the file and scans the folder again.
    closeWindow();
    window = openAndWait();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->folders(), std::vector<fs::path>{toPath(games_.path())});
    EXPECT_EQ(table(window)->rowCount(), 4);

    // A folder that cannot be remembered is told, and scanned all the same.
    closeWindow();
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(games_.filePath("1942.nes")).constData(), 1);
    window = openAndWait(games_.path());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(table(window)->rowCount(), 4);
    EXPECT_TRUE(window->statusLabel()->text().contains("\nThe folders are not remembered: "))
        << window->statusLabel()->text().toStdString();
}

TEST_F(YourGamesTest, AFolderDroppedOnTheMainWindowOpensYourGamesOnIt) {
    putMixedFolder();
    const QPoint middle = main_->rect().center();
    ASSERT_TRUE(test::dropFile(main_, middle, games_.path()));
    QTRY_VERIFY(ui::yourGamesWindow() && ui::yourGamesWindow()->isVisible());
    YourGamesWindow* window = ui::yourGamesWindow();
    EXPECT_EQ(window->objectName(), "frmYourGames");
    EXPECT_EQ(window->folders(), std::vector<fs::path>{toPath(games_.path())});
    QTRY_VERIFY_WITH_TIMEOUT(!window->scanning() && table(window)->rowCount() == 4, 20000);
    const auto remembered = collection::readRememberedFolders(foldersFile());
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->size(), 1u);

    // A folder named like a ROM is a folder all the same: scanned, no message.
    const QString empty = games_.filePath("Empty.nes");
    ASSERT_TRUE(QDir().mkdir(empty));
    main_->activateWindow();
    QTRY_VERIFY(main_->isActiveWindow());
    ASSERT_TRUE(test::dropFile(main_, middle, empty));
    QTRY_VERIFY(window->folders() == std::vector<fs::path>{toPath(empty)});
    QTRY_VERIFY_WITH_TIMEOUT(!window->scanning(), 20000);
    EXPECT_EQ(table(window)->rowCount(), 0);
    EXPECT_TRUE(main_->findChildren<QMessageBox*>().isEmpty());

    // Ctrl+G on the main window brings the one window back.
    window->hide();
    main_->activateWindow();
    QTRY_VERIFY(main_->isActiveWindow());
    QTest::keyClick(main_->windowHandle(), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY(window->isVisible());
    EXPECT_EQ(ui::yourGamesWindow(), window);
}

}  // namespace
