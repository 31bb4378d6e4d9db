// The sheet window's codes: the tooltip that decodes a code, the context
// menu (mouse, Menu key, Shift+F10) and the window's shortcuts, copying to
// the clipboard, exporting cheat files and saving as PDF through the save
// dialog, and writes that fail.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>

#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "catalogue/catalogue.h"
#include "sheets/cheat_formats.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/notice.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/save_dialog.h"
#include "window_test.h"

namespace {

using quorvantis::Catalogue;
using quorvantis::Platform;
using quorvantis::ui::SheetWindow;
namespace sheets = quorvantis::sheets;

using quorvantis::test::flushDeletes;
using quorvantis::test::toolTipAt;
using quorvantis::test::handleWindows;

// A sheet window shown modeless, closed and deleted at the end of the test.
class Sheet {
public:
    explicit Sheet(const char* key) : window_(new SheetWindow(*Catalogue::instance().entryByKey(key))) {
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->show();
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    ~Sheet() {
        if (window_) window_->close();
        flushDeletes();
    }
    SheetWindow* operator->() const { return window_; }
    SheetWindow* get() const { return window_; }
    // Makes the window the active one again, as after a dialog over it has
    // closed, so that its shortcuts work.
    void activate() const {
        window_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window_));
    }

    QTextEdit* view() const { return window_->view(); }
    // The document position of the first occurrence of `text`, read as the
    // sheet has it (the view shows a code's hyphen as a non-breaking one).
    int find(const QString& text) const {
        const int found =
            int(quorvantis::toolkit::withPlainHyphens(view()->document()->toRawText()).indexOf(text));
        EXPECT_GE(found, 0) << text.toStdString();
        return found;
    }
    // A point of the viewport over the middle of `text`, scrolled into view.
    QPoint pointOver(const QString& text) const {
        QTextCursor cursor(view()->document());
        cursor.setPosition(find(text) + int(text.size()) / 2);
        view()->setTextCursor(cursor);
        view()->ensureCursorVisible();
        return view()->cursorRect(cursor).center();
    }
    // Puts the text cursor at `position` with nothing selected.
    void moveCursor(int position) const {
        QTextCursor cursor(view()->document());
        cursor.setPosition(position);
        view()->setTextCursor(cursor);
    }

private:
    QPointer<SheetWindow> window_;
};

// Chooses `path` in the save dialog, with the file type `filter` if not
// empty, and checks what the dialog offered.
struct SaveDialogStep {
    explicit SaveDialogStep(QString path, QString filter = {}) : path(std::move(path)), filter(std::move(filter)) {}
    QString path;
    QString filter;
    QStringList offered;  // the dialog's file types, filled in
    QString proposedName;
    QString nameForType;  // the name once `filter` was chosen
    QString startFolder;
    void operator()(QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr) << widget->metaObject()->className();
        EXPECT_EQ(dialog->objectName(), quorvantis::toolkit::kSaveDialogName);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        offered = dialog->nameFilters();
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        proposedName = edit->text();
        startFolder = dialog->directory().absolutePath();
        if (!filter.isEmpty()) {
            // Chosen in the list of file types, as a user does.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            const int index = types->findText(filter);
            ASSERT_GE(index, 0) << filter.toStdString();
            types->setCurrentIndex(index);
            emit types->activated(index);
            EXPECT_EQ(dialog->selectedNameFilter(), filter);
            nameForType = edit->text();
        }
        edit->setText(path);  // as typed
        // Later, so that a question the dialog asks comes to the handler too.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
};

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The menu's actions as "text\tshortcut", separators as "-".
QStringList menuItems(QMenu* menu) {
    QStringList items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            items << QStringLiteral("-");
        else
            items << action->text() + QLatin1Char('\t') + action->shortcut().toString();
    }
    return items;
}

QAction* menuAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    ADD_FAILURE() << "no menu item " << text.toStdString();
    return nullptr;
}

TEST(SheetCodesTooltip, ShowsWhatTheCodeUnderThePointerDoes) {
    Sheet sheet("nes1942");
    QTextEdit* view = sheet.view();
    EXPECT_EQ(toolTipAt(view, sheet.pointOver(QStringLiteral("PASIOALE"))), "PASIOALE: $D851 = $09 if $03");
    // Each code of a multi-part entry has its own.
    const QString second = toolTipAt(view, sheet.pointOver(QStringLiteral("OZVULSPX")));
    EXPECT_TRUE(second.startsWith(QStringLiteral("OZVULSPX: $"))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("same byte"))) << second.toStdString();
    // Off the codes: the entry number, the description, the title.
    for (const QString& text :
         {QStringLiteral("10.)"), QStringLiteral("Mostly Untouchable"), QStringLiteral("Game Info")})
        EXPECT_EQ(toolTipAt(view, sheet.pointOver(text)), QString()) << text.toStdString();
    // Just right of a code's last letter.
    const QPoint end = sheet.pointOver(QStringLiteral("PASIOALE"));
    QTextCursor after(view->document());
    after.setPosition(sheet.find(QStringLiteral("PASIOALE")) + 8);
    const QPoint beyond(view->cursorRect(after).right() + 6, end.y());
    EXPECT_EQ(toolTipAt(view, beyond), QString());
}

TEST(SheetCodesTooltip, NamesTheCodesOfTheEntryThatPatchTheSameByte) {
    // Entry 10 of Ninja Gaiden: three alternatives that patch one byte.
    Sheet sheet("nesNinjaGaiden");
    const QString tip = toolTipAt(sheet.view(), sheet.pointOver(QStringLiteral("ESTSSI")));
    EXPECT_TRUE(tip.startsWith(QStringLiteral("ESTSSI: $"))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QStringLiteral("\npatches the same byte as EOTSSI, AOTSSI: enter only one")))
        << tip.toStdString();
    // SNES codes decode as well.
    Sheet snes("snsFinalFantasy3");
    const QString code = QString::fromStdString(sheets::codesText(
        std::get<sheets::CodeEntry>(*std::find_if(
            sheets::compiledSheet("snsFinalFantasy3")->data.items.begin(),
            sheets::compiledSheet("snsFinalFantasy3")->data.items.end(),
            [](const sheets::SheetItem& item) { return std::holds_alternative<sheets::CodeEntry>(item); })),
        Platform::SNES));
    const QString first = code.section(QLatin1Char(' '), 0, 0);
    const QString snesTip = toolTipAt(snes.view(), snes.pointOver(first));
    EXPECT_TRUE(snesTip.startsWith(first + QStringLiteral(": $"))) << snesTip.toStdString();
    EXPECT_EQ(snesTip.indexOf(QLatin1Char('$')) + 7, snesTip.indexOf(QLatin1Char(' '), first.size() + 3))
        << "six-digit SNES address: " << snesTip.toStdString();
}

TEST(SheetCodesMenu, OffersTheCommandsAndCopiesTheEntryUnderThePointer) {
    Sheet sheet("nesSimpsonsBartVSSpaceMutants");
    struct Case {
        const char* under;  // the text the menu is opened over
        const char* copied;  // what Copy Code copies; empty: disabled
    };
    const Case cases[] = {
        {"GXOXIXVK", "GXOXIXVK + GXXLIEVK"},  // a code of an alternative set: that set
        {"GXXULEVK", "GXXZZOVK + GXXULEVK"},
        {"7.)", "GXXZZOVK + GXXULEVK"},  // the entry line off the codes: the entry's own codes
        {"Game Info", ""},
    };
    for (const Case& c : cases) {
        QApplication::clipboard()->setText(QStringLiteral("before"));
        const QPoint at = sheet.pointOver(QString::fromLatin1(c.under));
        sheet.moveCursor(0);  // the pointer decides, not the text cursor
        QStringList items;
        bool enabled = false;
        const int menus = handleWindows(
            [&] {
                QContextMenuEvent request(QContextMenuEvent::Mouse, at, sheet.view()->viewport()->mapToGlobal(at));
                QApplication::sendEvent(sheet.view()->viewport(), &request);
            },
            [&](QWidget* up) {
                auto* menu = qobject_cast<QMenu*>(up);
                ASSERT_NE(menu, nullptr);
                items = menuItems(menu);
                QAction* copyCode = menuAction(menu, QStringLiteral("Copy Code"));
                enabled = copyCode && copyCode->isEnabled();
                if (enabled) copyCode->trigger();
                menu->close();
            });
        ASSERT_EQ(menus, 1) << c.under;
        EXPECT_EQ(items, QStringList({"Copy\tCtrl+C", "Copy Code\t", "Copy All Codes\tCtrl+Shift+C", "-",
                                      "Play...\tF5", "Export Cheats...\tCtrl+E", "Save as PDF...\tCtrl+S", "-",
                                      "Check Against ROM...\tCtrl+Shift+O"}));
        EXPECT_EQ(enabled, *c.copied != '\0') << c.under;
        EXPECT_EQ(QApplication::clipboard()->text(), *c.copied ? QString::fromLatin1(c.copied) : "before") << c.under;
    }
}

TEST(SheetCodesMenu, OpensFromTheKeyboardForTheEntryAtTheTextCursor) {
    Sheet sheet("nes1942");
    sheet.view()->setFocus();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* cursorAt;
        const char* copied;
    };
    const Case cases[] = {
        {Qt::Key_Menu, Qt::NoModifier, "OZVULSPX", "OZOYUEPX + OZVULSPX"},
        {Qt::Key_F10, Qt::ShiftModifier, "Mostly Untouchable", "OZOYUEPX + OZVULSPX"},  // the description
        {Qt::Key_F10, Qt::ShiftModifier, "PAEIXKNY", "PAEIXKNY"},
    };
    for (const Case& c : cases) {
        sheet.moveCursor(sheet.find(QString::fromLatin1(c.cursorAt)) + 2);
        QPoint menuAt;
        const int menus = handleWindows([&] { QTest::keyClick(sheet.view(), c.key, c.modifiers); },
                                        [&](QWidget* up) {
                                            auto* menu = qobject_cast<QMenu*>(up);
                                            ASSERT_NE(menu, nullptr);
                                            menuAt = menu->pos();
                                            if (QAction* a = menuAction(menu, QStringLiteral("Copy Code")))
                                                a->trigger();
                                            menu->close();
                                        });
        ASSERT_EQ(menus, 1) << c.cursorAt;
        EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.copied));
        // The menu opens at the text cursor, not where the pointer is.
        const QRect cursor = sheet.view()->cursorRect();
        const QPoint expected = sheet.view()->viewport()->mapToGlobal(cursor.bottomLeft());
        EXPECT_LE((menuAt - expected).manhattanLength(), 4) << c.cursorAt;
    }
    // Plain F10 opens nothing.
    EXPECT_EQ(handleWindows([&] { QTest::keyClick(sheet.view(), Qt::Key_F10); }, [](QWidget* up) { up->close(); }), 0);
}

TEST(SheetCodesShortcuts, CopyTheSelectionAndAllCodesFromAnywhereInTheWindow) {
    Sheet sheet("nes1942");
    // Print has the focus.
    ASSERT_EQ(QApplication::focusWidget(), sheet->printButton());
    QTest::keyClick(sheet->printButton(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12) << QApplication::clipboard()->text().toStdString();  // 11 entries and the end
    EXPECT_EQ(lines[0], "PASIOALE\tBoth Players Start With 9 Rolls");
    EXPECT_EQ(lines[9], "OZOYUEPX + OZVULSPX\tMostly Untouchable");
    EXPECT_EQ(lines[10], "PAEIXKNY\tMost Enemies Die Instantly");
    EXPECT_EQ(lines[11], "");

    // Ctrl+C copies the view's selection, from the view or from a button.
    QTextCursor selection(sheet.view()->document());
    selection.setPosition(sheet.find(QStringLiteral("Infinite Lives P1")));
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    sheet.view()->setTextCursor(selection);
    for (QWidget* from : {static_cast<QWidget*>(sheet->printButton()), static_cast<QWidget*>(sheet.view())}) {
        QApplication::clipboard()->clear();
        from->setFocus();
        QTest::keyClick(from, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), "Infinite Lives P1") << from->objectName().toStdString();
    }
    // Without a selection Copy is disabled and the clipboard is left alone.
    sheet.moveCursor(0);
    EXPECT_FALSE(sheet->copyAction()->isEnabled());
}

// A sheet of each console: the dialog offers the formats that fit it,
// RetroArch first, the file named after the game; the file written is the
// export of that format.
TEST(SheetCodesExport, WritesTheChosenFormatThroughTheSaveDialog) {
    const std::pair<const char*, const char*> cases[] = {{"nes1942", "1942"}, {"snsFinalFantasy3", "Final Fantasy 3"}};
    for (const auto& [key, name] : cases) {
        const Platform platform = Catalogue::instance().entryByKey(key)->platform;
        const std::vector<sheets::CheatFormat> formats = sheets::formatsFor(platform);
        ASSERT_GE(formats.size(), 2u);
        ASSERT_EQ(formats.front(), sheets::CheatFormat::RetroArch);
        Sheet sheet(key);
        QTemporaryDir folder;
        for (std::size_t i : {std::size_t(0), formats.size() - 1}) {
            const auto format = formats[i];
            const QString ext = QString::fromStdString(std::string(sheets::fileExtension(format)));
            const QString filter =
                QStringLiteral("%1 (*.%2)").arg(QString::fromStdString(std::string(sheets::formatLabel(format))), ext);
            SaveDialogStep step(folder.filePath(QStringLiteral("out%1.%2").arg(i).arg(ext)), filter);
            QStringList messages;
            sheet.activate();
            const int windows =
                handleWindows([&] { QTest::keyClick(sheet->printButton(), Qt::Key_E, Qt::ControlModifier); },
                              [&](QWidget* up) {
                                  if (auto* box = qobject_cast<QMessageBox*>(up)) {
                                      messages << box->text();
                                      box->close();
                                      return;
                                  }
                                  step(up);
                              });
            EXPECT_EQ(windows, 1) << messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(step.offered.size(), qsizetype(formats.size()));
            EXPECT_EQ(
                step.offered.value(0),
                QStringLiteral("%1 (*.cht)")
                    .arg(QString::fromStdString(std::string(sheets::formatLabel(sheets::CheatFormat::RetroArch)))));
            EXPECT_EQ(step.proposedName, QStringLiteral("%1.cht").arg(QString::fromLatin1(name)));
            EXPECT_EQ(step.nameForType, QStringLiteral("%1.%2").arg(QString::fromLatin1(name), ext));
            QFile written(step.path);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << step.path.toStdString();
            const auto expected =
                sheets::exportCheats(sheets::compiledSheet(key)->data, platform, format);
            ASSERT_TRUE(expected) << expected.error().message;
            EXPECT_EQ(written.readAll().toStdString(), expected->bytes) << key << " " << sheets::formatName(format);
        }
        EXPECT_EQ(filesIn(folder.path()).size(), 2) << filesIn(folder.path()).join(' ').toStdString();
    }
}

// A sheet without codes (Squoon has a note only) has nothing to export or
// copy: the menu offers neither, and the shortcut says so instead of asking
// for a file.
TEST(SheetCodesExport, ASheetWithoutCodesHasNothingToExport) {
    Sheet sheet("nesSquoon");
    QStringList disabled;
    ASSERT_EQ(handleWindows(
                  [&] {
                      const QPoint at = sheet.view()->viewport()->rect().center();
                      QContextMenuEvent request(QContextMenuEvent::Mouse, at,
                                                sheet.view()->viewport()->mapToGlobal(at));
                      QApplication::sendEvent(sheet.view()->viewport(), &request);
                  },
                  [&](QWidget* up) {
                      for (QAction* action : up->actions())
                          if (!action->isSeparator() && !action->isEnabled()) disabled << action->text();
                      up->close();
                  }),
              1);
    EXPECT_EQ(disabled, QStringList({"Copy", "Copy Code", "Copy All Codes", "Play...", "Export Cheats..."}));
    QStringList seen;
    sheet.activate();
    EXPECT_EQ(handleWindows([&] { QTest::keyClick(sheet->printButton(), Qt::Key_E, Qt::ControlModifier); },
                            [&](QWidget* up) {
                                auto* box = qobject_cast<QMessageBox*>(up);
                                seen << (box ? box->text() : QString::fromLatin1(up->metaObject()->className()));
                                up->close();
                            }),
              1);
    EXPECT_EQ(seen, QStringList({"This sheet has no codes to export."}));
}

QString pdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!process.waitForFinished(30000)) return {};
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

TEST(SheetCodesPdf, SavesThePagesThatPrintMakesWithoutAPrinter) {
    Sheet sheet("snsFinalFantasy3");
    QTemporaryDir folder;
    SaveDialogStep step(folder.filePath(QStringLiteral("sheet.pdf")));
    ASSERT_EQ(handleWindows([&] { QTest::keyClick(sheet->printButton(), Qt::Key_S, Qt::ControlModifier); },
                            [&](QWidget* up) {
                                if (auto* box = qobject_cast<QMessageBox*>(up))
                                    ADD_FAILURE() << box->text().toStdString();
                                if (qobject_cast<QFileDialog*>(up))
                                    step(up);
                                else
                                    up->close();
                            }),
              1);
    EXPECT_EQ(step.offered, QStringList({"PDF document (*.pdf)"}));
    EXPECT_EQ(step.proposedName, "Final Fantasy 3.pdf");
    EXPECT_EQ(filesIn(folder.path()), QStringList({"sheet.pdf"})) << "no temporary file is left";
    const QString text = pdfText(step.path);
    for (const char* expected : {"Final Fantasy 3", "Game Info:", "Game Genie Codes:"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
    const QStringList lines = sheet.view()->toPlainText().split(QLatin1Char('\n'));
    EXPECT_TRUE(text.contains(lines.value(lines.size() - 2).simplified())) << "the last paragraph is on the pages";

    // With a selection only that is saved, as Print prints only the
    // selection; saving over an existing name replaces it once confirmed,
    // and a symbolic link planted there is replaced, not followed.
    const QString planted = folder.filePath(QStringLiteral("elsewhere.txt"));
    {
        QFile other(planted);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("not to be overwritten");
    }
    ASSERT_TRUE(QFile::remove(step.path));
    ASSERT_TRUE(QFile::link(planted, step.path));
    QTextCursor selection(sheet.view()->document());
    selection.setPosition(sheet.find(QStringLiteral("Game Info:")));
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    sheet.view()->setTextCursor(selection);
    QString question;
    EXPECT_EQ(handleWindows([&] { sheet->saveAsPdfAction()->trigger(); },
                            [&](QWidget* up) {
                                if (auto* box = qobject_cast<QMessageBox*>(up)) {
                                    question = box->text();
                                    box->button(QMessageBox::Yes)->click();
                                } else {
                                    step(up);
                                }
                            }),
              2);
    EXPECT_TRUE(question.contains(QStringLiteral("already exists"))) << question.toStdString();
    EXPECT_EQ(step.startFolder, folder.path()) << "the dialog starts where the last file went";
    EXPECT_EQ(filesIn(folder.path()), QStringList({"elsewhere.txt", "sheet.pdf"}));
    EXPECT_FALSE(QFileInfo(step.path).isSymLink());
    EXPECT_EQ(pdfText(step.path), "Game Info:");
    QFile other(planted);
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "not to be overwritten");
}

#ifdef __linux__
// Takes away the right to ignore file permissions from this thread for as
// long as it lives, so that a folder without write permission refuses root
// as it refuses everybody else.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        changed_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutPermissionOverride() {
        if (changed_) syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool changed_ = false;
};
#endif

// Each command that takes the codes away says so for a while over the view's
// lower edge, without taking the focus or moving a control; a screen reader
// reads it as an alert.
TEST(SheetCodesNotice, ConfirmsCopiesAndSavesAndGoesAway) {
    Sheet sheet("nes1942");
    quorvantis::toolkit::Notice* notice = sheet->notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    auto controls = [&] {
        return std::vector<QRect>{sheet.view()->geometry(), sheet->printButton()->geometry(),
                                  sheet->closeButton()->geometry()};
    };
    const std::vector<QRect> before = controls();
    const QRect view = sheet.view()->geometry();
    auto shows = [&](const QString& text, const char* what) {
        EXPECT_TRUE(notice->isVisible()) << what;
        EXPECT_EQ(notice->text(), text) << what;
        EXPECT_TRUE(view.contains(notice->geometry())) << what;
        EXPECT_GT(notice->geometry().top(), view.center().y()) << what << ": over the lower edge";
        EXPECT_EQ(notice->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(QApplication::focusWidget(), sheet->printButton()) << what << ": the focus stays";
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notice);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::AlertMessage);
        EXPECT_EQ(accessible->text(QAccessible::Name), text);
    };

    // Copy Code, for the entry under the text cursor: the first entry.
    sheet.moveCursor(sheet.find(QStringLiteral("PASIOALE")));
    sheet->printButton()->setFocus();
    sheet->copyCodeAction()->trigger();
    shows(QStringLiteral("Copied ") + QApplication::clipboard()->text(), "Copy Code");
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("PASIOALE"))) << "the entry's codes";
    // Copy All Codes (Ctrl+Shift+C); the notice starts its time anew.
    QTest::keyClick(sheet->printButton(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    const int entries = int(QApplication::clipboard()->text().count(QLatin1Char('\n')));
    shows(QStringLiteral("Copied the codes of all %1 entries").arg(entries), "Copy All Codes");
    // Export Cheats and Save as PDF name the file written.
    QTemporaryDir folder;
    for (auto [key, file] : {std::pair{Qt::Key_E, "1942.cht"}, std::pair{Qt::Key_S, "1942.pdf"}}) {
        SaveDialogStep step(folder.filePath(QString::fromLatin1(file)));
        sheet.activate();
        sheet->printButton()->setFocus();
        ASSERT_EQ(handleWindows([&] { QTest::keyClick(sheet->printButton(), key, Qt::ControlModifier); }, step), 1);
        ASSERT_TRUE(QFile::exists(step.path)) << file;
        QTRY_VERIFY(QApplication::activeWindow() == sheet.get());
        shows(QStringLiteral("Saved %1").arg(QString::fromLatin1(file)), file);
    }
    // It goes away by itself, and nothing has moved.
    QTRY_VERIFY_WITH_TIMEOUT(!notice->isVisible(), quorvantis::toolkit::Notice::kShownFor + 2000);
    EXPECT_EQ(controls(), before);
}

// A folder the user may not write into: both commands say so in a message
// that names the file and the cause, and leave nothing behind.
TEST(SheetCodesFailure, AnUnwritableFolderGetsAMessageAndNoFile) {
    Sheet sheet("nes1942");
    QTemporaryDir scratch;
    const QString folder = scratch.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                                  QFile::ReadOther | QFile::ExeOther));
#ifdef __linux__
    WithoutPermissionOverride asAUser;
#endif
    struct Case {
        Qt::Key key;
        const char* file;
    };
    for (const Case& c : {Case{Qt::Key_S, "sheet.pdf"}, Case{Qt::Key_E, "sheet.cht"}}) {
        SaveDialogStep step(folder + QLatin1Char('/') + QString::fromLatin1(c.file));
        QString message;
        sheet.activate();
        const int windows = handleWindows([&] { QTest::keyClick(sheet->printButton(), c.key, Qt::ControlModifier); },
                                          [&](QWidget* up) {
                                              if (auto* box = qobject_cast<QMessageBox*>(up)) {
                                                  message = box->text();
                                                  // Told as a failed print is: over the window, not waited for.
                                                  EXPECT_EQ(box->objectName(), QStringLiteral("saveFailureMessage"));
                                                  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
                                                  box->close();
                                                  return;
                                              }
                                              step(up);
                                          });
        EXPECT_EQ(windows, 2) << c.file;
        EXPECT_EQ(message, QStringLiteral("Could not save \"%1\": permission denied.").arg(step.path));
        EXPECT_FALSE(sheet->notice()->isVisible()) << "a failure is no confirmation";
        EXPECT_EQ(filesIn(folder), QStringList()) << c.file;
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Replacing a file after "Replace?" keeps its permission bits; a file that
// no one may write is refused with a message naming it, as an editor does,
// and stays as it was (no write bit at all refuses root too).
TEST(SheetCodesFailure, AReplacedFileKeepsItsPermissionsAndAWriteProtectedOneIsRefused) {
    Sheet sheet("nes1942");
    QTemporaryDir folder;
    struct Case {
        QFile::Permissions permissions;
        bool refused;
    };
    const Case cases[] = {
        {QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup, false},
        {QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther, true},
    };
    for (const Case& c : cases) {
        SaveDialogStep step(folder.filePath(QStringLiteral("sheet.cht")));
        {
            QFile old(step.path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("old");
        }
        ASSERT_TRUE(QFile::setPermissions(step.path, c.permissions));
        QString question, message;
        sheet.activate();
        handleWindows([&] { QTest::keyClick(sheet->printButton(), Qt::Key_E, Qt::ControlModifier); },
                      [&](QWidget* up) {
                          auto* box = qobject_cast<QMessageBox*>(up);
                          if (!box) return step(up);
                          if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                              question = box->text();
                              yes->click();
                          } else {
                              message = box->text();
                              box->close();
                          }
                      });
        EXPECT_TRUE(question.contains(QStringLiteral("already exists"))) << question.toStdString();
        const QFile::Permissions user = QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
        EXPECT_EQ(QFile::permissions(step.path) & ~user, c.permissions);
        QFile::setPermissions(step.path, QFile::ReadOwner | QFile::WriteOwner);
        QFile now(step.path);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        if (c.refused) {
            EXPECT_EQ(message, QStringLiteral("Could not save \"%1\": permission denied.").arg(step.path));
            EXPECT_EQ(now.readAll(), "old");
        } else {
            EXPECT_EQ(message, QString());
            EXPECT_TRUE(now.readAll().startsWith("cheats = "));
        }
        EXPECT_EQ(filesIn(folder.path()), QStringList({"sheet.cht"}));
    }
}

// A full disk: the two commands again, in a process of its own that sees a
// small tmpfs filled to the brim, mounted in a mount namespace of its own so
// that the machine's mounts stay as they are. Needs root and unshare.
TEST(SheetCodesFailure, AFullDiskGetsAMessageAndNoFile) {
    const QString full = qEnvironmentVariable("QUORVANTIS_FULL_DISK");
    if (full.isEmpty()) {
        if (QProcess::execute(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "true"}) != 0)
            GTEST_SKIP() << "a mount namespace of its own needs root and unshare";
        QTemporaryDir mountPoint;
        QProcess inner;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUORVANTIS_FULL_DISK"), mountPoint.path());
        inner.setProcessEnvironment(environment);
        inner.setProcessChannelMode(QProcess::MergedChannels);
        inner.start(QStringLiteral("unshare"), {"--mount", "--propagation", "private", "sh", "-c",
                                                R"(mount -t tmpfs -o size=256k quorvantis-full "$0" || exit 3
                        exec "$1" --gtest_filter=SheetCodesFailure.AFullDiskGetsAMessageAndNoFile)",
                                                mountPoint.path(), QCoreApplication::applicationFilePath()});
        ASSERT_TRUE(inner.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(inner.readAll());
        EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
        EXPECT_EQ(filesIn(mountPoint.path()), QStringList()) << "the mount stayed in its namespace";
        return;
    }

    // Fills the file system but for `room` bytes.
    const QString filler = full + QStringLiteral("/filler");
    auto fill = [&](qint64 room) {
        QFile file(filler);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray block(4096, '\0');
        while (file.write(block) == block.size() && file.flush()) {}
        file.close();
        ASSERT_TRUE(QFile::resize(filler, QFileInfo(filler).size() - room));
    };
    struct Case {
        qint64 room;
        const char* file;
    };
    // No room at all, and room for the start of the PDF only.
    const Case cases[] = {{0, "sheet.pdf"}, {0, "sheet.cht"}, {16384, "sheet.pdf"}};
    Sheet sheet("snsFinalFantasy3");
    for (const Case& c : cases) {
        fill(c.room);
        SaveDialogStep step(full + QLatin1Char('/') + QString::fromLatin1(c.file));
        QString message;
        sheet.activate();
        const Qt::Key key = step.path.endsWith(QStringLiteral(".pdf")) ? Qt::Key_S : Qt::Key_E;
        const int windows = handleWindows([&] { QTest::keyClick(sheet->printButton(), key, Qt::ControlModifier); },
                                          [&](QWidget* up) {
                                              if (auto* box = qobject_cast<QMessageBox*>(up)) {
                                                  message = box->text();
                                                  box->close();
                                                  return;
                                              }
                                              step(up);
                                          });
        EXPECT_EQ(windows, 2) << c.file << " " << c.room;
        EXPECT_EQ(message, QStringLiteral("Could not save \"%1\": no space left on device.").arg(step.path))
            << message.toStdString();
        EXPECT_EQ(filesIn(full), QStringList({"filler"})) << c.file << " " << c.room;
    }
}

TEST(SheetCodesFileNames, AreMadeFromTheTitle) {
    using quorvantis::toolkit::fileNameFor;
    const std::pair<const char*, const char*> cases[] = {
        {"1942", "1942"},
        {"Zelda II: The Adventure of Link", "Zelda II The Adventure of Link"},
        {"AD&D: Heroes of the Lance", "AD&D Heroes of the Lance"},
        {"Who Framed Roger Rabbit?", "Who Framed Roger Rabbit"},
        {"Pro Wrestling / Tag Team", "Pro Wrestling Tag Team"},
        {"..hidden", "hidden"},
        {"?:/", "fallback"},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(fileNameFor(QString::fromLatin1(title), QStringLiteral("fallback")), QString::fromLatin1(name))
            << title;
}

}  // namespace
