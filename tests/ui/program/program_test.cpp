// The program's own wiring: startProgram() shows frmMain, and its menus and
// list rows open their windows through the connections it makes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <string>

#include "catalogue/catalogue.h"
#include "ui/main/main_window.h"
#include "ui/program.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/controls.h"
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

// What a modal window showed while it was open.
struct ModalSeen {
    bool opened = false;
    QString name, caption;
    QPoint corner;
    QString focus;  // object name of the focused control
};

// Runs `trigger`, which should open a modal window and return only when it
// has closed, and tells what the modal window showed.
ModalSeen whileModal(const std::function<void()>& trigger) {
    ModalSeen seen;
    seen.opened = whileModal(trigger, [&](QWidget* modal) {
        seen.name = modal->objectName();
        seen.caption = modal->windowTitle();
        seen.corner = modal->frameGeometry().topLeft();
        if (QWidget* focus = QApplication::focusWidget()) seen.focus = focus->objectName();
    });
    return seen;
}

class ProgramTest : public quorvantis::test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindow* started = quorvantis::ui::startProgram();
        ASSERT_NE(started, nullptr);
        showMain(started, {110, 70});
    }
    void TearDown() override {
        MainWindowFixture::TearDown();
        EXPECT_TRUE(main_.isNull());  // the main window deletes itself when it closes
    }

    void doubleClickRow(Platform p, const char* caption, int row) {
        showList(p, caption);
        doubleClick(p, caption, row);
    }
};

TEST_F(ProgramTest, StartsWithTheMainWindowShownAndNothingElse) {
    EXPECT_TRUE(main_->isVisible());
    EXPECT_EQ(main_->windowTitle(), "Quorvantis");
    EXPECT_EQ(QApplication::applicationName(), "Quorvantis");
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    EXPECT_TRUE(main_->testAttribute(Qt::WA_DeleteOnClose));
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) shown += w->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // On the first control that can be seen, not in a list behind the logo.
    EXPECT_EQ(QApplication::focusWidget(), main_->button(Platform::NES, LetterGroup(0)));
}

TEST_F(ProgramTest, EachStuffItemOpensItsWindowModally) {
    struct Case {
        const char* item;
        const char* window;
        const char* caption;
        const char* focus;
    };
    for (const Case c : {Case{"mnuStuffNES", "frmNESSpecs", "NES Specs", "Text1"},
                         {"mnuStuffSNES", "frmSNESSPecs", "SNES Specs", "Text1"},
                         {"mnuStuffAbout", "frmAbout", "About Quorvantis", "cmdClose"}}) {
        SCOPED_TRACE(c.item);
        auto* action = main_->findChild<QAction*>(QString::fromLatin1(c.item));
        ASSERT_NE(action, nullptr);
        const ModalSeen seen = whileModal([&] { action->trigger(); });
        EXPECT_TRUE(seen.opened);
        EXPECT_EQ(seen.name, c.window);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.focus, c.focus);
        // Closed and gone; the main window is as it was.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(main_->findChild<QWidget*>(QString::fromLatin1(c.window)), nullptr);
        ASSERT_FALSE(main_.isNull());
        EXPECT_TRUE(main_->isVisible());
    }
}

TEST_F(ProgramTest, ADoubleClickedRowOpensItsSheetAtTheMainWindowsCorner) {
    const QPoint corner = main_->frameGeometry().topLeft();
    const ModalSeen seen = whileModal([&] { doubleClickRow(Platform::NES, "#", 0); });
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(seen.name, "SheetWindow");
    EXPECT_EQ(seen.caption, "1942 [NES] - Quorvantis");
    EXPECT_EQ(seen.corner, corner);
    EXPECT_EQ(seen.focus, "cmdPrint");

    const ModalSeen snes = whileModal([&] { doubleClickRow(Platform::SNES, "Z", 0); });
    EXPECT_TRUE(snes.opened);
    const auto row = Catalogue::instance().resolveRow(Platform::SNES, *LetterGroup::fromCaption("Z"), 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(snes.caption.toStdString(), Catalogue::instance().entryByKey(row->entryKey)->caption());
}

TEST_F(ProgramTest, TheModelessRowOpensItsSheetWithoutBlockingAndRowsWithoutASheetOpenNothing) {
    const auto row = Catalogue::instance().resolveRow(Platform::NES, *LetterGroup::fromCaption("B"), 0);
    ASSERT_TRUE(row && row->mode == WindowMode::Modeless);
    const ModalSeen seen = whileModal([&] { doubleClickRow(Platform::NES, "B", 0); });
    EXPECT_FALSE(seen.opened);
    SheetWindow* sheet = quorvantis::ui::openSheetWindow(row->entryKey);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->frameGeometry().topLeft(), main_->frameGeometry().topLeft());
    sheet->close();
    flushDeletes();

    // SNES "D" begins with rows that name no sheet.
    ASSERT_FALSE(Catalogue::instance().resolveRow(Platform::SNES, *LetterGroup::fromCaption("D"), 0));
    EXPECT_FALSE(whileModal([&] { doubleClickRow(Platform::SNES, "D", 0); }).opened);
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(qobject_cast<SheetWindow*>(w) && w->isVisible());
}

}  // namespace
