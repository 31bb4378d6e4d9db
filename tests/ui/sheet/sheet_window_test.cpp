// The sheet window: layout and focus, keyboard, closing, and opening from a
// list row of frmMain, modal and modeless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalogue.h"
#include "ui/main/main_window.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/rich_text_view.h"
#include "window_fixture.h"

namespace {

using quorvantis::Catalogue;
using quorvantis::ui::MainWindow;
using quorvantis::LetterGroup;
using quorvantis::Platform;
using quorvantis::ui::SheetWindow;
using quorvantis::WindowMode;
using quorvantis::test::flushDeletes;
using quorvantis::test::whileModal;

// Dereferences what fromCaption returns without a check, so every caption passed here must be one
// fromCaption accepts; the tests use "Z", "F", "D", "#", "B" and "A".
LetterGroup group(const char* caption) { return *LetterGroup::fromCaption(caption); }

// A sheet window shown modeless, as the one modeless row shows its sheet.
SheetWindow* showSheet(const char* key) {
    // The entry is looked up by key and dereferenced, so the key must exist in the catalogue; the
    // window is built without a parent, which WindowControlsAndFocusOrder checks.
    auto* window = new SheetWindow(*Catalogue::instance().entryByKey(key));
    // With WA_DeleteOnClose a close only schedules deletion, which is why the tests follow close()
    // with flushDeletes() before expecting their QPointer to be null.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
    // void; a window that never becomes active is reported as a failure but still returned.
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    return window;
}

// A click that goes through the window system, as a user's does, so that a
// window blocked by a modal one does not get it.
void userClick(QWidget* control) {
    // The control's centre is mapped into the top-level window's coordinates, because the click is
    // delivered to that window's QWindow handle and not to the control directly.
    QWidget* window = control->window();
    // Going through the QWindow lets Qt's modality handling drop the click when a modal window
    // blocks this one, which the blocking tests rely on.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, control->mapTo(window, control->rect().center()));
}

// Only visible SheetWindow top-levels count, so a closed sheet still waiting for its deferred
// delete is left out; the tests use the size of the result to check that no sheet, or exactly one,
// is open.
std::vector<SheetWindow*> sheetWindows() {
    std::vector<SheetWindow*> found;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* sheet = qobject_cast<SheetWindow*>(w); sheet && sheet->isVisible()) found.push_back(sheet);
    }
    return found;
}

// The flags must give the close box and system menu but neither minimise nor maximise, and a
// minimum size equal to the maximum keeps the frame from being resized.
TEST(SheetWindowLayout, WindowControlsAndFocusOrder) {
    QPointer<SheetWindow> window = showSheet("nes1942");
    EXPECT_EQ(window->windowTitle(), "1942 [NES] - Quorvantis");
    EXPECT_EQ(window->parentWidget(), nullptr);
    // The window is 721 pixels wide while the view below is 723 wide, so the view overhangs the
    // client area; ViewWidthComesFromTheEntry checks this for several entries.
    EXPECT_EQ(window->size(), QSize(721, 531));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "fixed frame";
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);

    // Each control is found by object name and must sit at exactly this rectangle; the twip
    // comments give the same rectangles at 15 twips per pixel, e.g. 1215 / 15 = 81 and 7440 / 15 =
    // 496.
    struct Control {
        const char* name;
        QRect geometry;
    };
    const Control controls[] = {
        {"rtb", QRect(0, 0, 723, 489)},  // 10850 x 7335 twips
        {"cmdClose", QRect(0, 496, 81, 33)},  // 0, 7440, 1215, 495
        {"cmdPrint", QRect(320, 496, 81, 33)},  // 4800, 7440, 1215, 495
    };
    for (const Control& c : controls) {
        auto* control = window->findChild<QWidget*>(c.name);
        ASSERT_NE(control, nullptr) << c.name;
        EXPECT_EQ(control->geometry(), c.geometry) << c.name;
    }
    EXPECT_EQ(window->printButton()->text(), "Print");
    EXPECT_EQ(window->closeButton()->text(), "Close");
    // Neither button is default or auto-default; EnterAndSpacePressTheFocusedButton checks that
    // Return, Enter and Space still press whichever button has the focus.
    for (QPushButton* b : {window->printButton(), window->closeButton()}) {
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }

    // Print has the focus; Tab goes to Close, the view, and back to Print.
    EXPECT_EQ(QApplication::focusWidget(), window->printButton());
    // Four Tabs starting from Print must visit Close, the view and Print, then land on Close
    // again, showing the cycle wraps; the Backtab afterwards must step back from Close to Print.
    QWidget* const order[] = {window->closeButton(), window->view(), window->printButton(), window->closeButton()};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), window->printButton());
    // close() only schedules the delete set up by showSheet; the QPointer turns null once
    // flushDeletes has run it.
    window->close();
    flushDeletes();
    EXPECT_TRUE(window.isNull());
}

// Most entries give a view 723 pixels wide and nesLoneRanger gives 729, while the window itself
// stays 721 wide in every case.
TEST(SheetWindowLayout, ViewWidthComesFromTheEntry) {
    const std::pair<const char*, int> cases[] = {
        {"nes1942", 723}, {"nesLoneRanger", 729}, {"nesBreakTime", 723}, {"snsFinalFantasy3", 723}};
    for (const auto& [key, width] : cases) {
        QPointer<SheetWindow> window = showSheet(key);
        EXPECT_EQ(window->view()->geometry(), QRect(0, 0, width, 489)) << key;
        EXPECT_EQ(window->width(), 721) << "the view overhangs the client area";
        // Each window is closed inside the loop, and all of them are deleted by the single
        // flushDeletes after it.
        window->close();
    }
    flushDeletes();
}

// The text must start with the sheet's heading, and the scroll range must be above zero, so the
// sheet is long enough to scroll yet is shown at value 0 with nothing selected.
TEST(SheetWindowLayout, ShowsTheStoredSheetFromTheTop) {
    QPointer<SheetWindow> window = showSheet("snsFinalFantasy3");
    auto* view = window->view();
    EXPECT_TRUE(view->toPlainText().startsWith(QStringLiteral("Final Fantasy 3\n\nGame Info:\n")));
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(view->textCursor().hasSelection());
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    window->close();
    flushDeletes();
}

// Esc is tried once with the focus on Print and once on the view; after the deferred deletes have
// run, the window must still exist and be visible each time.
TEST(SheetWindowKeys, EscLeavesTheWindowOpenAndTheCloseBoxClosesIt) {
    QPointer<SheetWindow> window = showSheet("nes1942");
    for (QWidget* target : {static_cast<QWidget*>(window->printButton()), static_cast<QWidget*>(window->view())}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        flushDeletes();
        ASSERT_FALSE(window.isNull());
        EXPECT_TRUE(window->isVisible());
    }
    // The close box sends the window a close request, like Alt+F4.
    QCloseEvent request;
    // A QCloseEvent sent to the window handle is what the close box produces; it must be accepted,
    // and the null QPointer after flushDeletes shows the sheet was closed and deleted.
    QApplication::sendEvent(window->windowHandle(), &request);
    EXPECT_TRUE(request.isAccepted());
    flushDeletes();
    EXPECT_TRUE(window.isNull());
}

TEST(SheetWindowKeys, EnterAndSpacePressTheFocusedButton) {
    // Each key gets a fresh window, because pressing Close at the end of the pass deletes the one
    // before.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QPointer<SheetWindow> window = showSheet("nes1942");
        int prints = 0;
        // Every slot the window itself connected to Print's clicked signal is removed, so the key
        // press only increments prints instead of starting a real print.
        QObject::disconnect(window->printButton(), &QPushButton::clicked, window.data(), nullptr);
        QObject::connect(window->printButton(), &QPushButton::clicked, [&] { ++prints; });
        QTest::keyClick(window->printButton(), key);
        EXPECT_EQ(prints, 1) << "key " << key;
        window->closeButton()->setFocus();
        // The same key on Close must close and delete the window, and prints staying at 1 shows
        // the key did not also reach Print.
        QTest::keyClick(window->closeButton(), key);
        flushDeletes();
        EXPECT_TRUE(window.isNull()) << "key " << key;
        EXPECT_EQ(prints, 1);
    }
}

// Runs the main window with rowActivated wired to openRow, so every double-click or key activation
// of a list row in these tests goes through openRow with the main window passed as its last
// argument.
class OpenFromRowTest : public quorvantis::test::MainWindowFixture {
protected:
    void SetUp() override {
        auto* window = new MainWindow;
        // The connection's context object is the main window, so it is dropped when that window is
        // destroyed.
        QObject::connect(window, &MainWindow::rowActivated, window, [window](Platform p, LetterGroup g, int position) {
            quorvantis::ui::openRow(p, g, position, window);
        });
        showMain(window, {130, 90});
    }

    // The breadcrumb shows the current platform and group, e.g. "NES > #"; the tests read it to
    // tell whether a click on the main window got through.
    QLabel* breadcrumb() const { return main_->findChild<QLabel*>("lblQuorvantis"); }
};

// The checks that need the sheet open run in the second lambda while the sheet is modal; their
// results are stored in locals and compared after whileModal returns.
TEST_F(OpenFromRowTest, ModalSheetOpensAtTheMainWindowsCornerAndBlocksIt) {
    showList(Platform::NES, "#");
    const QRect mainFrame = main_->frameGeometry();
    QString caption;
    QPoint corner;
    bool blocked = false;
    const bool opened =
        whileModal([&] { doubleClick(Platform::NES, "#", 0); },
                   [&](QWidget* modal) {
                       caption = modal->windowTitle();
                       corner = modal->frameGeometry().topLeft();
                       // The main window takes no input meanwhile.
                       userClick(main_->button(Platform::SNES, group("Z")));
                       // A click that got through would have changed the breadcrumb to "SNES > Z",
                       // as the click after the sheet closes does; while it still reads "NES > #"
                       // the main window is blocked.
                       blocked = breadcrumb()->text() == "NES > #";
                       EXPECT_EQ(QApplication::focusWidget(), static_cast<SheetWindow*>(modal)->printButton());
                   });
    ASSERT_TRUE(opened);
    EXPECT_EQ(caption, "1942 [NES] - Quorvantis");
    // The sheet's frame corner equals the main window's frame corner, recorded before the sheet
    // opened.
    EXPECT_EQ(corner, mainFrame.topLeft());
    EXPECT_TRUE(blocked);
    // Afterwards the main window is as it was and takes input again.
    EXPECT_TRUE(sheetWindows().empty());
    // The main window's frame must be unchanged, its breadcrumb and row 0 selection kept, and the
    // same click that was blocked must now switch the breadcrumb.
    EXPECT_EQ(main_->frameGeometry(), mainFrame);
    EXPECT_EQ(breadcrumb()->text(), "NES > #");
    EXPECT_EQ(list(Platform::NES, "#")->selectedPosition(), 0);
    userClick(main_->button(Platform::SNES, group("Z")));
    EXPECT_EQ(breadcrumb()->text(), "SNES > Z");
}

// Moving the main window before opening shows that the sheet's corner is taken from the main
// window's position at the time it opens.
TEST_F(OpenFromRowTest, SheetFollowsTheMainWindowAfterItMoved) {
    showList(Platform::NES, "#");
    main_->move(311, 207);
    QPoint corner;
    ASSERT_TRUE(whileModal([&] { doubleClick(Platform::NES, "#", 1); },
                           [&](QWidget* modal) { corner = modal->frameGeometry().topLeft(); }));
    EXPECT_EQ(corner, main_->frameGeometry().topLeft());
}

// The first opening scrolls halfway and selects three lines from block 30; the second opening of
// the same row must show the same text from the top with nothing selected, so neither scroll nor
// selection carries over.
TEST_F(OpenFromRowTest, ReopeningShowsTheStoredTextFromTheTop) {
    showList(Platform::SNES, "F");
    auto* lst = list(Platform::SNES, "F");
    int row = -1;
    // Looks through the SNES F list for the row that resolves to snsFinalFantasy3; row stays -1 if
    // none does, which the ASSERT_GE below catches.
    for (int i = 0; i < lst->count(); ++i) {
        if (Catalogue::instance().resolveRow(Platform::SNES, group("F"), i)->entryKey == "snsFinalFantasy3") row = i;
    }
    ASSERT_GE(row, 0);
    QString first;
    ASSERT_TRUE(whileModal([&] { doubleClick(Platform::SNES, "F", row); },
                           [&](QWidget* modal) {
                               auto* view = static_cast<SheetWindow*>(modal)->view();
                               first = view->toPlainText();
                               // Scrolling to half the maximum gives the second opening a non-zero
                               // position it must not inherit.
                               view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum() / 2);
                               QTextCursor c(view->document()->findBlockByNumber(30));
                               c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 3);
                               view->setTextCursor(c);
                           }));
    ASSERT_TRUE(whileModal([&] { doubleClick(Platform::SNES, "F", row); },
                           [&](QWidget* modal) {
                               auto* view = static_cast<SheetWindow*>(modal)->view();
                               EXPECT_EQ(view->toPlainText(), first);
                               EXPECT_EQ(view->verticalScrollBar()->value(), 0);
                               EXPECT_FALSE(view->textCursor().hasSelection());
                           }));
}

// Rows 0 to 3 of SNES D resolve to no entry, so double-clicking them must open no modal sheet.
TEST_F(OpenFromRowTest, RowsWithoutSheetAndListsWithoutSelectionOpenNothing) {
    showList(Platform::SNES, "D");
    for (int row = 0; row < 4; ++row) {
        ASSERT_FALSE(Catalogue::instance().resolveRow(Platform::SNES, group("D"), row));
        EXPECT_FALSE(whileModal([&] { doubleClick(Platform::SNES, "D", row); }, [](QWidget*) {})) << row;
    }
    // The "#" list has its row unselected, so the double-click is given position -1 and must also
    // open nothing; afterwards no sheet is open and the main window stays active.
    showList(Platform::SNES, "#");  // one row, none selected
    EXPECT_EQ(list(Platform::SNES, "#")->selectedPosition(), -1);
    EXPECT_FALSE(whileModal([&] { doubleClick(Platform::SNES, "#", -1); }, [](QWidget*) {}));
    EXPECT_TRUE(sheetWindows().empty());
    EXPECT_EQ(QApplication::activeWindow(), main_.data());
}

// Return is sent to the main window's QWindow while the list has focus, so it travels the same
// path as a real key press.
TEST_F(OpenFromRowTest, ReturnOrEnterOnASelectedRowOpensItsSheet) {
    showList(Platform::NES, "#");
    auto* lst = list(Platform::NES, "#");
    lst->setFocus();
    QWindow* window = main_->windowHandle();
    // Nothing selected yet: Return opens nothing and selects nothing.
    EXPECT_FALSE(whileModal([&] { QTest::keyClick(window, Qt::Key_Return); }, [](QWidget*) {}));
    EXPECT_EQ(lst->selectedPosition(), -1);

    // The arrow keys select a row, and Return or Enter (keypad) opens it as a
    // double-click does; the list keeps its selection.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
        // Down moves the selection before each key, so the row to open is read back from the list
        // rather than fixed.
        QTest::keyClick(window, Qt::Key_Down);
        const int row = lst->selectedPosition();
        const auto expected = Catalogue::instance().resolveRow(Platform::NES, group("#"), row);
        ASSERT_TRUE(expected);
        QString caption;
        QPoint corner;
        // key and modifiers are copied into the capture explicitly, because structured bindings
        // cannot be captured by a lambda before C++20.
        ASSERT_TRUE(whileModal([&, key = key, modifiers = modifiers] { QTest::keyClick(window, key, modifiers); },
                               [&](QWidget* modal) {
                                   caption = modal->windowTitle();
                                   corner = modal->frameGeometry().topLeft();
                               }))
            << "row " << row;
        // The caption must be the one the catalogue gives for the entry that the selected row
        // resolves to, and the sheet must open at the main window's corner.
        EXPECT_EQ(caption.toStdString(), Catalogue::instance().entryByKey(expected->entryKey)->caption());
        EXPECT_EQ(corner, main_->frameGeometry().topLeft());
        EXPECT_EQ(lst->selectedPosition(), row);
    }
    EXPECT_EQ(breadcrumb()->text(), "NES > #");
}

// Row 0 of NES B resolves to a modeless entry, so a double-click opens a sheet without any modal
// phase and whileModal's check lambda never runs.
TEST_F(OpenFromRowTest, TheModelessSheetComesToTheFrontInsteadOfOpeningTwice) {
    showList(Platform::NES, "B");
    const auto row = Catalogue::instance().resolveRow(Platform::NES, group("B"), 0);
    ASSERT_EQ(row->mode, WindowMode::Modeless);

    EXPECT_FALSE(whileModal([&] { doubleClick(Platform::NES, "B", 0); }, [](QWidget*) {}));
    ASSERT_EQ(sheetWindows().size(), 1u);
    QPointer<SheetWindow> sheet = sheetWindows().front();
    EXPECT_EQ(sheet->entryKey(), row->entryKey);
    // The modeless sheet opens at the main window's corner as a modal one does, and no modal
    // widget is active.
    EXPECT_EQ(sheet->frameGeometry().topLeft(), main_->frameGeometry().topLeft());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The main window stays usable; the sheet keeps its state and place.
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    showList(Platform::NES, "A");
    EXPECT_EQ(breadcrumb()->text(), "NES > A");
    // A selection in block 7 and the sheet's corner are recorded and the main window is then
    // moved, so the second double-click must raise the same window with the same selection and
    // place instead of building a new one.
    QTextCursor c(sheet->view()->document()->findBlockByNumber(7));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    sheet->view()->setTextCursor(c);
    const QPoint sheetCorner = sheet->frameGeometry().topLeft();
    main_->move(400, 300);
    showList(Platform::NES, "B");
    // The list is shown again first so that row 0 of NES B is there to double-click.
    doubleClick(Platform::NES, "B", 0);
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
    ASSERT_EQ(sheetWindows().size(), 1u);
    EXPECT_EQ(sheetWindows().front(), sheet.data()) << "not rebuilt";
    EXPECT_EQ(sheet->frameGeometry().topLeft(), sheetCorner) << "not moved";
    EXPECT_EQ(sheet->view()->textCursor().selectedText(), c.selectedText());
    EXPECT_EQ(QApplication::activeWindow(), sheet.data());

    // After a Close the next double-click builds it anew at the new corner.
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    flushDeletes();
    EXPECT_TRUE(sheet.isNull());
    // After Close deleted the sheet, the next double-click builds a new one, placed at the main
    // window's moved corner and without the earlier selection.
    doubleClick(Platform::NES, "B", 0);
    ASSERT_EQ(sheetWindows().size(), 1u);
    EXPECT_EQ(sheetWindows().front()->frameGeometry().topLeft(), main_->frameGeometry().topLeft());
    EXPECT_FALSE(sheetWindows().front()->view()->textCursor().hasSelection());
}

// The modeless sheet from row 0 stays open while row 1 opens a modal sheet on top; a user click on
// the modeless sheet's Close during the modal phase must leave it open.
TEST_F(OpenFromRowTest, AModalSheetOverTheModelessOneBlocksBoth) {
    showList(Platform::NES, "B");
    doubleClick(Platform::NES, "B", 0);
    ASSERT_EQ(sheetWindows().size(), 1u);
    QPointer<SheetWindow> modeless = sheetWindows().front();
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    bool modelessBlocked = false;
    ASSERT_TRUE(whileModal([&] { doubleClick(Platform::NES, "B", 1); },
                           [&](QWidget* modal) {
                               EXPECT_NE(modal, modeless.data());
                               userClick(modeless->closeButton());
                               flushDeletes();
                               // Read after flushDeletes, so a close that had gone through would
                               // already have deleted the window and nulled the pointer.
                               modelessBlocked = !modeless.isNull() && modeless->isVisible();
                           }));
    EXPECT_TRUE(modelessBlocked);
    ASSERT_FALSE(modeless.isNull());
    // Once the modal sheet has closed, the modeless one takes input again.
    userClick(modeless->closeButton());
    // The same click made after whileModal has returned must close and delete the modeless sheet.
    flushDeletes();
    EXPECT_TRUE(modeless.isNull());
}

// Closing the main window deletes it, yet the modeless sheet survives and stays visible, so the
// sheet is not a child object of the main window.
TEST_F(OpenFromRowTest, TheModelessSheetOutlivesTheMainWindow) {
    showList(Platform::NES, "B");
    doubleClick(Platform::NES, "B", 0);
    ASSERT_EQ(sheetWindows().size(), 1u);
    QPointer<SheetWindow> sheet = sheetWindows().front();
    main_->close();
    flushDeletes();
    EXPECT_TRUE(main_.isNull());
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
}

}  // namespace
