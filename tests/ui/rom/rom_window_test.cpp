// ROM files in the program: File > Open ROM... (Ctrl+O) and files dropped on
// the main window or on a sheet window open the ROM's sheet with the ROM
// attached; the sheet marks each code and says how the check went; bad files,
// unknown ROMs and ROMs of the other console get a message and change nothing.
//
// The ROMs are synthetic (rom_images.h): iNES images with chosen bytes, named
// after No-Intro or given a real release's CRC-32 through four bytes at their
// end.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QListView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <QWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "genie/genie.h"
#include "rom/releases.h"
#include "sheets/cheat_formats.h"
#include "ui/codes/rom_file.h"
#include "ui/main/main_window.h"
#include "ui/program.h"
#include "ui/rom/open_rom.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/open_dialog.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/save_dialog.h"
#include "archive_images.h"
#include "rom_images.h"
#include "window_fixture.h"

namespace {

using quorvantis::Catalogue;
using quorvantis::ui::MainWindow;
using quorvantis::LetterGroup;
using quorvantis::Platform;
using quorvantis::ui::SheetWindow;
using quorvantis::test::flushDeletes;
using quorvantis::test::toolTipAt;
namespace genie = quorvantis::genie;
namespace rom = quorvantis::rom;
namespace rom_test = quorvantis::rom_test;

// --- synthetic ROMs ---

// A NROM-like image whose PRG holds, at each code's address, the code's
// compare byte (the code then fits).
std::string nesImage(int prgBanks, int chrBanks, int mapper, const std::vector<const char*>& fitting = {}) {
    rom_test::Bytes image = rom_test::inesImage(std::uint8_t(prgBanks), std::uint8_t(chrBanks), mapper);
    for (const char* code : fitting) {
        const quorvantis::Result<genie::Decoded> decoded = genie::decode(code, genie::Console::NES);
        EXPECT_TRUE(decoded && decoded->patch.compare) << code;
        if (!decoded || !decoded->patch.compare) continue;
        image[16 + (decoded->patch.address - 0x8000) % (std::size_t(prgBanks) * 0x4000)] =
            *decoded->patch.compare;
    }
    return rom_test::text(image);
}

// The image with the CRC-32 of the record `name` of entry `key`.
std::string asRelease(std::string image, const char* key, const char* name) {
    for (const rom::ReleaseRecord& record : rom::compiledReleases())
        if (record.key == key && record.name == name) {
            rom_test::Bytes bytes(image.begin(), image.end());
            EXPECT_EQ(bytes.size() - 16, record.size) << name;
            rom_test::forgeCrc(bytes, record.crc32, 16);  // the content, without the header
            return rom_test::text(bytes);
        }
    ADD_FAILURE() << "no record " << name;
    return image;
}

// Arkanoid (USA): 32 KiB PRG + 16 KiB CHR, fixed mapping. PAOPUGLA's compare
// byte is planted; OZNEATVK's is not; AEYZOP has no compare byte.
std::string arkanoid() { return asRelease(nesImage(2, 2, 0, {"PAOPUGLA"}), "nesArkanoid", "Arkanoid (USA)"); }

class RomFolder {
public:
    QString write(const QString& name, const std::string& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    QString path(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// --- events ---

using quorvantis::test::dropFile;

// Runs `trigger`; each modal window that comes up meanwhile (the file
// dialog, a modal sheet) is handed to `handle`, which must close it, in the
// order they come; a message is left to close itself. Returns how many came up.
int handleModals(const std::function<void()>& trigger, const std::function<void(QWidget*)>& handle) {
    const int seen = quorvantis::test::handleWindows(trigger, handle,
                                                     [](QWidget* up) { return qobject_cast<QMessageBox*>(up) != nullptr; });
    flushDeletes();
    return seen;
}

// Chooses `path` in the open dialog, as typed.
void choose(QWidget* widget, const QString& path, QStringList* offered = nullptr) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
    EXPECT_EQ(dialog->objectName(), quorvantis::toolkit::kOpenDialogName);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    if (offered) *offered = dialog->nameFilters();
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(path);
    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
}

// --- what a sheet shows ---

// A point of the viewport over the middle of the `offset`-th character of
// the first `text`, scrolled into view.
QPoint pointOver(QTextEdit* view, const QString& text, int offset = -1) {
    const QTextCursor found = view->document()->find(text);
    EXPECT_FALSE(found.isNull()) << text.toStdString();
    QTextCursor cursor(view->document());
    cursor.setPosition(found.selectionStart() + (offset < 0 ? int(text.size()) / 2 : offset));
    view->setTextCursor(cursor);
    view->ensureCursorVisible();
    QTextCursor next = cursor;
    next.movePosition(QTextCursor::NextCharacter);
    const QRect here = view->cursorRect(cursor), there = view->cursorRect(next);
    return QPoint((here.center().x() + there.center().x()) / 2, here.center().y());
}

// The text after `code` up to the end of its mark: "\u00A0✓"; empty when
// nothing follows it.
QString markAfter(QTextEdit* view, const QString& code) {
    const QTextCursor found = view->document()->find(code);
    if (found.isNull()) return QStringLiteral("(no %1)").arg(code);
    const QString line = found.block().text();
    const int at = found.selectionEnd() - found.block().position();
    return line.mid(at, 2).startsWith(QChar(0x00A0)) ? line.mid(at, 2) : QString();
}

QLabel* bandOf(SheetWindow* sheet) { return sheet->findChild<QLabel*>(QStringLiteral("lblRom")); }

// What a sheet showed about its ROM, taken while it was open.
struct SheetSeen {
    bool opened = false;
    std::string key;
    QPoint corner;
    bool modal = false;
    QString band;  // the band's text as read aloud (accessible description too)
    QString bandName;
    QString viewDescription;  // as a screen reader reads it
    std::vector<QString> marks;  // after the codes asked for
    std::vector<QString> tips;  // of the codes asked for
};

SheetSeen look(QWidget* window, const std::vector<QString>& codes = {}) {
    SheetSeen seen;
    auto* sheet = qobject_cast<SheetWindow*>(window);
    if (!sheet) return seen;
    seen.opened = true;
    seen.key = sheet->entryKey();
    seen.corner = sheet->frameGeometry().topLeft();
    seen.modal = sheet->isModal();
    seen.viewDescription = QAccessible::queryAccessibleInterface(sheet->view())->text(QAccessible::Description);
    if (QLabel* band = bandOf(sheet)) {
        QTextDocument text;
        text.setHtml(band->text());
        seen.band = text.toPlainText();
        seen.bandName = QAccessible::queryAccessibleInterface(band)->text(QAccessible::Name);
    }
    for (const QString& code : codes) {
        seen.marks.push_back(markAfter(sheet->view(), code));
        seen.tips.push_back(toolTipAt(sheet->view(), pointOver(sheet->view(), code)));
    }
    return seen;
}

// --- the fixture: the program as started, its main window at a corner ---

class RomWindowTest : public quorvantis::test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindow* started = quorvantis::ui::startProgram();
        ASSERT_NE(started, nullptr);
        showMain(started, {90, 60});
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w)) box->close();
        MainWindowFixture::TearDown();
    }
    QPoint mainCorner() const { return main_->frameGeometry().topLeft(); }
    // A point over the list rectangle, in the window's coordinates.
    QPoint overTheLists() const {
        QWidget* lst = main_->list(Platform::NES, LetterGroup(0));
        return lst->mapTo(main_.data(), lst->rect().center());
    }
    // The ROM message over `window`, if one is shown; closes it.
    static QString takeMessage(QWidget* window) {
        QString text;
        for (QMessageBox* box :
             window->findChildren<QMessageBox*>(QString::fromLatin1(quorvantis::ui::kRomMessageName))) {
            if (!box->isVisible()) continue;
            text = box->text();
            box->close();
        }
        flushDeletes();
        return text;
    }
    // Opens the modeless sheet (NES "B", row 0: Back to the Future).
    SheetWindow* openModelessSheet() {
        showList(Platform::NES, "B");
        doubleClick(Platform::NES, "B", 0);
        auto* sheet = quorvantis::ui::openSheetWindow("nesBackToTheFuture");
        EXPECT_NE(sheet, nullptr);
        if (sheet) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        }
        return sheet;
    }

    RomFolder roms_;
};

const std::vector<QString> kArkanoidCodes{"PAOPUGLA", "OZNEATVK", "AEYZOP"};

TEST_F(RomWindowTest, CtrlOAsksForAFileAndOpensItsSheetWithTheCodesMarked) {
    const QString path = roms_.write(QStringLiteral("arkanoid.nes"), arkanoid());
    QStringList offered;
    SheetSeen seen;
    QString focusAfterClose;
    const int modals = handleModals(
        [&] { QTest::keyClick(main_->windowHandle(), Qt::Key_O, Qt::ControlModifier); },
        [&](QWidget* up) {
            if (qobject_cast<QFileDialog*>(up)) return choose(up, path, &offered);
            seen = look(up, kArkanoidCodes);
            // Tab goes from Close to the band, which a screen reader reads.
            auto* sheet = qobject_cast<SheetWindow*>(up);
            sheet->closeButton()->setFocus();
            QTest::keyClick(sheet->closeButton(), Qt::Key_Tab);
            if (QWidget* focus = sheet->focusWidget()) focusAfterClose = focus->objectName();
            up->close();
        });
    EXPECT_EQ(modals, 2);
    EXPECT_EQ(offered.value(0), "NES and SNES ROMs (*.nes *.unh *.unf *.sfc *.smc *.swc *.fig *.zip *.7z *.gz *.xz *.bz2 *.zst *.tar *.tgz *.rar)");
    EXPECT_EQ(offered.value(1), "All files (*)");
    ASSERT_TRUE(seen.opened);
    EXPECT_EQ(seen.key, "nesArkanoid");
    EXPECT_TRUE(seen.modal) << "as its list row opens it";
    EXPECT_EQ(seen.corner, mainCorner());
    EXPECT_EQ(seen.band.section(u'\n', 0, 0),
              QStringLiteral("Checked against arkanoid.nes: %1.")
                  .arg(QString::fromStdString(
                      rom::checkSheet(rom::readRom(QFile::encodeName(path).toStdString()).value(),
                                      quorvantis::sheets::compiledSheet("nesArkanoid")->data, Platform::NES)
                          .summary())));
    EXPECT_EQ(seen.band.section(u'\n', 1, 1),
              "Its checksum shows it is Arkanoid (USA), the release the codes were made for.");
    EXPECT_EQ(seen.bandName, seen.band.section(u'\n', 0, 0));
    EXPECT_TRUE(seen.viewDescription.contains(seen.band.section(u'\n', 0, 1).replace(u'\n', u' ')))
        << seen.viewDescription.toStdString();
    EXPECT_EQ(focusAfterClose, "lblRom");
    const std::vector<QString> marks{QStringLiteral("\u00A0\u2713"), QStringLiteral("\u00A0\u2717"),
                                     QStringLiteral("\u00A0?")};
    EXPECT_EQ(seen.marks, marks);
    ASSERT_EQ(seen.tips.size(), 3u);
    EXPECT_TRUE(seen.tips[0].startsWith(QStringLiteral("PAOPUGLA: $"))) << seen.tips[0].toStdString();
    EXPECT_TRUE(seen.tips[0].contains(QStringLiteral("\n\u2713 fits this ROM: "))) << seen.tips[0].toStdString();
    EXPECT_TRUE(seen.tips[1].contains(QStringLiteral("\n\u2717 does not fit this ROM: "))) << seen.tips[1].toStdString();
    EXPECT_TRUE(seen.tips[2].contains(QStringLiteral("\n? cannot be checked: "))) << seen.tips[2].toStdString();
    // The six-letter code's tooltip offers the eight-letter form that compares
    // with the byte this ROM holds at its address.
    {
        auto patch = genie::decode("AEYZOP", genie::Console::NES)->patch;
        patch.compare = 0x00;
        EXPECT_TRUE(seen.tips[2].endsWith(QStringLiteral("; eight-letter form for this ROM: ") +
                                          QString::fromStdString(genie::encode(patch))))
            << seen.tips[2].toStdString();
    }
    // The main window is as it was.
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(quorvantis::ui::openSheetWindow("nesArkanoid"), nullptr);

    // File > Open ROM... and a cancelled dialog: nothing opens.
    int sheets = 0;
    EXPECT_EQ(handleModals([&] { main_->findChild<QAction*>(QStringLiteral("mnuFileOpenRom"))->trigger(); },
                           [&](QWidget* up) {
                               if (qobject_cast<SheetWindow*>(up)) ++sheets;
                               up->close();
                           }),
              1);
    EXPECT_EQ(sheets, 0);
    EXPECT_EQ(takeMessage(main_), QString());
}

TEST_F(RomWindowTest, TheMarkIsPartOfItsCodeForTheTooltip) {
    const QString path = roms_.write(QStringLiteral("arkanoid.nes"), arkanoid());
    QString onCode, onMark, pastMark;
    handleModals([&] { quorvantis::ui::openRom(path, main_); },
                 [&](QWidget* up) {
                     auto* sheet = qobject_cast<SheetWindow*>(up);
                     ASSERT_NE(sheet, nullptr);
                     QTextEdit* view = sheet->view();
                     onCode = toolTipAt(view, pointOver(view, QStringLiteral("PAOPUGLA")));
                     // The mark is the tenth character from the code's start.
                     const QPoint mark = pointOver(view, QStringLiteral("PAOPUGLA"), 9);
                     onMark = toolTipAt(view, mark);
                     // Well right of the mark: nothing.
                     pastMark = toolTipAt(view, mark + QPoint(60, 0));
                     up->close();
                 });
    EXPECT_TRUE(onCode.contains(QStringLiteral("fits this ROM"))) << onCode.toStdString();
    EXPECT_EQ(onMark, onCode);
    EXPECT_EQ(pastMark, QString());
}

TEST_F(RomWindowTest, ADropOnTheMainWindowOpensTheSheetAsItsRowWould) {
    struct Case {
        const char* file;
        std::string bytes;
        const char* key;
        bool modal;
        const char* recognition;  // the band's second line
    };
    const Case cases[] = {
        {"Mega Man 2 (USA).nes", nesImage(16, 0, 1), "nesMegaMan2", true,
         "Matched by its name only, as Mega Man 2 (USA): its checksum matches no known release, so this copy may "
         "differ from it."},
        {"mm2.nes", asRelease(nesImage(16, 0, 1), "nesMegaMan2", "Mega Man 2 (Europe)"), "nesMegaMan2", true,
         "Its checksum shows it is Mega Man 2 (Europe), not the release the codes were made for (Mega Man 2 (USA)): "
         "codes that do not fit may be meant for that one."},
        {"bttf.nes", asRelease(nesImage(2, 4, 3), "nesBackToTheFuture", "Back to the Future (USA)"),
         "nesBackToTheFuture", false,
         "Its checksum shows it is Back to the Future (USA), the release the codes were made for."},
        {"Final Fantasy III (USA).sfc", std::string(0x10000, '\0'), "snsFinalFantasy3", true,
         "Matched by its name only, as Final Fantasy III (USA): its checksum matches no known release, so this "
         "copy may differ from it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = roms_.write(QString::fromLatin1(c.file), c.bytes);
        SheetSeen seen;
        bool taken = false;
        handleModals([&] { taken = dropFile(main_, overTheLists(), path); },
                     [&](QWidget* up) {
                         seen = look(up);
                         up->close();
                     });
        EXPECT_TRUE(taken);
        if (!c.modal) {
            // The modeless row's sheet is open beside the main window.
            QTest::qWait(50);
            seen = look(quorvantis::ui::openSheetWindow(c.key));
        }
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.key, c.key);
        EXPECT_EQ(seen.modal, c.modal);
        EXPECT_EQ(seen.corner, mainCorner());
        EXPECT_TRUE(seen.band.startsWith(QStringLiteral("Checked against %1: ").arg(QString::fromLatin1(c.file))))
            << seen.band.toStdString();
        EXPECT_EQ(seen.band.section(u'\n', 1, 1), QString::fromLatin1(c.recognition));
        EXPECT_EQ(takeMessage(main_), QString());
        if (SheetWindow* open = quorvantis::ui::openSheetWindow(c.key)) open->close();
        flushDeletes();
    }
}

TEST_F(RomWindowTest, ADropOnASheetChecksThatSheetOrOpensTheRomsOwn) {
    SheetWindow* bttf = openModelessSheet();
    ASSERT_NE(bttf, nullptr);
    const QString plain = bttf->view()->document()->toRawText();
    const QPoint overTheView = bttf->view()->mapTo(bttf, bttf->view()->rect().center());
    // Text is no file: the drag is refused.
    EXPECT_FALSE(dropFile(bttf, overTheView, QStringLiteral("PEXEGAGA"), true));

    // Another game's ROM opens that game's sheet, as its row would, at the
    // main window's corner; this sheet stays as it is.
    const QString game1942 =
        roms_.write(QStringLiteral("1942.nes"), asRelease(nesImage(2, 1, 0, {"PASIOALE"}), "nes1942",
                                                            "1942 (Japan, USA) (En)"));
    SheetSeen other;
    handleModals([&] { EXPECT_TRUE(dropFile(bttf, overTheView, game1942)); },
                 [&](QWidget* up) {
                     other = look(up, {QStringLiteral("PASIOALE")});
                     up->close();
                 });
    ASSERT_TRUE(other.opened);
    EXPECT_EQ(other.key, "nes1942");
    EXPECT_TRUE(other.modal);
    EXPECT_EQ(other.corner, mainCorner());
    EXPECT_EQ(other.marks, std::vector<QString>{QStringLiteral("\u00A0\u2713")});
    EXPECT_EQ(bandOf(bttf), nullptr);

    // This game's ROM, and then a ROM no game is known for (a hack, say),
    // are checked against this sheet; the second replaces the first.
    const QString own = roms_.write(QStringLiteral("bttf.nes"), asRelease(nesImage(2, 4, 3), "nesBackToTheFuture",
                                                                          "Back to the Future (USA)"));
    const QString hack = roms_.write(QStringLiteral("My Hack.nes"), nesImage(2, 4, 3, {"PEXEGAGA"}));
    struct Case {
        QString path;
        const char* recognition;
    };
    const Case cases[] = {
        {own, "Its checksum shows it is Back to the Future (USA), the release the codes were made for."},
        {hack, "It is not a known release of any game in the catalogue: checked against this sheet because it was "
               "chosen for it."},
    };
    for (const Case& c : cases) {
        int modals = handleModals([&] { EXPECT_TRUE(dropFile(bttf, overTheView, c.path)); },
                                  [](QWidget* up) { up->close(); });
        EXPECT_EQ(modals, 0);
        const SheetSeen seen = look(bttf, {QStringLiteral("PEXEGAGA")});
        EXPECT_EQ(seen.band.section(u'\n', 1, 1), QString::fromLatin1(c.recognition));
        EXPECT_EQ(seen.marks.size(), 1u);
        EXPECT_EQ(seen.marks.front().size(), 2) << "one mark after the code, not one a drop";
        EXPECT_EQ(takeMessage(bttf), QString());
    }
    EXPECT_EQ(markAfter(bttf->view(), QStringLiteral("PEXEGAGA")), QStringLiteral("\u00A0\u2713"));
    // Without the marks the text is the sheet's own.
    QString withoutMarks = bttf->view()->document()->toRawText();
    withoutMarks.remove(QRegularExpression(QStringLiteral("\u00A0[\u2713\u2717?]")));
    EXPECT_EQ(withoutMarks, plain);
}

// An archive dropped on the main window: its one ROM opens its sheet; of
// several, a small list asks which, by keyboard; a bad archive is told.
TEST_F(RomWindowTest, ADroppedArchiveOpensItsRomOrAsksWhichOne) {
    using namespace quorvantis::archive_test;
    const auto bytes = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const auto archive = [&](const char* name, Kind kind, const std::vector<Member>& members) {
        const Bytes b = makeArchive(kind, members);
        return roms_.write(QString::fromLatin1(name), std::string(b.begin(), b.end()));
    };
    const Member megaMan{"Mega Man 2 (USA).nes", bytes(nesImage(16, 0, 1))};
    const Member finalFantasy{"Final Fantasy III (USA).sfc", Bytes(0x10000, 0)};

    // One ROM (and a readme): no question.
    const QString single = archive("Mega Man 2 (USA).7z", Kind::SevenZip, {{"readme.txt", Bytes(100, 'r')}, megaMan});
    SheetSeen seen;
    EXPECT_EQ(handleModals([&] { EXPECT_TRUE(dropFile(main_, overTheLists(), single)); },
                           [&](QWidget* up) {
                               seen = look(up);
                               up->close();
                           }),
              1);
    EXPECT_EQ(seen.key, "nesMegaMan2");
    EXPECT_TRUE(seen.band.startsWith(QStringLiteral("Checked against Mega Man 2 (USA).nes: "))) << seen.band.toStdString();

    // Two ROMs: the list offers both, the first chosen; Down and Enter take the second.
    const QString both = archive("two games.zip", Kind::Zip, {megaMan, finalFantasy});
    QStringList offered;
    QString label;
    seen = {};
    EXPECT_EQ(handleModals([&] { EXPECT_TRUE(dropFile(main_, overTheLists(), both)); },
                           [&](QWidget* up) {
                               if (auto* ask = qobject_cast<QInputDialog*>(up)) {
                                   EXPECT_EQ(ask->objectName(), quorvantis::ui::kRomMemberDialogName);
                                   offered = ask->comboBoxItems();
                                   label = ask->labelText();
                                   auto* list = ask->findChild<QListView*>();
                                   EXPECT_NE(list, nullptr);
                                   if (!list) {
                                       up->close();
                                       return;
                                   }
                                   EXPECT_EQ(list->currentIndex().row(), 0);
                                   QTest::keyClick(list, Qt::Key_Down);
                                   QTest::keyClick(list, Qt::Key_Return);
                                   return;
                               }
                               seen = look(up);
                               up->close();
                           }),
              2);
    EXPECT_EQ(offered, (QStringList{"Mega Man 2 (USA).nes", "Final Fantasy III (USA).sfc"}));
    EXPECT_EQ(label, "\"two games.zip\" holds 2 ROMs. Which one?");
    EXPECT_EQ(seen.key, "snsFinalFantasy3");

    // Esc in the list opens nothing.
    EXPECT_EQ(handleModals([&] { EXPECT_TRUE(dropFile(main_, overTheLists(), both)); },
                           [&](QWidget* up) {
                               EXPECT_NE(qobject_cast<QInputDialog*>(up), nullptr);
                               QTest::keyClick(up, Qt::Key_Escape);
                           }),
              1);
    EXPECT_EQ(takeMessage(main_), QString());

    const QString empty = archive("empty.zip", Kind::Zip, {{"readme.txt", Bytes(100, 'r')}});
    EXPECT_EQ(handleModals([&] { EXPECT_TRUE(dropFile(main_, overTheLists(), empty)); },
                           [](QWidget* up) { up->close(); }),
              0);
    EXPECT_EQ(takeMessage(main_), "Could not read the ROM \"empty.zip\": the archive holds no NES or SNES ROM.");
}

// By keyboard alone: Ctrl+O opens Arkanoid's sheet with its ROM, and in that
// (modal) sheet Ctrl+Shift+O checks the sheet against a ROM no game is known
// for, as a drop does; the paths are typed into the open dialog.
TEST_F(RomWindowTest, CtrlShiftOInASheetChecksItAgainstAnUnknownRomByKeyboard) {
    const QString own = roms_.write(QStringLiteral("arkanoid.nes"), arkanoid());
    const QString hack = roms_.write(QStringLiteral("Arkanoid Hack.nes"), nesImage(2, 2, 0, {"PAOPUGLA"}));
    const auto typeInto = [](QWidget* up, const QString& path) {
        auto* dialog = qobject_cast<QFileDialog*>(up);
        ASSERT_NE(dialog, nullptr) << up->metaObject()->className();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 2000))
            << "the dialog starts in the file name";
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, path);
        if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    SheetSeen before, after;
    QStringList items;
    int dialogs = 0;
    bool focusShown = false;
    QString focusAtStart, menuName;
    handleModals([&] { QTest::keyClick(main_->windowHandle(), Qt::Key_O, Qt::ControlModifier); },
                 [&](QWidget* up) {
                     if (qobject_cast<QFileDialog*>(up)) {
                         ++dialogs;
                         return typeInto(up, own);
                     }
                     auto* sheet = qobject_cast<SheetWindow*>(up);
                     ASSERT_NE(sheet, nullptr);
                     // The offscreen platform activates no window of its own.
                     sheet->activateWindow();
                     ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
                     before = look(sheet, {QStringLiteral("PAOPUGLA")});
                     // The focus is shown from the start, and the Menu key
                     // opens the view's menu although the focus is on Print.
                     focusShown = sheet->testAttribute(Qt::WA_KeyboardFocusChange);
                     if (QWidget* focus = QApplication::focusWidget()) focusAtStart = focus->objectName();
                     QTimer menuPoll;
                     QObject::connect(&menuPoll, &QTimer::timeout, [&] {
                         QWidget* popup = QApplication::activePopupWidget();
                         if (!popup) return;
                         menuPoll.stop();
                         menuName = popup->objectName();
                         QTest::keyClick(popup, Qt::Key_Escape);
                     });
                     menuPoll.start(10);
                     ASSERT_NE(QApplication::focusWidget(), nullptr);
                     QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
                     sheet->activateWindow();
                     ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
                     // The command is in the view's context menu too, by its shortcut.
                     for (QAction* action : sheet->actions())
                         if (!action->shortcut().isEmpty()) items << action->text() + '\t' + action->shortcut().toString();
                     // Ctrl+Shift+O, from wherever the focus is; the dialog's
                     // own loop runs inside.
                     QTimer poll;
                     QObject::connect(&poll, &QTimer::timeout, [&] {
                         QWidget* modal = QApplication::activeModalWidget();
                         if (!qobject_cast<QFileDialog*>(modal) || !modal->isVisible()) return;
                         poll.stop();
                         ++dialogs;
                         typeInto(modal, hack);
                     });
                     poll.start(10);
                     QTest::keyClick(sheet->windowHandle(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
                     after = look(sheet, {QStringLiteral("PAOPUGLA")});
                     sheet->close();
                 });
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(focusAtStart, "cmdPrint");
    EXPECT_TRUE(focusShown) << "the focus mark on Print";
    EXPECT_EQ(menuName, "mnuRtb") << "the Menu key opened the view's menu";
    EXPECT_TRUE(items.contains("Check Against ROM...\tCtrl+Shift+O")) << items.join(", ").toStdString();
    ASSERT_TRUE(before.opened);
    EXPECT_EQ(before.key, "nesArkanoid");
    EXPECT_TRUE(before.band.startsWith("Checked against arkanoid.nes: ")) << before.band.toStdString();
    EXPECT_TRUE(after.band.startsWith("Checked against Arkanoid Hack.nes: ")) << after.band.toStdString();
    EXPECT_EQ(after.band.section(u'\n', 1, 1),
              "It is not a known release of any game in the catalogue: checked against this sheet because it was "
              "chosen for it.");
    EXPECT_EQ(after.marks, std::vector<QString>{QStringLiteral("\u00A0\u2713")}) << "PAOPUGLA fits the hack";
    EXPECT_EQ(takeMessage(main_), QString());
}

TEST_F(RomWindowTest, BadFilesUnknownRomsAndTheOtherConsoleGetAMessageAndChangeNothing) {
    // (A folder dropped opens Your Games: tests/ui/games.)
    struct Case {
        const char* file;
        std::string bytes;  // none: not written
        const char* onMain;  // the message over the main window
    };
    const Case cases[] = {
        {"empty.nes", std::string(), "Could not read the ROM \"empty.nes\": the file is empty."},
        {"gone.nes", std::string(), "Could not read the ROM \"gone.nes\": no such file or directory."},
        {"short.nes", rom_test::text(rom_test::inesHeader(2, 1)) + std::string(100, '\0'), nullptr},
        {"notes.txt", std::string("some notes\n"), nullptr},
        {"Nothing Known.nes", nesImage(2, 1, 0),
         "\"Nothing Known.nes\" is not a known release of any NES game in the catalogue, so it has no sheet. To "
         "check a sheet's codes against it, choose Check Against ROM... (Ctrl+Shift+O) in that sheet's window, or "
         "drop it there."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = QString::fromLatin1(c.file);
        const QString path = c.bytes.empty() && name != "empty.nes" ? roms_.path(name) : roms_.write(name, c.bytes);
        int modals = handleModals([&] { EXPECT_TRUE(dropFile(main_, overTheLists(), path)); },
                                  [](QWidget* up) { up->close(); });
        EXPECT_EQ(modals, 0) << "no sheet, and a message that blocks nothing";
        const QString message = takeMessage(main_);
        if (c.onMain)
            EXPECT_EQ(message, QString::fromLatin1(c.onMain));
        else
            EXPECT_TRUE(message.startsWith(QStringLiteral("Could not read the ROM \"%1\": ").arg(name)))
                << message.toStdString();
        EXPECT_EQ(main_->findChild<QLabel*>(QStringLiteral("lblQuorvantis"))->text(), "Quorvantis");
    }

    // On a sheet: the other console's ROM and a bad file; the sheet keeps
    // what it showed.
    SheetWindow* bttf = openModelessSheet();
    ASSERT_NE(bttf, nullptr);
    const QString text = bttf->view()->toPlainText();
    const QPoint overTheView = bttf->view()->mapTo(bttf, bttf->view()->rect().center());
    const QString snes = roms_.write(QStringLiteral("Super Game (USA).sfc"), std::string(0x8000, '\0'));
    EXPECT_TRUE(dropFile(bttf, overTheView, snes));
    QTest::qWait(20);
    EXPECT_EQ(takeMessage(bttf),
              "\"Super Game (USA).sfc\" is a SNES ROM, and this sheet's codes are for the NES. Drop it on the main "
              "window to open its own sheet.");
    EXPECT_TRUE(dropFile(bttf, overTheView, roms_.path(QStringLiteral("empty.nes"))));
    QTest::qWait(20);
    EXPECT_EQ(takeMessage(bttf), "Could not read the ROM \"empty.nes\": the file is empty.");
    EXPECT_EQ(bandOf(bttf), nullptr);
    EXPECT_EQ(bttf->view()->toPlainText(), text);
    EXPECT_TRUE(bttf->isVisible());
}

TEST_F(RomWindowTest, MarksLeaveWhatTheCommandsCopyAndExportUnchanged) {
    const QString path = roms_.write(QStringLiteral("bttf.nes"), asRelease(nesImage(2, 4, 3, {"PEXEGAGA"}),
                                                                           "nesBackToTheFuture",
                                                                           "Back to the Future (USA)"));
    // The same commands on the sheet without and with the ROM.
    auto commands = [&](SheetWindow* sheet) {
        QStringList copied;
        QClipboard* clipboard = QApplication::clipboard();
        sheet->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        QTest::keyClick(sheet->printButton(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        copied << clipboard->text();
        // The first two entries selected, marks and all.
        QTextCursor selection(sheet->view()->document());
        selection.setPosition(sheet->view()->document()->find(QStringLiteral("1.)")).selectionStart());
        selection.setPosition(sheet->view()->document()->find(QStringLiteral("3.)")).selectionStart(),
                              QTextCursor::KeepAnchor);
        sheet->view()->setTextCursor(selection);
        QTest::keyClick(sheet->printButton(), Qt::Key_C, Qt::ControlModifier);
        copied << clipboard->text();
        copied << (clipboard->mimeData()->html().contains(QChar(0x2713)) ? "html with a mark" : "html without");
        sheet->copyCodeAction()->trigger();  // the entry at the text cursor
        copied << clipboard->text();
        return copied;
    };
    SheetWindow* sheet = openModelessSheet();
    ASSERT_NE(sheet, nullptr);
    const QStringList before = commands(sheet);
    EXPECT_TRUE(dropFile(sheet, sheet->view()->mapTo(sheet, sheet->view()->rect().center()), path));
    QTest::qWait(50);
    ASSERT_NE(bandOf(sheet), nullptr);
    ASSERT_EQ(markAfter(sheet->view(), QStringLiteral("PEXEGAGA")), QStringLiteral("\u00A0\u2713"));
    EXPECT_EQ(commands(sheet), before);
    EXPECT_TRUE(before.value(1).contains(QStringLiteral("PEXEGAGA"))) << before.value(1).toStdString();

    // Export Cheats... writes the sheet's codes as they are.
    const QString exported = roms_.path(QStringLiteral("bttf.cht"));
    EXPECT_EQ(handleModals([&] { sheet->exportCheatsAction()->trigger(); },
                           [&](QWidget* up) {
                               auto* dialog = qobject_cast<QFileDialog*>(up);
                               ASSERT_NE(dialog, nullptr);
                               dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(exported);
                               QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                           }),
              1);
    QFile written(exported);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto expected = quorvantis::sheets::exportCheats(quorvantis::sheets::compiledSheet("nesBackToTheFuture")->data,
                                                           Platform::NES, quorvantis::sheets::CheatFormat::RetroArch);
    ASSERT_TRUE(expected) << expected.error().message;
    EXPECT_EQ(written.readAll().toStdString(), expected->bytes);
}

TEST_F(RomWindowTest, ASheetWithoutARomIsUnchanged) {
    // Opened from its row, and opened again after a ROM was attached to it
    // and it was closed: no band, no marks, the text starts at the view's
    // top, and Tab goes Print, Close, view.
    const QString path = roms_.write(QStringLiteral("bttf.nes"), asRelease(nesImage(2, 4, 3), "nesBackToTheFuture",
                                                                           "Back to the Future (USA)"));
    QString first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SheetWindow* sheet = openModelessSheet();
        ASSERT_NE(sheet, nullptr);
        auto* view = static_cast<quorvantis::toolkit::RichTextView*>(sheet->view());
        EXPECT_EQ(bandOf(sheet), nullptr);
        EXPECT_FALSE(view->hasAnnotations());
        EXPECT_EQ(view->viewport()->geometry().top(), view->frameWidth());
        EXPECT_EQ(view->accessibleDescription(), "The game's information and its Game Genie codes");
        if (round == 0)
            first = view->toPlainText();
        else
            EXPECT_EQ(view->toPlainText(), first);
        EXPECT_FALSE(first.contains(QChar(0x00A0) + QString(QChar(0x2713))));
        QStringList tabs;
        sheet->printButton()->setFocus();
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            tabs << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(tabs, QStringList({"cmdClose", "rtb", "cmdPrint"}));
        EXPECT_TRUE(dropFile(sheet, sheet->view()->mapTo(sheet, sheet->view()->rect().center()), path));
        QTest::qWait(50);
        EXPECT_NE(bandOf(sheet), nullptr);
        // The band lies over the view's top, the text below it.
        const QRect band = bandOf(sheet)->geometry();
        EXPECT_EQ(band.topLeft(), view->geometry().topLeft() + QPoint(view->frameWidth(), view->frameWidth()));
        EXPECT_GT(view->mapTo(sheet, view->viewport()->geometry().topLeft()).y(), band.bottom());
        sheet->close();
        flushDeletes();
    }
}

}  // namespace
