// The Find window as the program wires it, driven by key events through the
// windows: Ctrl+F, typing, Down and Enter into a sheet scrolled to its code,
// the console filter, no match, Esc; and Ctrl+F in a modal sheet window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTextBlock>
#include <QWindow>
#include <string>

#include "catalogue/catalogue.h"
#include "sheets/search.h"
#include "ui/find/find_window.h"
#include "ui/main/main_window.h"
#include "ui/program.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/rich_text_view.h"
#include "window_fixture.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::ui;
using test::whileModal;

// Types text as key presses into whatever has the focus in `window`.
void type(QWindow* window, const QString& text) {
    // Each character goes through the window as its own key click, so it reaches the focused
    // widget by the normal key event route instead of being set as text.
    for (QChar c : text) QTest::keyClick(window, c.toLatin1());
}

// What a modal sheet window showed when it came up.
struct Opened {
    // The entry key of the sheet window that opened.
    std::string key;
    QString caption;
    QPoint corner;
    // The text selected in the sheet's view when it opened; the tests compare it with the block's
    // text to show the whole entry line was selected.
    QString selection;
    // The full text of the block that holds the cursor.
    QString paragraphText;
    // True only if the cursor's rectangle lies inside the viewport; it stays false if the callback
    // never runs.
    bool selectionInView = false;
};

// Each test starts from the program's main window shown at (60, 40), and ends by checking that the
// Find window went away with it.
class FindWindowTest : public test::MainWindowFixture {
protected:
    void SetUp() override { showMain(ui::startProgram(), {60, 40}); }
    // The base teardown runs first because the check that follows needs the main window already
    // gone.
    void TearDown() override {
        MainWindowFixture::TearDown();
        ASSERT_EQ(ui::findWindow(), nullptr) << "the Find window goes with the main window";
    }

    // Ctrl+F on the main window; returns the Find window, active.
    FindWindow* openFind() {
        // Ctrl+F is sent to the main window's handle, so the program's own shortcut opens Find.
        QTest::keyClick(main_->windowHandle(), Qt::Key_F, Qt::ControlModifier);
        FindWindow* find = ui::findWindow();
        EXPECT_NE(find, nullptr);
        // Waiting only when a window was found avoids using a null pointer; callers then assert it
        // is non-null.
        if (find) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(find));
        }
        return find;
    }

    // Presses `key` in the Find window, expecting a modal sheet window.
    Opened enterOpens(FindWindow* find, Qt::Key key = Qt::Key_Return) {
        Opened opened;
        // The fields are read inside the callback, while the sheet is up. The callback casts to
        // SheetWindow and asserts the result, so any other window fails the test. Elsewhere a
        // modeless sheet makes whileModal return false, so true here means a modal window came up.
        const bool modal = whileModal([&] { QTest::keyClick(find->windowHandle(), key); },
                                      [&](QWidget* window) {
                                          auto* sheet = qobject_cast<SheetWindow*>(window);
                                          ASSERT_NE(sheet, nullptr);
                                          opened.key = sheet->entryKey();
                                          opened.caption = sheet->windowTitle();
                                          opened.corner = sheet->frameGeometry().topLeft();
                                          const QTextCursor cursor = sheet->view()->textCursor();
                                          opened.selection = cursor.selectedText();
                                          opened.paragraphText = cursor.block().text();
                                          // cursorRect is in viewport coordinates, so it can be
                                          // tested directly against the viewport's own rect.
                                          opened.selectionInView =
                                              sheet->view()->viewport()->rect().contains(sheet->view()->cursorRect());
                                      });
        EXPECT_TRUE(modal);
        return opened;
    }
};

TEST_F(FindWindowTest, TypeDownEnterOpensTheCodesSheetScrolledToItsEntry) {
    FindWindow* find = openFind();
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->windowTitle(), "Find - Quorvantis");
    EXPECT_EQ(QApplication::focusWidget(), find->queryField());
    // An empty query must list nothing and leave the count label blank.
    EXPECT_EQ(find->resultsList()->model()->rowCount(), 0) << "an empty query shows nothing";
    EXPECT_TRUE(find->countLabel()->text().isEmpty());

    type(find->windowHandle(), "infinite lives");
    // QTRY_VERIFY polls, because the rows may appear only after further event processing.
    QTRY_VERIFY(find->resultsList()->model()->rowCount() > 0);
    const sheets::SearchResults& results = find->results();
    EXPECT_EQ(find->queryField()->text(), "infinite lives");
    // No title holds both words: every game listed has codes that match.
    EXPECT_EQ(find->countLabel()->text(),
              QStringLiteral("%1 codes in %2 games").arg(results.codes).arg(results.games));
    EXPECT_GT(results.games, 50u);

    // Down moves into the results, on the first; Down again to the fourth.
    QTest::keyClick(find->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), find->resultsList());
    EXPECT_EQ(find->resultsList()->currentIndex().row(), 0);
    for (int i = 0; i < 3; ++i) QTest::keyClick(find->windowHandle(), Qt::Key_Down);
    ASSERT_EQ(find->resultsList()->currentIndex().row(), 3);
    // Result indices match list rows, so row 3 is results[3].
    const sheets::SearchResult& chosen = results.results[3];
    ASSERT_EQ(chosen.kind, sheets::ResultKind::Code);
    const CatalogueEntry& entry = *chosen.sheet->entry;
    // A listed entry; AnEntryThatNoRowNamesOpensModal covers one with no list position.
    ASSERT_TRUE(entry.listPosition) << "a listed entry";

    const Opened opened = enterOpens(find);
    EXPECT_EQ(opened.key, entry.key);
    EXPECT_EQ(opened.caption.toStdString(), entry.caption());
    // The sheet opens with its top-left corner at the main window's.
    EXPECT_EQ(opened.corner, main_->frameGeometry().topLeft());
    // The entry line, whole, selected and in view.
    EXPECT_EQ(opened.selection, opened.paragraphText);
    // The line begins with the entry's number, then ".)".
    EXPECT_TRUE(opened.selection.startsWith(QStringLiteral("%1.)").arg(chosen.entry->number)))
        << opened.selection.toStdString();
    EXPECT_TRUE(opened.selection.contains(QString::fromStdString(chosen.entry->codes.front())));
    EXPECT_TRUE(opened.selectionInView);

    // Closing the sheet returns to Find, where the same result is current.
    ASSERT_TRUE(QTest::qWaitForWindowActive(find));
    EXPECT_EQ(QApplication::focusWidget(), find->resultsList());
    EXPECT_EQ(find->resultsList()->currentIndex().row(), 3);
    // Esc closes Find; Ctrl+F brings it back with the query selected.
    QTest::keyClick(find->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(find->isVisible());
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    EXPECT_EQ(openFind(), find) << "one Find window";
    // The old query comes back selected, so typing replaces it.
    EXPECT_EQ(find->queryField()->selectedText(), "infinite lives");
    EXPECT_EQ(QApplication::focusWidget(), find->queryField());
}

TEST_F(FindWindowTest, ACodeWithoutItsHyphenFindsItsEntry) {
    const sheets::Sheet* sheet = sheets::compiledSheet("snsSuperMarioWorld");
    ASSERT_NE(sheet, nullptr);
    const sheets::CodeEntry* target = nullptr;
    // This scans every item and keeps the last CodeEntry numbered 3.
    for (const sheets::SheetItem& item : sheet->data.items)
        if (const auto* e = std::get_if<sheets::CodeEntry>(&item); e && e->number == 3) target = e;
    ASSERT_NE(target, nullptr);
    // The code is lowercased and all hyphens are removed, so the search must match it despite
    // different case and a missing hyphen.
    QString code = QString::fromStdString(target->codes.front()).toLower();
    ASSERT_EQ(code.size(), 9);
    code.remove('-');

    FindWindow* find = openFind();
    ASSERT_NE(find, nullptr);
    type(find->windowHandle(), code);
    QTRY_VERIFY(find->resultsList()->model()->rowCount() > 0);
    // The first result must point to the same entry object, not just an equal one.
    ASSERT_EQ(find->results().results.front().entry, target);

    // Enter in the field opens the first result.
    const Opened opened = enterOpens(find, Qt::Key_Enter);
    EXPECT_EQ(opened.key, "snsSuperMarioWorld");
    EXPECT_TRUE(opened.selection.startsWith("3.)")) << opened.selection.toStdString();
    EXPECT_TRUE(opened.selectionInView);
}

TEST_F(FindWindowTest, ConsoleFilterNoMatchAndTheModelessRow) {
    FindWindow* find = openFind();
    ASSERT_NE(find, nullptr);
    type(find->windowHandle(), "zelda");
    QTRY_VERIFY(find->resultsList()->model()->rowCount() > 0);
    bool sawNes = false;
    // Before filtering, at least one NES game must be listed, so the later SNES-only check shows
    // the filter did something.
    for (const auto& r : find->results().results) sawNes |= r.sheet->entry->platform == Platform::NES;
    EXPECT_TRUE(sawNes);

    // Tab to the console filter; Down twice chooses SNES.
    QTest::keyClick(find->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), find->consoleFilter());
    // Two Downs in the combo land on SNES, given the combo's item order.
    QTest::keyClick(find->windowHandle(), Qt::Key_Down);
    QTest::keyClick(find->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(find->consoleFilter()->currentText(), "SNES");
    ASSERT_FALSE(find->results().results.empty());
    for (const auto& r : find->results().results) EXPECT_EQ(r.sheet->entry->platform, Platform::SNES);

    // No match says so in words and shows no rows.
    find->queryField()->setFocus();
    find->queryField()->selectAll();
    type(find->windowHandle(), "xyzzyq");
    // The message names the filtered console and puts the query in curly quotes.
    QTRY_COMPARE(find->countLabel()->text(), QStringLiteral("No SNES game or code matches \u201Cxyzzyq\u201D."));
    EXPECT_EQ(find->resultsList()->model()->rowCount(), 0);
    // With no rows, Down has nowhere to go and leaves focus in the field.
    QTest::keyClick(find->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), find->queryField()) << "Down with nothing found stays in the field";

    // The one modeless row opens its sheet modeless, from its title result.
    find->consoleFilter()->setCurrentIndex(0);
    find->queryField()->setFocus();
    find->queryField()->selectAll();
    type(find->windowHandle(), "back to the future");
    QTRY_VERIFY(find->resultsList()->model()->rowCount() > 0);
    ASSERT_EQ(find->results().results.front().kind, sheets::ResultKind::Title);
    ASSERT_EQ(find->results().results.front().sheet->entry->key, "nesBackToTheFuture");
    // Return on this title result opens no modal window, so whileModal returns false and the empty
    // callback never has anything to check.
    EXPECT_FALSE(whileModal([&] { QTest::keyClick(find->windowHandle(), Qt::Key_Return); }, [](QWidget*) {}));
    SheetWindow* sheet = openSheetWindow("nesBackToTheFuture");
    ASSERT_NE(sheet, nullptr);
    // Even a modeless sheet opens at the main window's corner.
    EXPECT_EQ(sheet->frameGeometry().topLeft(), main_->frameGeometry().topLeft());
    EXPECT_FALSE(sheet->view()->textCursor().hasSelection()) << "a title result opens the sheet at its top";
}

TEST_F(FindWindowTest, AnEntryThatNoRowNamesOpensModal) {
    const CatalogueEntry* unlisted = Catalogue::instance().entryByKey("nesSuperBowl");
    ASSERT_NE(unlisted, nullptr);
    // This entry has no list position, yet Enter on it still opens a modal sheet.
    ASSERT_FALSE(unlisted->listPosition);
    FindWindow* find = openFind();
    ASSERT_NE(find, nullptr);
    type(find->windowHandle(), "super bowl");
    QTRY_VERIFY(find->resultsList()->model()->rowCount() > 0);
    int row = -1;
    for (std::size_t i = 0; i < find->results().results.size() && row < 0; ++i)
        if (find->results().results[i].sheet->entry == unlisted) row = int(i);
    ASSERT_GE(row, 0);
    // One Down enters the list at row 0, then `row` more Downs reach the target row.
    QTest::keyClick(find->windowHandle(), Qt::Key_Down);
    for (int i = 0; i < row; ++i) QTest::keyClick(find->windowHandle(), Qt::Key_Down);
    ASSERT_EQ(find->resultsList()->currentIndex().row(), row);
    const Opened opened = enterOpens(find);
    EXPECT_EQ(opened.key, "nesSuperBowl");
    EXPECT_EQ(opened.caption.toStdString(), unlisted->caption());
    EXPECT_EQ(opened.corner, main_->frameGeometry().topLeft());
}

TEST_F(FindWindowTest, CtrlFInAModalSheetBringsUpAFindWindowThatTakesInput) {
    FindWindow* find = openFind();
    ASSERT_NE(find, nullptr);
    type(find->windowHandle(), "1942");
    QTRY_VERIFY(find->resultsList()->model()->rowCount() > 0);
    ASSERT_EQ(find->results().results.front().sheet->entry->key, "nes1942");

    QString typed;
    const bool modal = whileModal([&] { QTest::keyClick(find->windowHandle(), Qt::Key_Return); },
                                  [&](QWidget* window) {
                                      // Ctrl+F goes to the modal sheet's own window while it is
                                      // still open.
                                      QTest::keyClick(window->windowHandle(), Qt::Key_F, Qt::ControlModifier);
                                      // Find must become active even though a modal sheet is up.
                                      EXPECT_TRUE(QTest::qWaitForWindowActive(find));
                                      // The earlier query comes back selected, so the typed text
                                      // replaces it.
                                      EXPECT_EQ(find->queryField()->selectedText(), "1942");
                                      type(find->windowHandle(), "contra");
                                      // The text is read inside the callback, which shows Find
                                      // took key input while the sheet was modal.
                                      typed = find->queryField()->text();
                                  });
    ASSERT_TRUE(modal);
    EXPECT_EQ(typed, "contra");
}

}  // namespace
