// A fixture of the tests that open sheets from frmMain: the main window shown
// and active at a corner of the screen, and a user's ways to a sheet through
// its letter buttons and list rows.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "catalogue/catalogue.h"
#include "ui/main/main_window.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/stacked_list.h"
#include "window_test.h"

namespace quorvantis::test {

class MainWindowFixture : public ::testing::Test {
protected:
    // Makes `window` the main window, shown with its frame's corner at
    // `corner`, and waits until it is active.
    void showMain(ui::MainWindow* window, QPoint corner) {
        main_ = window;
        main_->show();
        main_->move(corner);
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    }
    // Closes the sheet windows, then the main window, which deletes itself.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ui::SheetWindow*>(w)) w->close();
        if (main_) main_->close();
        flushDeletes();
    }

    toolkit::StackedList* list(Platform p, const char* caption) const {
        return main_->list(p, *LetterGroup::fromCaption(caption));
    }
    // Clicks the letter button that shows that list.
    void showList(Platform p, const char* caption) {
        QTest::mouseClick(main_->button(p, *LetterGroup::fromCaption(caption)), Qt::LeftButton);
    }
    // Double-clicks row `row` of a list (which selects it), or below the
    // rows when `row` is -1.
    void doubleClick(Platform p, const char* caption, int row) {
        toolkit::StackedList* lst = list(p, caption);
        const QPoint at =
            row >= 0 ? lst->visualRect(lst->rowIndex(row)).center() : QPoint(40, lst->viewport()->height() - 10);
        QTest::mouseDClick(lst->viewport(), Qt::LeftButton, {}, at);
    }

    QPointer<ui::MainWindow> main_;
};

}  // namespace quorvantis::test
