// The Play dialog driven through key and mouse events: checking codes (the
// choices of a set that patches one byte exclude each other), codes of the
// user's own, the ROM and the marks of the codes that fit it, Play with a
// recording stand-in for RetroArch first on the PATH, Export through the save
// dialog, RetroArch or a core missing; and the ways it opens, from a sheet
// window (F5, the context menu) and from the Find window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <map>

#include "catalogue/catalogue.h"
#include "genie/genie.h"
#include "archive_images.h"
#include "patch_readers.h"
#include "sheets/cheat_list.h"
#include "sheets/search.h"
#include "ui/codes/cheat_file_export.h"
#include "ui/codes/rom_file.h"
#include "ui/find/find_window.h"
#include "ui/play/play_dialog.h"
#include "ui/program.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/notice.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/save_dialog.h"
#include "window_fixture.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::ui;
using test::flushDeletes;

// Writes an executable shell script.
void writeScript(const QString& path, const QByteArray& body) {
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly)) << path.toStdString();
    script.write("#!/bin/sh\n" + body + "\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A NES ROM of 32 KiB PRG and 8 KiB CHR (mapper 0) with the given bytes at
// CPU addresses of $8000-$FFFF, zero elsewhere.
QByteArray nesRom(const std::map<int, char>& bytes) {
    QByteArray rom(16 + 0x8000 + 0x2000, '\0');
    rom[0] = 'N';
    rom[1] = 'E';
    rom[2] = 'S';
    rom[3] = 0x1A;
    rom[4] = 2;  // 2 x 16 KiB PRG
    rom[5] = 1;  // 1 x 8 KiB CHR
    for (const auto& [address, value] : bytes) rom[16 + (address - 0x8000)] = value;
    return rom;
}

// The process environment a play reads, set for one test: a stand-in for
// RetroArch first on the PATH that writes down how it was called and copies
// the private folder it was given; the user's configuration folder, HOME and
// TMPDIR in a scratch folder. Restored afterwards.
class PlayEnvironment {
public:
    PlayEnvironment() {
        for (const char* name : {"PATH", "HOME", "XDG_CONFIG_HOME", "TMPDIR"}) saved_[name] = qgetenv(name);
        EXPECT_TRUE(scratch_.isValid());
        for (const char* folder : {"bin", "home", "config/retroarch", "tmp", "record"})
            QDir().mkpath(scratch_.filePath(QLatin1String(folder)));
        qputenv("HOME", scratch_.filePath("home").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", scratch_.filePath("config").toLocal8Bit());
        qputenv("TMPDIR", scratch_.filePath("tmp").toLocal8Bit());
        qputenv("PATH", (scratch_.filePath("bin") + ':' + QString::fromLocal8Bit(saved_["PATH"])).toLocal8Bit());
        standIn(0);
    }
    ~PlayEnvironment() {
        for (const auto& [name, value] : saved_) qputenv(name.c_str(), value);
    }

    // The stand-in: records its arguments one a line, copies the folder of
    // the configuration it was given (--config FILE), prints a line and
    // exits with `status`.
    // With `seconds`, it runs that long first (past the watch time).
    void standIn(int status, int seconds = 0) {
        writeScript(scratch_.filePath("bin/retroarch"),
                    QStringLiteral("record='%1'\n"
                                   "echo started >> \"$record/starts\"\n"
                                   "printf '%s\\n' \"$@\" > \"$record/args\"\n"
                                   "rm -rf \"$record/folder\"; cp -R \"$(dirname \"$2\")\" \"$record/folder\"\n"
                                   "sleep %3\n"
                                   "echo '[ERROR] stand-in for RetroArch ends with %2' >&2\n"
                                   "exit %2")
                        .arg(record())
                        .arg(status)
                        .arg(seconds)
                        .toUtf8());
    }
    // How many times the stand-in has been started.
    int starts() const { return int(readFile(record() + "/starts").count('\n')); }
    // A PATH without any retroarch.
    void withoutRetroArch() { qputenv("PATH", scratch_.filePath("home").toLocal8Bit()); }
    // The user's configuration names a core folder that holds no core.
    void withoutCores() {
        QDir().mkpath(scratch_.filePath("no-cores"));
        QFile config(scratch_.filePath("config/retroarch/retroarch.cfg"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("libretro_directory = \"%1\"\n").arg(scratch_.filePath("no-cores")).toUtf8());
    }
    QString writeRom(const QString& name, const QByteArray& bytes) {
        const QString path = scratch_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString record() const { return scratch_.filePath("record"); }
    QString tmp() const { return scratch_.filePath("tmp"); }
    QString path(const char* name) const { return scratch_.filePath(QLatin1String(name)); }

private:
    QTemporaryDir scratch_;
    std::map<std::string, QByteArray> saved_;
};

// A Play dialog shown modeless for the test and deleted after it.
class Dialog {
public:
    explicit Dialog(PlayDialogRequest request) : dialog_(new PlayDialog(request, nullptr)) {
        dialog_->show();
        dialog_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_));
    }
    ~Dialog() {
        if (dialog_) dialog_->close();
        flushDeletes();
    }
    PlayDialog* operator->() const { return dialog_; }
    PlayDialog* get() const { return dialog_; }

    // The row of a cheat id.
    QTreeWidgetItem* row(const QString& id) const {
        QTreeWidget* list = dialog_->codesList();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == id) return list->topLevelItem(i);
        ADD_FAILURE() << "no row " << id.toStdString();
        return nullptr;
    }
    // Clicks a row's check box with the mouse.
    void clickCheckBox(const QString& id) const {
        QTreeWidget* list = dialog_->codesList();
        QTreeWidgetItem* item = row(id);
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QStyleOptionViewItem option;
        option.initFrom(list);
        option.rect = list->visualItemRect(item);
        option.rect.setWidth(list->header()->sectionSize(0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        option.checkState = item->checkState(0);
        option.text = item->text(0);
        const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Moves the list's current row to `id` with the arrow keys and presses `key`.
    void pressOn(const QString& id, Qt::Key key) const {
        QTreeWidget* list = dialog_->codesList();
        list->setFocus();
        const int target = list->indexOfTopLevelItem(row(id));
        ASSERT_GE(target, 0);
        while (list->currentIndex().row() < target) QTest::keyClick(list, Qt::Key_Down);
        while (list->currentIndex().row() > target) QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, key);
    }
    bool checked(const QString& id) const { return row(id) && row(id)->checkState(0) == Qt::Checked; }

    // Types into a field as key presses and leaves it with Tab.
    void typeInto(QLineEdit* field, const QString& text) const {
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

private:
    QPointer<PlayDialog> dialog_;
};

// The cheats of a RetroArch cheat file: index -> key -> value (quotes removed).
std::map<int, std::map<std::string, std::string>> retroArchCheats(const QByteArray& text) {
    std::map<int, std::map<std::string, std::string>> cheats;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        static const QRegularExpression pattern(QStringLiteral(R"re(^cheat(\d+)_(\w+) = "?([^"]*)"?$)re"));
        const QRegularExpressionMatch m = pattern.match(line);
        if (m.hasMatch()) cheats[m.captured(1).toInt()][m.captured(2).toStdString()] = m.captured(3).toStdString();
    }
    return cheats;
}

// The codes of the enabled cheats of a RetroArch cheat file.
QStringList enabledCodes(const QByteArray& text) {
    QStringList codes;
    for (auto& [index, cheat] : retroArchCheats(text))
        if (cheat["enable"] == "true") codes << QString::fromStdString(cheat["code"]);
    return codes;
}

QStringList filesUnder(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Popups and modal windows handed over, then the closed ones deleted.
int handleWindows(const std::function<void()>& trigger, const std::function<void(QWidget*)>& handle) {
    const int seen = quorvantis::test::handleWindows(trigger, handle);
    flushDeletes();
    return seen;
}

// The message the dialog shows over itself (it does not wait for it), or
// empty; closes it.
QString takeMessage(PlayDialog* dialog) {
    auto* box = dialog->findChild<QMessageBox*>(QStringLiteral("playMessage"));
    if (!box) return {};
    const QString text = box->text();
    box->close();
    flushDeletes();
    return text;
}

// Chooses a menu's item as the keyboard does: made active, then Enter, once
// the menu is back in its own event loop.
void choose(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) menu->setActiveAction(action);
    ASSERT_NE(menu->activeAction(), nullptr) << text.toStdString();
    ASSERT_EQ(menu->activeAction()->text(), text);
    QTimer::singleShot(0, menu, [menu] { QTest::keyClick(menu, Qt::Key_Return); });
}

// The ROM column's mark of a row.
QString markOf(QTreeWidgetItem* item) { return item ? item->text(3) : QString(); }

TEST(PlayDialog, ChecksCodesAddsAnOwnCodeAndPlaysThemInTheStandIn) {
    PlayEnvironment env;
    // PASIOALE is $D851 = $09 if $03: the compare byte stands in this ROM.
    const QString romPath = env.writeRom("1942 (Japan, USA).nes", nesRom({{0xD851, 0x03}}));
    Dialog dialog({"nes1942", -1, {}});
    EXPECT_EQ(dialog->windowTitle(), "Play - 1942 [NES] - Quorvantis");
    EXPECT_EQ(QApplication::focusWidget(), dialog->codesList()) << "the list has the focus first";
    EXPECT_EQ(dialog->codesList()->columnCount(), 3) << "no ROM, no marks";
    EXPECT_FALSE(dialog->playButton()->isEnabled()) << "nothing to play without a ROM";
    EXPECT_TRUE(dialog->romInfo()->text().startsWith("Choose the game's ROM file")) << dialog->romInfo()->text().toStdString();
    ASSERT_GE(dialog->coreChoice()->count(), 1);
    EXPECT_TRUE(dialog->coreChoice()->currentText().contains("Nestopia", Qt::CaseInsensitive))
        << dialog->coreChoice()->currentText().toStdString();

    // Two codes of the sheet: one by a click on its box, one by Space.
    dialog.clickCheckBox("1");
    dialog.pressOn("11", Qt::Key_Space);
    EXPECT_EQ(dialog->checkedIds(), QStringList({"1", "11"}));
    // Enter switches the current row as well: on, and off again.
    dialog.pressOn("5", Qt::Key_Return);
    EXPECT_TRUE(dialog.checked("5"));
    QTest::keyClick(dialog->codesList(), Qt::Key_Return);
    EXPECT_FALSE(dialog.checked("5"));

    // An own code, decoded as typed; the ROM typed in its field.
    dialog.typeInto(dialog->ownCodesField(), "sxiopo");
    EXPECT_TRUE(dialog->ownCodesInfo()->accessibleName().startsWith("SXIOPO: $")) << dialog->ownCodesInfo()->accessibleName().toStdString();
    dialog.typeInto(dialog->romField(), romPath);
    ASSERT_EQ(dialog->codesList()->columnCount(), 4);
    EXPECT_EQ(dialog->codesList()->headerItem()->text(3), "Your ROM");
    EXPECT_TRUE(markOf(dialog.row("1")).startsWith(QStringLiteral("\u2713"))) << markOf(dialog.row("1")).toStdString();
    EXPECT_TRUE(markOf(dialog.row("11")).startsWith(QStringLiteral("\u2717"))) << markOf(dialog.row("11")).toStdString();
    EXPECT_TRUE(dialog.row("1")->toolTip(1).contains("fits")) << dialog.row("1")->toolTip(1).toStdString();
    EXPECT_TRUE(dialog->romInfo()->text().contains("checkable code")) << dialog->romInfo()->text().toStdString();
    EXPECT_TRUE(dialog->ownCodesInfo()->accessibleName().contains(QStringLiteral("\u2014"))) << "the own code checked too";
    ASSERT_TRUE(dialog->playButton()->isEnabled()) << dialog->statusLabel()->text().toStdString();

    // Play: the stand-in is started and the dialog does not wait for it.
    QSignalSpy settled(dialog.get(), &PlayDialog::launchSettled);
    QTest::mouseClick(dialog->playButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->playButton()->isEnabled()) << "one start at a time";
    EXPECT_EQ(dialog->statusLabel()->text(), "Starting 1942 with 3 codes in RetroArch...");
    ASSERT_TRUE(settled.wait(15000));
    EXPECT_EQ(settled.front().front().toString(), QString()) << "no failure";
    EXPECT_EQ(takeMessage(dialog.get()), QString());
    EXPECT_EQ(dialog->statusLabel()->text(), "RetroArch played 1942 with 3 codes and has ended.");
    EXPECT_TRUE(dialog->playButton()->isEnabled());

    const QStringList args = QString::fromUtf8(readFile(env.record() + "/args")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 5) << args.join(' ').toStdString();
    EXPECT_EQ(args[0], "--config");
    EXPECT_TRUE(args[1].startsWith(env.tmp() + '/')) << args[1].toStdString();
    EXPECT_TRUE(args[1].endsWith("/retroarch.cfg"));
    EXPECT_EQ(args[2], "-L");
    EXPECT_EQ(args[3], dialog->coreChoice()->currentData().toString());
    EXPECT_EQ(args[4], romPath);
    const QStringList copied = filesUnder(env.record() + "/folder");
    const QString cheatFile = QStringLiteral("Nestopia/1942 (Japan, USA).cht");
    EXPECT_TRUE(copied.contains(cheatFile)) << copied.join(' ').toStdString();
    EXPECT_EQ(enabledCodes(readFile(env.record() + "/folder/" + cheatFile)),
              QStringList({"PASIOALE", "PAEIXKNY", "SXIOPO"}));
    const QByteArray config = readFile(env.record() + "/folder/retroarch.cfg");
    EXPECT_TRUE(config.contains("apply_cheats_after_load = \"true\"")) << config.toStdString();
    // The private folder goes once RetroArch has ended.
    QTRY_COMPARE_WITH_TIMEOUT(filesUnder(env.tmp()), QStringList(), 10000);
}

TEST(PlayDialog, ChoicesOfASetThatPatchesOneByteExcludeEachOther) {
    PlayEnvironment env;
    // Entry 10 of Ninja Gaiden: three codes that patch one byte.
    Dialog dialog({"nesNinjaGaiden", -1, {}});
    ASSERT_NE(dialog.row("10.1"), nullptr);
    EXPECT_TRUE(dialog.row("10.1")->text(2).contains("(one of 3")) << dialog.row("10.1")->text(2).toStdString();
    dialog.pressOn("10.1", Qt::Key_Space);
    EXPECT_EQ(dialog->checkedIds(), QStringList({"10.1"}));
    dialog.pressOn("10.3", Qt::Key_Space);
    EXPECT_EQ(dialog->checkedIds(), QStringList({"10.3"}));
    dialog.clickCheckBox("10.2");
    EXPECT_EQ(dialog->checkedIds(), QStringList({"10.2"}));
    dialog.clickCheckBox("10.2");
    EXPECT_EQ(dialog->checkedIds(), QStringList());
}

TEST(PlayDialog, AnInvalidOwnCodeIsNamedAndNothingStarts) {
    PlayEnvironment env;
    const QString romPath = env.writeRom("1942.nes", nesRom({}));
    Dialog dialog({"nes1942", -1, romPath});
    EXPECT_EQ(dialog->romField()->text(), romPath) << "pre-filled";
    dialog.typeInto(dialog->ownCodesField(), "SXIOPO, SXIOPB; C2C1-CF6F");
    const QStringList lines = dialog->ownCodesInfo()->accessibleName().split('\n');
    ASSERT_EQ(lines.size(), 3) << dialog->ownCodesInfo()->accessibleName().toStdString();
    EXPECT_TRUE(lines[0].startsWith("SXIOPO: $"));
    EXPECT_TRUE(lines[1].startsWith("SXIOPB: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("C2C1-CF6F: ")) << "a SNES code on a NES sheet: " << lines[2].toStdString();
    EXPECT_FALSE(lines[1].contains('$'));

    QTest::mouseClick(dialog->playButton(), Qt::LeftButton);
    const QString message = takeMessage(dialog.get());
    EXPECT_TRUE(message.startsWith("Correct or remove your own code SXIOPB")) << message.toStdString();
    EXPECT_TRUE(message.contains("C2C1-CF6F")) << message.toStdString();
    EXPECT_FALSE(QFile::exists(env.record() + "/args")) << "RetroArch was started";

    // Corrected, it plays.
    dialog.typeInto(dialog->ownCodesField(), "SXIOPO");
    QSignalSpy settled(dialog.get(), &PlayDialog::launchSettled);
    QTest::keyClick(dialog->playButton(), Qt::Key_Space);
    ASSERT_TRUE(settled.wait(15000));
    EXPECT_TRUE(QFile::exists(env.record() + "/args"));
}

// Entries 2 and 3 of 1942 both patch $B7DE, with 5 and with 8 lives: checked
// together, neither Play nor Export takes them.
TEST(PlayDialog, CodesOfTwoEntriesThatPatchOneByteAreRefusedTogether) {
    PlayEnvironment env;
    const QString romPath = env.writeRom("1942.nes", nesRom({}));
    Dialog dialog({"nes1942", -1, romPath});
    dialog.pressOn("2", Qt::Key_Space);
    dialog.pressOn("3", Qt::Key_Space);
    EXPECT_EQ(dialog->checkedIds(), QStringList({"2", "3"})) << "entries of their own may both be checked";
    QTest::mouseClick(dialog->playButton(), Qt::LeftButton);
    const QString message = takeMessage(dialog.get());
    EXPECT_EQ(message, "2 (IESUTYZA) and 3 (AESUTYZE) patch $B7DE with different values: choose one.");
    EXPECT_FALSE(QFile::exists(env.record() + "/args")) << "RetroArch was started";
    QStringList seen;
    EXPECT_EQ(handleWindows([&] { QTest::mouseClick(dialog->exportButton(), Qt::LeftButton); },
                            [&](QWidget* up) {
                                auto* box = qobject_cast<QMessageBox*>(up);
                                seen << (box ? box->text() : QString::fromLatin1(up->metaObject()->className()));
                                up->close();
                            }),
              1);
    EXPECT_EQ(seen, QStringList({message}));
}

// The message shows RetroArch's last lines and where its whole log is kept,
// in the user's temporary folder; nothing else of the play is left there.
TEST(PlayDialog, ARetroArchThatFailsAtOnceIsReportedWithItsLastLinesAndItsWholeLog) {
    PlayEnvironment env;
    writeScript(env.path("bin/retroarch"),
                "i=1; while [ $i -le 30 ]; do echo \"line $i\"; i=$((i+1)); done\n"
                "echo '[ERROR] stand-in for RetroArch ends with 1' >&2\n"
                "exit 1");
    const QString romPath = env.writeRom("1942.nes", nesRom({}));
    Dialog dialog({"nes1942", -1, romPath});
    dialog.pressOn("2", Qt::Key_Space);
    QSignalSpy settled(dialog.get(), &PlayDialog::launchSettled);
    QTest::keyClick(dialog->playButton(), Qt::Key_Return);
    ASSERT_TRUE(settled.wait(15000));
    const QString failure = settled.front().front().toString();
    EXPECT_TRUE(failure.startsWith("RetroArch could not play 1942 with 1 code: ")) << failure.toStdString();
    const QString message = takeMessage(dialog.get());
    EXPECT_TRUE(message.startsWith(failure)) << message.toStdString();
    EXPECT_TRUE(message.contains("[ERROR] stand-in for RetroArch ends with 1")) << message.toStdString();
    // The last 12 lines: line 20 to line 30 and the error.
    EXPECT_TRUE(message.contains("\nline 20\nline 21\n")) << message.toStdString();
    EXPECT_FALSE(message.contains("line 19\n")) << message.toStdString();
    EXPECT_EQ(dialog->statusLabel()->text(), failure);
    QTRY_COMPARE_WITH_TIMEOUT(filesUnder(env.tmp()).size(), 1, 10000);
    const QString log = env.tmp() + '/' + filesUnder(env.tmp()).front();
    EXPECT_TRUE(log.endsWith(".log")) << log.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("RetroArch's last lines (its whole log: %1):\n").arg(log)))
        << message.toStdString();
    const QByteArray whole = readFile(log);
    EXPECT_TRUE(whole.startsWith("line 1\nline 2\n")) << whole.toStdString();
    EXPECT_TRUE(whole.contains("line 30\n[ERROR] stand-in for RetroArch ends with 1")) << whole.toStdString();
    EXPECT_EQ(QFile::permissions(log) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions())
        << "only the user reads it";
}

TEST(PlayDialog, MissingRetroArchOrCoreNamesThePackageAndDisablesPlay) {
    struct Case {
        std::function<void(PlayEnvironment&)> setUp;
        const char* key;
        const char* package;
    };
    const Case cases[] = {
        {[](PlayEnvironment& env) { env.withoutRetroArch(); }, "nes1942", "retroarch"},
        {[](PlayEnvironment& env) { env.withoutCores(); }, "nes1942", "libretro-nestopia"},
        {[](PlayEnvironment& env) { env.withoutCores(); }, "snsFinalFantasy3", "libretro-bsnes-mercury-balanced"},
    };
    for (const Case& c : cases) {
        PlayEnvironment env;
        c.setUp(env);
        const QString romPath = env.writeRom("game.nes", nesRom({}));
        Dialog dialog({c.key, -1, romPath});
        const QString status = dialog->statusLabel()->text();
        EXPECT_TRUE(status.contains(QStringLiteral("install the Debian package %1").arg(c.package)))
            << c.package << ": " << status.toStdString();
        EXPECT_FALSE(dialog->playButton()->isEnabled()) << c.package;
        EXPECT_TRUE(dialog->exportButton()->isEnabled()) << "exporting needs no RetroArch";
        // The cores, or "(none installed)": never both.
        QStringList listed;
        for (int i = 0; i < dialog->coreChoice()->count(); ++i) listed << dialog->coreChoice()->itemText(i);
        if (listed.contains("(none installed)"))
            EXPECT_EQ(listed, QStringList({"(none installed)"})) << c.package;
        else
            EXPECT_FALSE(listed.isEmpty()) << c.package;
    }
}

// Presses Play and answers the question it asks (the box `playQuestion`);
// the question's text, or empty when none came.
QString playAnswering(PlayDialog* dialog, QMessageBox::StandardButton answer) {
    QString question;
    quorvantis::test::handleWindows([&] { QTest::mouseClick(dialog->playButton(), Qt::LeftButton); },
                  [&](QWidget* up) {
                      auto* box = qobject_cast<QMessageBox*>(up);
                      ASSERT_NE(box, nullptr) << up->metaObject()->className();
                      EXPECT_EQ(box->objectName(), "playQuestion");
                      question = box->text();
                      QTest::mouseClick(box->button(answer), Qt::LeftButton);
                  },
                  [](QWidget* up) { return up->objectName() == "playMessage"; });
    flushDeletes();
    return question;
}

// The ROM is checked against the sheet before anything starts: another
// console's ROM and a file that is no ROM are refused with one line and Play
// off; another game's ROM is named plainly and Play asks first; a ROM of no
// known game is allowed and says so.
TEST(PlayDialog, TheRomIsCheckedAgainstTheSheetBeforePlay) {
    PlayEnvironment env;
    const QString snes = env.writeRom("game.sfc", QByteArray(0x8000, '\xFF'));
    const QString text = env.writeRom("notes.nes", QByteArray(0x6000, 'x'));
    const QString other = env.writeRom("Mega Man 2 (USA).nes", nesRom({}));
    const QString unknown = env.writeRom("homebrew.nes", nesRom({{0x8000, 0x4C}}));
    struct Refused {
        QString path;
        const char* says;
    };
    for (const Refused& r : {Refused{snes, "is a SNES ROM; 1942's codes are for the NES."},
                             Refused{text, "a text file, not a ROM."}}) {
        Dialog dialog({"nes1942", -1, r.path});
        EXPECT_TRUE(dialog->romInfo()->text().endsWith(QLatin1String(r.says))) << dialog->romInfo()->text().toStdString();
        EXPECT_EQ(dialog->romInfo()->text().count('\n'), 0) << "one line";
        EXPECT_FALSE(dialog->playButton()->isEnabled()) << r.says;
    }

    // Another game's ROM: said plainly, and Play asks; No starts nothing, Yes plays.
    {
        Dialog dialog({"nes1942", -1, other});
        dialog.pressOn("1", Qt::Key_Space);
        const QString says = "By its name this is Mega Man 2 (USA), not 1942: its codes will not work.";
        EXPECT_TRUE(dialog->romInfo()->text().startsWith(says)) << dialog->romInfo()->text().toStdString();
        EXPECT_TRUE(dialog->statusLabel()->text().startsWith(says)) << dialog->statusLabel()->text().toStdString();
        ASSERT_TRUE(dialog->playButton()->isEnabled());
        EXPECT_TRUE(playAnswering(dialog.get(), QMessageBox::No).startsWith(says));
        QTest::qWait(300);
        EXPECT_EQ(env.starts(), 0) << "started although the user said no";
        QSignalSpy settled(dialog.get(), &PlayDialog::launchSettled);
        EXPECT_TRUE(playAnswering(dialog.get(), QMessageBox::Yes).startsWith(says));
        ASSERT_TRUE(settled.wait(15000));
        EXPECT_EQ(env.starts(), 1);
        EXPECT_EQ(dialog->statusLabel()->text(), "RetroArch played Mega Man 2 (USA).nes with 1 code and has ended.")
            << "the file, not 1942, was played";
    }

    // A ROM of no known game: allowed, said so, no question.
    Dialog dialog({"nes1942", -1, unknown});
    EXPECT_TRUE(dialog->romInfo()->text().startsWith("No game is known for " + unknown + " (a hack or a translation?)"))
        << dialog->romInfo()->text().toStdString();
    EXPECT_EQ(dialog->statusLabel()->text(), "Play starts homebrew.nes in RetroArch with no code switched on.");
    QSignalSpy settled(dialog.get(), &PlayDialog::launchSettled);
    EXPECT_EQ(playAnswering(dialog.get(), QMessageBox::No), QString()) << "no question";
    ASSERT_TRUE(settled.wait(15000));
    EXPECT_EQ(env.starts(), 2);
}

// The status line follows RetroArch: starting, running, and ended once the
// stand-in quits; Play while it runs asks first.
TEST(PlayDialog, TheStatusLineFollowsARetroArchThatRunsAndQuits) {
    struct Case {
        int status;
        const char* ended;
    };
    for (const Case& c : {Case{0, "RetroArch played 1942 with 1 code and has ended."},
                          Case{3, "RetroArch played 1942 with 1 code and then failed: RetroArch exited with status 3."}}) {
        PlayEnvironment env;
        env.standIn(c.status, 5);  // past the watch time of 3 s
        const QString romPath = env.writeRom("1942 (Japan, USA).nes", nesRom({}));
        Dialog dialog({"nes1942", -1, romPath});
        dialog.pressOn("1", Qt::Key_Space);
        QSignalSpy settled(dialog.get(), &PlayDialog::launchSettled);
        QTest::mouseClick(dialog->playButton(), Qt::LeftButton);
        EXPECT_EQ(dialog->statusLabel()->text(), "Starting 1942 with 1 code in RetroArch...");
        ASSERT_TRUE(settled.wait(15000));
        EXPECT_EQ(settled.front().front().toString(), QString());
        EXPECT_EQ(dialog->statusLabel()->text(), "RetroArch is playing 1942 with 1 code.");
        // Ticking more while it runs leaves the line about what runs.
        dialog.pressOn("5", Qt::Key_Space);
        EXPECT_EQ(dialog->statusLabel()->text(), "RetroArch is playing 1942 with 1 code.");
        ASSERT_TRUE(dialog->playButton()->isEnabled());
        const QString question = playAnswering(dialog.get(), QMessageBox::No);
        EXPECT_EQ(question, "RetroArch is still playing 1942 with 1 code. Start another RetroArch?");
        EXPECT_EQ(env.starts(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->statusLabel()->text(), QString::fromLatin1(c.ended), 15000);
        EXPECT_EQ(takeMessage(dialog.get()), QString()) << "the line says it; no message";
        QTRY_COMPARE_WITH_TIMEOUT(filesUnder(env.tmp()), QStringList(), 10000);
        // Once it has ended, the line tells what Play would do again.
        dialog.pressOn("5", Qt::Key_Space);
        EXPECT_EQ(dialog->statusLabel()->text(), "Play starts 1942 in RetroArch with 1 code switched on.");
    }
}

// Only codes that will be switched on are counted: an own code that does not
// decode, or clashes with a ticked row, is named on its own line (only that
// line marked), and the status says what Play would refuse.
TEST(PlayDialog, InvalidAndClashingOwnCodesAreMarkedOnTheirOwnLine) {
    PlayEnvironment env;
    const QString romPath = env.writeRom("1942 (Japan, USA).nes", nesRom({}));
    Dialog dialog({"nes1942", -1, romPath});
    const auto faultyLines = [&] {
        QStringList marked;
        const QStringList shown = dialog->ownCodesInfo()->text().split("<br>");
        for (const QString& line : shown)
            if (line.startsWith("<span")) marked << QString(line).remove(QRegularExpression("<[^>]*>")).section(':', 0, 0);
        return marked;
    };
    dialog.pressOn("1", Qt::Key_Space);
    EXPECT_EQ(dialog->statusLabel()->text(), "Play starts 1942 in RetroArch with 1 code switched on.");
    dialog.typeInto(dialog->ownCodesField(), "SXIOPO SXIOPB");
    EXPECT_EQ(faultyLines(), QStringList({"SXIOPB"})) << dialog->ownCodesInfo()->text().toStdString();
    EXPECT_TRUE(dialog->statusLabel()->text().startsWith("Correct or remove your own code SXIOPB"))
        << dialog->statusLabel()->text().toStdString();
    dialog.typeInto(dialog->ownCodesField(), "SXIOPO");
    EXPECT_EQ(faultyLines(), QStringList());
    EXPECT_EQ(dialog->statusLabel()->text(), "Play starts 1942 in RetroArch with 2 codes switched on.");

    // IESUTYZA is entry 2's code: it clashes with entry 3 once that is ticked.
    dialog.typeInto(dialog->ownCodesField(), "SXIOPO IESUTYZA");
    EXPECT_EQ(dialog->statusLabel()->text(), "Play starts 1942 in RetroArch with 3 codes switched on.");
    dialog.pressOn("3", Qt::Key_Space);
    EXPECT_EQ(faultyLines(), QStringList({"IESUTYZA"}));
    EXPECT_TRUE(dialog->ownCodesInfo()->accessibleName().contains("patches the same byte as 3 (AESUTYZE)"))
        << dialog->ownCodesInfo()->accessibleName().toStdString();
    EXPECT_TRUE(dialog->statusLabel()->text().contains("patch $B7DE with different values"))
        << dialog->statusLabel()->text().toStdString();
    QTest::mouseClick(dialog->playButton(), Qt::LeftButton);
    EXPECT_TRUE(takeMessage(dialog.get()).contains("patch $B7DE with different values"));
    EXPECT_EQ(faultyLines(), QStringList({"IESUTYZA"})) << "the valid code's line stays unmarked";
    EXPECT_EQ(env.starts(), 0);
    dialog.pressOn("3", Qt::Key_Space);
    EXPECT_EQ(faultyLines(), QStringList());
    EXPECT_EQ(dialog->statusLabel()->text(), "Play starts 1942 in RetroArch with 3 codes switched on.");
}

// Ticking one choice of a set unticks its sibling; the status line says so,
// and an alert over the list says it to a screen reader at once. The rows'
// check cells read checkable, and checked as they are.
TEST(PlayDialog, AnExclusionThatUnticksARowIsSaid) {
    PlayEnvironment env;
    Dialog dialog({"nesNinjaGaiden", -1, {}});
    toolkit::Notice* notice = dialog->notice();
    ASSERT_NE(notice, nullptr);
    dialog.pressOn("10.1", Qt::Key_Space);
    EXPECT_FALSE(notice->isVisible()) << "nothing was unticked";
    dialog.pressOn("10.3", Qt::Key_Space);
    EXPECT_EQ(dialog->checkedIds(), QStringList({"10.3"}));
    const QString sentence = "10.1 unticked: it patches the same byte as 10.3, so only one of them can be on.";
    const QString said = dialog->statusLabel()->text();
    EXPECT_TRUE(said.startsWith(sentence + ' ')) << said.toStdString();
    EXPECT_EQ(dialog->statusLabel()->accessibleName(), said) << "what a screen reader hears";

    EXPECT_TRUE(notice->isVisible());
    QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(notice);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
    EXPECT_EQ(alert->text(QAccessible::Name), sentence);
    EXPECT_FALSE(alert->state().invisible);
    EXPECT_TRUE(dialog->codesList()->hasFocus()) << "the focus stays on the row";
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), toolkit::Notice::kShownFor + 2000);

    QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(dialog->codesList())->tableInterface();
    ASSERT_NE(table, nullptr);
    QTreeWidget* list = dialog->codesList();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QString id = list->topLevelItem(row)->text(0);
        QAccessibleInterface* cell = table->cellAt(row, 0);
        ASSERT_NE(cell, nullptr) << id.toStdString();
        EXPECT_TRUE(cell->state().checkable) << id.toStdString();
        EXPECT_EQ(bool(cell->state().checked), id == "10.3") << id.toStdString();
    }
}

// Chooses `path` in the save dialog and checks what it offered.
struct SaveStep {
    QString path;
    QStringList offered;
    QString proposedName;
    void operator()(QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
        EXPECT_EQ(dialog->objectName(), toolkit::kSaveDialogName);
        offered = dialog->nameFilters();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        proposedName = edit->text();
        edit->setText(path);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
};

TEST(PlayDialog, ExportWritesEveryCheatWithTheChosenOnesSwitchedOn) {
    PlayEnvironment env;
    QTemporaryDir out;
    struct Case {
        const char* rom;  // empty: none chosen
        const char* proposed;
    };
    for (const Case& c : {Case{"", "1942.cht"}, Case{"1942 (Japan, USA) (Rev 1).nes", "1942 (Japan, USA) (Rev 1).cht"}}) {
        const QString romPath = *c.rom ? env.writeRom(QLatin1String(c.rom), nesRom({})) : QString();
        Dialog dialog({"nes1942", -1, romPath});
        dialog.pressOn("3", Qt::Key_Space);
        dialog.clickCheckBox("10");
        dialog.typeInto(dialog->ownCodesField(), "SXIOPO");
        SaveStep step{out.filePath(QLatin1String(c.proposed)), {}, {}};
        QStringList messages;
        const int windows = handleWindows([&] { QTest::mouseClick(dialog->exportButton(), Qt::LeftButton); },
                                          [&](QWidget* up) {
                                              if (auto* box = qobject_cast<QMessageBox*>(up)) {
                                                  messages << box->text();
                                                  box->close();
                                                  return;
                                              }
                                              step(up);
                                          });
        EXPECT_EQ(windows, 1) << messages.join('\n').toStdString();
        EXPECT_EQ(step.proposedName, QLatin1String(c.proposed));
        EXPECT_EQ(step.offered.value(0), "RetroArch cheat file (*.cht)");
        const QByteArray written = readFile(step.path);
        // The whole sheet and the own code, the three chosen ones on.
        const auto cheats = retroArchCheats(written);
        const Result<std::vector<sheets::Cheat>> sheet =
            sheets::cheatsOf(sheets::compiledSheet("nes1942")->data, Platform::NES);
        ASSERT_TRUE(sheet) << sheet.error().message;
        EXPECT_EQ(cheats.size(), sheet->size() + 1);
        QStringList on;
        for (auto [index, cheat] : cheats)
            if (cheat["enable"] == "true") on << QString::fromStdString(cheat["desc"]);
        ASSERT_EQ(on.size(), 3) << written.toStdString();
        EXPECT_EQ(on[0].toStdString(), sheets::findCheat(*sheet, "3")->name);
        EXPECT_EQ(on[1].toStdString(), sheets::findCheat(*sheet, "10")->name);
        EXPECT_TRUE(on[2].contains("SXIOPO")) << on[2].toStdString();
        QString third;
        for (const genie::Decoded& code : sheets::findCheat(*sheet, "3")->codes)
            third += (third.isEmpty() ? "" : "+") + QString::fromStdString(code.canonical);
        EXPECT_EQ(enabledCodes(written), QStringList({third, "OZOYUEPX+OZVULSPX", "SXIOPO"}));
        EXPECT_TRUE(dialog->statusLabel()->text().startsWith(QStringLiteral("Saved %1").arg(c.proposed)))
            << dialog->statusLabel()->text().toStdString();
    }
}

// --- the ways the dialog opens -------------------------------------------------

// What a modal Play dialog showed when it came up.
struct Shown {
    QString caption;
    QStringList checked;
    QString current;
    bool listHasFocus = false;
};

Shown inspect(QWidget* window) {
    Shown shown;
    auto* dialog = qobject_cast<PlayDialog*>(window);
    EXPECT_NE(dialog, nullptr) << window->metaObject()->className();
    if (!dialog) return shown;
    shown.caption = dialog->windowTitle();
    shown.checked = dialog->checkedIds();
    if (QTreeWidgetItem* current = dialog->codesList()->currentItem()) shown.current = current->text(0);
    shown.listHasFocus = QApplication::focusWidget() == dialog->codesList();
    return shown;
}

class OpenPlayTest : public test::MainWindowFixture {
protected:
    void SetUp() override { showMain(ui::startProgram(), {60, 40}); }
    void TearDown() override {
        if (ui::FindWindow* find = ui::findWindow()) find->close();
        MainWindowFixture::TearDown();
    }
    PlayEnvironment env_;
};

TEST_F(OpenPlayTest, F5AndTheContextMenuOfASheetOpenItWithTheEntryChosen) {
    auto* sheet = new SheetWindow(*Catalogue::instance().entryByKey("nes1942"));
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // F5 with the text cursor on entry 10's description.
    QTextCursor cursor = sheet->view()->document()->find(QStringLiteral("Mostly Untouchable"));
    ASSERT_FALSE(cursor.isNull());
    cursor.clearSelection();
    sheet->view()->setTextCursor(cursor);
    Shown shown;
    ASSERT_TRUE(test::whileModal([&] { QTest::keyClick(sheet->printButton(), Qt::Key_F5); },
                                 [&](QWidget* window) { shown = inspect(window); }));
    EXPECT_EQ(shown.caption, "Play - 1942 [NES] - Quorvantis");
    EXPECT_EQ(shown.checked, QStringList({"10"}));
    EXPECT_EQ(shown.current, "10");
    EXPECT_TRUE(shown.listHasFocus);

    // The view's context menu over entry 1's code: Play... chooses entry 1.
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    // The text cursor on the title, off the entries: the pointer decides.
    sheet->view()->setTextCursor(QTextCursor(sheet->view()->document()));
    const QTextCursor code = sheet->view()->document()->find(QStringLiteral("PASIOALE"));
    QTextCursor at(sheet->view()->document());
    at.setPosition(code.selectionStart() + 2);
    const QPoint point = sheet->view()->cursorRect(at).center();
    ASSERT_TRUE(sheet->view()->viewport()->rect().contains(point));
    QStringList items;
    const int windows = handleWindows(
        [&] {
            QContextMenuEvent request(QContextMenuEvent::Mouse, point, sheet->view()->viewport()->mapToGlobal(point));
            QApplication::sendEvent(sheet->view()->viewport(), &request);
        },
        [&](QWidget* up) {
            if (auto* menu = qobject_cast<QMenu*>(up)) {
                for (QAction* action : menu->actions())
                    if (!action->isSeparator()) items << action->text() + '\t' + action->shortcut().toString();
                choose(menu, "Play...");
                return;
            }
            shown = inspect(up);
            up->close();
        });
    EXPECT_EQ(windows, 2);
    EXPECT_TRUE(items.contains("Play...\tF5")) << items.join(", ").toStdString();
    EXPECT_EQ(shown.checked, QStringList({"1"}));
    sheet->close();
}

TEST_F(OpenPlayTest, F5AndTheContextMenuOfAFindResultOpenItWithThatEntryChosen) {
    QTest::keyClick(main_->windowHandle(), Qt::Key_F, Qt::ControlModifier);
    ui::FindWindow* find = ui::findWindow();
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    QTest::keyClicks(find->queryField(), "mostly untouchable");
    QTRY_VERIFY(find->resultsList()->model()->rowCount() > 0);
    int row = -1;
    const auto& results = find->results().results;
    for (std::size_t i = 0; i < results.size() && row < 0; ++i)
        if (results[i].kind == sheets::ResultKind::Code && results[i].sheet->entry->key == "nes1942") row = int(i);
    ASSERT_GE(row, 0);
    const QString number = QString::number(results[std::size_t(row)].entry->number);

    QTest::keyClick(find->queryField(), Qt::Key_Down);
    for (int i = 0; i < row; ++i) QTest::keyClick(find->resultsList(), Qt::Key_Down);
    Shown shown;
    ASSERT_TRUE(test::whileModal([&] { QTest::keyClick(find->resultsList(), Qt::Key_F5); },
                                 [&](QWidget* window) { shown = inspect(window); }));
    EXPECT_EQ(shown.caption, "Play - 1942 [NES] - Quorvantis");
    EXPECT_EQ(shown.checked, QStringList({number}));

    // The context menu from the keyboard (the Menu key) offers Play... too.
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    find->resultsList()->setFocus();
    QStringList items;
    shown = {};
    handleWindows([&] { QTest::keyClick(find->resultsList(), Qt::Key_Menu); },
                  [&](QWidget* up) {
                      if (auto* menu = qobject_cast<QMenu*>(up)) {
                          for (QAction* action : menu->actions())
                              items << action->text() + '\t' + action->shortcut().toString();
                          choose(menu, "Play...");
                          return;
                      }
                      shown = inspect(up);
                      up->close();
                  });
    EXPECT_EQ(items, QStringList({"Open Sheet\t", "Play...\tF5"}));
    EXPECT_EQ(shown.checked, QStringList({number}));
}

// A ROM typed in the field that is an archive of several ROMs asks which one,
// in Open ROM's list; the second, chosen by keyboard, is named under the
// field, its own bytes are checked, and it is what Play gives RetroArch
// (ARCHIVE#MEMBER, the cheat file after the member) and what Export and Save
// Patched ROM are named after. Read again, it is not asked for again; an
// archive of one ROM asks nothing.
TEST(PlayDialog, AnArchiveOfSeveralRomsAsksWhichOneAndPlaysIt) {
    using namespace quorvantis::archive_test;
    PlayEnvironment env;
    const auto bytes = [](const QByteArray& b) { return Bytes(b.begin(), b.end()); };
    const auto archive = [&](const char* name, const std::vector<Member>& members) {
        const QString path = env.path(name);
        writeFile(QFile::encodeName(path).toStdString(), makeArchive(Kind::Zip, members));
        return path;
    };
    // PASIOALE ($D851 = $09 if $03) fits the second ROM only.
    const QString both = archive("two games.zip", {{"Homebrew.nes", bytes(nesRom({}))},
                                                   {"1942 (Japan, USA).nes", bytes(nesRom({{0xD851, 0x03}}))}});
    const QString single = archive("one game.zip", {{"Homebrew.nes", bytes(nesRom({}))}});
    Dialog dialog({"nes1942", -1, {}});
    dialog.pressOn("1", Qt::Key_Space);

    QString caption, label;
    QStringList offered;
    int firstChosen = -1;
    EXPECT_EQ(handleWindows([&] { dialog.typeInto(dialog->romField(), both); },
                            [&](QWidget* up) {
                                auto* ask = qobject_cast<QInputDialog*>(up);
                                auto* list = ask ? ask->findChild<QListView*>() : nullptr;
                                EXPECT_NE(list, nullptr) << up->metaObject()->className();
                                if (!list) {
                                    up->close();
                                    return;
                                }
                                EXPECT_EQ(ask->objectName(), kRomMemberDialogName);
                                caption = ask->windowTitle();
                                label = ask->labelText();
                                offered = ask->comboBoxItems();
                                firstChosen = list->currentIndex().row();
                                QTest::keyClick(list, Qt::Key_Down);
                                QTest::keyClick(list, Qt::Key_Return);
                            }),
              1);
    EXPECT_EQ(caption, "Choose the ROM");
    EXPECT_EQ(label, "\"two games.zip\" holds 2 ROMs. Which one?");
    EXPECT_EQ(offered, QStringList({"Homebrew.nes", "1942 (Japan, USA).nes"}));
    EXPECT_EQ(firstChosen, 0);
    const QString info = dialog->romInfo()->text();
    EXPECT_TRUE(info.startsWith("1942 (Japan, USA).nes from two games.zip. ")) << info.toStdString();
    EXPECT_EQ(dialog->romInfo()->accessibleName(), info);
    EXPECT_TRUE(markOf(dialog.row("1")).startsWith(QStringLiteral("\u2713"))) << "the member's own bytes";
    EXPECT_EQ(dialog->statusLabel()->text(), "Play starts 1942 in RetroArch with 1 code switched on.");
    EXPECT_EQ(handleWindows([&] { dialog->readRomNow(); }, [](QWidget* up) { up->close(); }), 0)
        << "asked again for the same file";
    EXPECT_EQ(dialog->romInfo()->text(), info);

    QSignalSpy settled(dialog.get(), &PlayDialog::launchSettled);
    QTest::mouseClick(dialog->playButton(), Qt::LeftButton);
    ASSERT_TRUE(settled.wait(15000));
    EXPECT_EQ(takeMessage(dialog.get()), QString());
    const QStringList args = QString::fromUtf8(readFile(env.record() + "/args")).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(args.size(), 5) << args.join(' ').toStdString();
    EXPECT_EQ(args[4], both + "#1942 (Japan, USA).nes");
    const QString cheatFile = QStringLiteral("Nestopia/1942 (Japan, USA).cht");
    EXPECT_EQ(enabledCodes(readFile(env.record() + "/folder/" + cheatFile)), QStringList({"PASIOALE"}))
        << filesUnder(env.record() + "/folder").join(' ').toStdString();

    // The files saved from it are named after the member, not the archive.
    QStringList proposed;
    for (QPushButton* button : {dialog->exportButton(), dialog->savePatchedRomButton()})
        handleWindows([&] { QTest::mouseClick(button, Qt::LeftButton); },
                      [&](QWidget* up) {
                          auto* edit = up->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                          proposed << (edit ? edit->text() : QString::fromLatin1(up->metaObject()->className()));
                          up->close();
                      });
    EXPECT_EQ(proposed, QStringList({"1942 (Japan, USA).cht", "1942 (Japan, USA) (patched).nes"}));

    // One ROM: no question, and the archive itself is played.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    EXPECT_EQ(handleWindows([&] { dialog.typeInto(dialog->romField(), single); }, [](QWidget* up) { up->close(); }),
              0);
    EXPECT_FALSE(dialog->romInfo()->text().startsWith("Homebrew.nes from")) << dialog->romInfo()->text().toStdString();
    EXPECT_EQ(dialog->statusLabel()->text(), "Play starts one game.zip in RetroArch with 1 code switched on.");
}

// Save Patched ROM... and Save Patch...: the chosen codes written into a
// copy of the ROM, and the IPS and BPS patches (by the type chosen) that make
// the same bytes from the ROM; a code that cannot be written is refused with
// its reason and nothing is asked or saved.
TEST(PlayDialog, SavePatchedRomAndPatchesGiveTheSameBytes) {
    PlayEnvironment env;
    QTemporaryDir out;
    const QByteArray original = nesRom({{0xD851, 0x03}, {0x91D9, 0x77}});
    const QString romPath = env.writeRom("1942 (Japan, USA).nes", original);
    Dialog dialog({"nes1942", -1, romPath});
    ASSERT_TRUE(dialog->savePatchedRomButton()->isEnabled());
    ASSERT_TRUE(dialog->savePatchButton()->isEnabled());
    dialog.clickCheckBox("1");  // PASIOALE: $D851 = $09 if $03
    dialog.typeInto(dialog->ownCodesField(), "SXIOPO");  // $91D9 = $AD
    const auto save = [&](QPushButton* button, const QString& name, int type) {
        QString proposed;
        QStringList offered;
        const int windows = handleWindows([&] { QTest::mouseClick(button, Qt::LeftButton); }, [&](QWidget* up) {
            if (auto* box = qobject_cast<QMessageBox*>(up)) {
                ADD_FAILURE() << box->text().toStdString();
                box->close();
                return;
            }
            auto* files = qobject_cast<QFileDialog*>(up);
            ASSERT_NE(files, nullptr) << up->metaObject()->className();
            offered = files->nameFilters();
            auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            proposed = edit->text();
            if (type > 0) {
                // Chosen in the list of file types, as a user does.
                auto* types = files->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                ASSERT_NE(types, nullptr);
                types->setCurrentIndex(type);
                emit types->activated(type);
            }
            edit->setText(out.filePath(name));
            QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
        });
        EXPECT_EQ(windows, 1);
        EXPECT_EQ(takeMessage(dialog.get()), QString());
        return std::make_pair(proposed, offered);
    };
    const auto [romName, romTypes] = save(dialog->savePatchedRomButton(), "patched.nes", 0);
    EXPECT_EQ(romName, "1942 (Japan, USA) (patched).nes");
    EXPECT_EQ(romTypes, QStringList({"NES ROM (*.nes)"}));
    EXPECT_EQ(dialog->statusLabel()->text(), "Saved patched.nes with 2 codes written in.");
    const auto [patchName, patchTypes] = save(dialog->savePatchButton(), "game.ips", 0);
    EXPECT_EQ(patchName, "1942 (Japan, USA).ips");
    EXPECT_EQ(patchTypes, QStringList({"IPS patch (*.ips)", "BPS patch (*.bps)"}));
    save(dialog->savePatchButton(), "game.bps", 1);

    const std::string source = original.toStdString();
    const std::string patched = readFile(out.filePath("patched.nes")).toStdString();
    ASSERT_EQ(patched.size(), source.size());
    EXPECT_EQ(static_cast<unsigned char>(patched[16 + 0x5851]), 0x09);
    EXPECT_EQ(static_cast<unsigned char>(patched[16 + 0x11D9]), 0xAD);
    EXPECT_EQ(patch_test::applyIps(source, readFile(out.filePath("game.ips")).toStdString()), patched);
    EXPECT_EQ(patch_test::applyBps(source, readFile(out.filePath("game.bps")).toStdString()), patched);

    // A code whose compare byte the ROM does not hold is refused, with nothing saved.
    const QStringList before = QDir(out.path()).entryList(QDir::Files);
    const QString absent = QString::fromStdString(genie::encode({genie::Console::NES, 0xD000, 0x01, 0x05}));
    dialog.typeInto(dialog->ownCodesField(), "SXIOPO " + absent);
    QStringList asked;
    handleWindows([&] { QTest::mouseClick(dialog->savePatchedRomButton(), Qt::LeftButton); },
                  [&](QWidget* up) { asked << up->objectName(); });
    EXPECT_EQ(asked, QStringList({QString::fromLatin1(kFailureMessageName)}));  // the message, no save dialog
    auto* box = dialog->findChild<QMessageBox*>(QString::fromLatin1(kFailureMessageName));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith("Could not write the codes into the ROM:\n" + absent +
                                       ": the compare byte is not in this ROM at the code's address"))
        << box->text().toStdString();
    box->close();
    flushDeletes();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), before);
}

}  // namespace
