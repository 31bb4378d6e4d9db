// frmMain: layout, stacking, letter buttons and breadcrumb, focus order,
// lists, menus and their hooks, closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "catalogue/catalogue.h"
#include "ui/main/main_window.h"
#include "ui/toolkit/artwork.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/stacked_list.h"
#include "window_test.h"

namespace {

using quorvantis::Catalogue;
using quorvantis::ui::MainWindow;
using quorvantis::LetterGroup;
using quorvantis::Platform;
using quorvantis::test::flushDeletes;
using quorvantis::toolkit::StackedList;

// Captions in LetterGroup order: index 0 is "#" and 1 to 26 are the letters, so kCaptions[17] is
// "Q" and kCaptions[26] is "Z". The tests use the same index for the button caption, the name
// suffix and LetterGroup(n).
constexpr const char* kCaptions[] = {"#", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                     "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

// Order 0 becomes "1Num" instead of "#", and every other order uses its caption. For example,
// order 0 gives "1Num" and order 2 gives "B".
QString suffix(int order) { return order == 0 ? QStringLiteral("1Num") : QString::fromLatin1(kCaptions[order]); }
// NES lists take the prefix "lst" and every other platform takes "lst_snes". For example, (SNES,
// 0) gives "lst_snes1Num" and (NES, 17) gives "lstQ".
QString listName(Platform p, int order) {
    return (p == Platform::NES ? QStringLiteral("lst") : QStringLiteral("lst_snes")) + suffix(order);
}
// Follows the same scheme as listName with "cmd" prefixes, so (NES, 26) gives "cmdZ" and (SNES, 0)
// gives "cmd_snes1Num".
QString buttonName(Platform p, int order) {
    return (p == Platform::NES ? QStringLiteral("cmd") : QStringLiteral("cmd_snes")) + suffix(order);
}

// The test asserts that every list and Picture2 share this rectangle. rectangleStack uses it to
// pick out the controls that compete for the list area.
const QRect kListRect(219, 24, 504, 485);

class MainWindowTest : public quorvantis::test::WindowTest<MainWindow> {
protected:
    // The base setup runs first because window_ is read immediately afterwards. client_ is the
    // parent that every helper below searches.
    void SetUp() override {
        WindowTest::SetUp();
        client_ = window_->clientArea();
    }

    // Searches only the client area's direct children, so a widget nested inside a control is
    // never returned. A missing name records a non-fatal failure with the name and returns
    // nullptr, so tests that must stop in that case add their own ASSERT.
    template <typename T = QWidget>
    T* control(const QString& name) const {
        auto* found = client_->findChild<T*>(name, Qt::FindDirectChildrenOnly);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // The control of the client area that is seen at `point`.
    QWidget* frontAt(QPoint point) const {
        // childAt returns the deepest widget at the point, such as a list's viewport. The loop
        // climbs until the parent is client_, which yields the control itself, or nullptr if
        // nothing lies there.
        QWidget* w = client_->childAt(point);
        while (w && w->parentWidget() != client_) w = w->parentWidget();
        return w;
    }
    // Names of the list rectangle's controls, back to front.
    std::vector<QString> rectangleStack() const {
        // Qt keeps siblings in children() in stacking order, and raise() moves a widget to the
        // end. Reading the list in order therefore gives back-to-front, and the last entry is the
        // one painted on top.
        std::vector<QString> names;
        for (QObject* child : client_->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            // Only the 54 lists and the two pictures meet kListRect, giving 56 names. The buttons
            // end at x 216, the side labels end at x 216, and the band ends at y 19, while the
            // rectangle starts at x 219 and y 24.
            if (w && w->geometry().intersects(kListRect)) names.push_back(w->objectName());
        }
        return names;
    }
    // Clicking a button also moves the keyboard focus to it, which later tests rely on when they
    // check focused().
    void click(const QString& buttonName) { QTest::mouseClick(control(buttonName), Qt::LeftButton); }
    // Returns the application-wide focus widget, which is nullptr when nothing holds the focus.
    // The walk helper checks for that case.
    QWidget* focused() const { return QApplication::focusWidget(); }

    // Set in SetUp and owned by the window, not by the fixture.
    QWidget* client_ = nullptr;
};

TEST_F(MainWindowTest, WindowIsFixedWithMinimizeButNoMaximize) {
    EXPECT_EQ(window_->windowTitle(), "Quorvantis");
    EXPECT_EQ(window_->objectName(), "frmMain");
    EXPECT_EQ(client_->size(), QSize(721, 512));
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    // Equal minimum and maximum sizes make the window unresizable, so the resize below must leave
    // the size unchanged.
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
    const QSize before = window_->size();
    window_->resize(before + QSize(50, 50));
    EXPECT_EQ(window_->size(), before);
    auto* bar = window_->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // QRect::bottom() is top + height - 1, so adding 1 gives the first row beneath the bar. That
    // row must be the client area's top.
    EXPECT_EQ(bar->geometry().bottom() + 1, client_->geometry().top());  // the menu bar is not client area
    EXPECT_EQ(bar->height(), 19);  // 285 twips: with it the window is as high as a sheet window's 531 pixels
    // The height is the client's 512 plus the bar's 19. The width equals the client's 721.
    EXPECT_EQ(window_->size(), QSize(721, 531));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

TEST_F(MainWindowTest, LabelsAndPicturesLieAtTheirPlaces) {
    struct Case {
        const char* name;
        QRect rect;
    };
    // Each case is copied from the initializer list. Picture2 is checked against the shared list
    // rectangle.
    for (const Case c : {Case{"lblQuorvantis", {0, 0, 721, 20}},
                         {"Label2", {0, 24, 217, 17}},
                         {"Label3", {0, 128, 217, 17}},
                         {"Picture1", {320, 120, 321, 264}},
                         {"Picture2", kListRect}}) {
        EXPECT_EQ(control(QString::fromLatin1(c.name))->geometry(), c.rect) << c.name;
    }
}

TEST_F(MainWindowTest, EveryLetterButtonLiesOnItsGridAndOverlapsItsNeighbourByOnePixel) {
    for (Platform p : quorvantis::kPlatforms) {
        // Each grid is 9 columns by 3 rows. The SNES grid starts 104 pixels below the NES grid,
        // leaving room for Label3 at y 128.
        const int gridTop = p == Platform::NES ? 40 : 144;
        for (int n = 0; n < 27; ++n) {
            auto* button = control<QPushButton>(buttonName(p, n));
            // The step is 24 and the size is 25, so neighbours share one pixel. For example, n =
            // 10 (J) gives x = 24 * (10 % 9) = 24 and y = gridTop + 24 * (10 / 9) = gridTop + 24.
            const QRect expected(24 * (n % 9), gridTop + 24 * (n / 9), 25, 25);
            EXPECT_EQ(button->geometry(), expected) << buttonName(p, n).toStdString();
            EXPECT_EQ(button->text(), kCaptions[n]);
            EXPECT_EQ(button->font().family(), "Verdana");
            EXPECT_DOUBLE_EQ(button->font().pointSizeF(), 8.25);
            // The window's button accessor must return the very same widget that was found by
            // name.
            EXPECT_EQ(window_->button(p, LetterGroup(n)), button);
        }
    }
    // Corners of the grids, and the overlap with the headings.
    EXPECT_EQ(control("cmd1Num")->geometry().topLeft(), QPoint(0, 40));
    // "Z" is n = 26, which lies in column 8 and row 2. That gives left 192 and top 88, so with
    // size 25 the bottom-right corner is (216, 112).
    EXPECT_EQ(control("cmdZ")->geometry().bottomRight(), QPoint(216, 112));
    EXPECT_EQ(control("cmd_snes1Num")->geometry().topLeft(), QPoint(0, 144));
    EXPECT_EQ(control("cmd_snesZ")->geometry().bottomRight(), QPoint(216, 216));
    // "#" spans x 0 to 24 and "A" starts at 24, which is the one-pixel overlap.
    EXPECT_EQ(control("cmdA")->geometry().left(), control("cmd1Num")->geometry().right());
    EXPECT_EQ(control("cmdI")->geometry().top(), control("cmd1Num")->geometry().bottom());
    // Label2 spans y 24 to 40, so its last row is the first row of the NES grid.
    EXPECT_EQ(control("Label2")->geometry().bottom(), control("cmd1Num")->geometry().top());
    EXPECT_EQ(control("Label3")->geometry().bottom(), control("cmd_snes1Num")->geometry().top());
}

TEST_F(MainWindowTest, TextsFontsAndColours) {
    auto* band = control<QLabel>("lblQuorvantis");
    EXPECT_EQ(band->text(), "Quorvantis");
    EXPECT_EQ(band->font().family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(band->font().pointSizeF(), 12);
    EXPECT_TRUE(band->font().bold());
    EXPECT_TRUE(band->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(band->autoFillBackground());
    EXPECT_EQ(band->palette().color(QPalette::Window), QColor(128, 128, 128));
    // The band's text colour is taken from the application palette's button-text colour, not from
    // a fixed value.
    EXPECT_EQ(band->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::ButtonText));
    // Grabbing renders the label, so grey at (2, 2) shows that the auto-filled background is
    // actually painted.
    EXPECT_EQ(band->grab().toImage().pixelColor(2, 2), QColor(128, 128, 128));

    struct Case {
        const char* name;
        const char* text;
    };
    for (const Case c :
         {Case{"Label2", "Nintendo Entertainment System"}, {"Label3", "Super Nintendo Entertainment System"}}) {
        auto* label = control<QLabel>(QString::fromLatin1(c.name));
        EXPECT_EQ(label->text(), c.text);
        EXPECT_TRUE(label->alignment().testFlag(Qt::AlignHCenter));
        EXPECT_EQ(label->font().family(), "MS Sans Serif");
        EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 8.25);
        EXPECT_FALSE(label->font().bold());
    }
    auto* lstA = control("lstA");
    EXPECT_EQ(lstA->font().family(), "Verdana");
    EXPECT_DOUBLE_EQ(lstA->font().pointSizeF(), 8.25);
}

TEST_F(MainWindowTest, PicturesShowTheLogoOnTheBlackPanel) {
    auto* picture1 = control<QLabel>("Picture1");
    // The grab is compared with the toolkit's logo at four points, so any shift or scaling of the
    // picture fails the test.
    const QImage logo = quorvantis::toolkit::logoPicture().toImage();
    const QImage shot = picture1->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(321, 264));
    for (QPoint p : {QPoint(0, 0), QPoint(160, 120), QPoint(100, 200), QPoint(320, 245)})
        EXPECT_EQ(shot.pixelColor(p), logo.pixelColor(p)) << p.x() << "," << p.y();
    // In the middle column, rows 246 to 263 must be black, so the label's last 18 rows show the
    // black panel rather than logo pixels.
    for (int y = 246; y < 264; ++y) EXPECT_EQ(shot.pixelColor(160, y), QColor(Qt::black)) << y;
    EXPECT_EQ(picture1->frameWidth(), 0);

    auto* picture2 = control<QLabel>("Picture2");
    // Picture2 has a 2-pixel frame and no pixmap, so the black at (20, 20) comes from its fill
    // alone.
    EXPECT_EQ(picture2->frameWidth(), 2);
    EXPECT_TRUE(picture2->pixmap().isNull());
    EXPECT_EQ(picture2->grab().toImage().pixelColor(20, 20), QColor(Qt::black));
}

TEST_F(MainWindowTest, ListsAreFilledInStoredOrderWithNothingSelected) {
    const Catalogue& catalogue = Catalogue::instance();
    for (Platform p : quorvantis::kPlatforms) {
        for (int n = 0; n < 27; ++n) {
            auto* list = control<StackedList>(listName(p, n));
            // control() only records a failure, so ASSERT stops this test before a missing list is
            // used.
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(window_->list(p, LetterGroup(n)), list);
            EXPECT_EQ(list->geometry(), kListRect);
            // Both the current row and the selected position use -1 to mean that no row is chosen.
            EXPECT_EQ(list->currentRow(), -1);
            EXPECT_EQ(list->selectedPosition(), -1);
            // List texts must match the catalogue's rows index by index, so the list neither sorts
            // nor filters them.
            const auto rows = catalogue.rowsOf(p, LetterGroup(n));
            ASSERT_EQ(list->count(), int(rows.size())) << listName(p, n).toStdString();
            for (int i = 0; i < list->count(); ++i)
                EXPECT_EQ(list->itemText(i).toStdString(), std::string(rows[i].listText));
        }
    }
    auto* nesNum = control<StackedList>("lst1Num");
    const QStringList expected{"1942", "1943", "3D Battles of Worldrunner, The", "720 Degrees", "8 Eyes"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(nesNum->itemText(i), expected[i]);
    auto* nesG = control<StackedList>("lstG");
    bool trailingSpaceKept = false;
    // The item "G.I. Joe " with its trailing space must appear as it is, so texts are not trimmed
    // when loaded.
    for (int i = 0; i < nesG->count(); ++i) trailingSpaceKept |= nesG->itemText(i) == QStringLiteral("G.I. Joe ");
    EXPECT_TRUE(trailingSpaceKept);
    EXPECT_EQ(control<StackedList>("lst_snes1Num")->itemText(0), "7th Saga, The");
    EXPECT_EQ(control<StackedList>("lst_snesS")->count(), 61);
}

TEST_F(MainWindowTest, AtStartTheLogoIsInFrontAndTheFocusOnTheFirstControlThatCanBeSeen) {
    const std::vector<QString> stack = rectangleStack();
    // The 56 entries are 27 lists per platform plus the two pictures.
    ASSERT_EQ(stack.size(), 56u);
    // The last entry is the front, so Picture1 lies on top and Picture2 directly behind it, with
    // every list below both.
    EXPECT_EQ(stack[55], "Picture1");
    EXPECT_EQ(stack[54], "Picture2");
    EXPECT_EQ(frontAt(kListRect.center())->objectName(), "Picture1");
    // The point (230, 40) lies in the list rectangle but left of Picture1, which starts at x 320,
    // so Picture2 is what shows there.
    EXPECT_EQ(frontAt(QPoint(230, 40))->objectName(), "Picture2");
    EXPECT_EQ(frontAt(QPoint(700, 500))->objectName(), "Picture2");
    EXPECT_EQ(control<QLabel>("lblQuorvantis")->text(), "Quorvantis");

    // The first control of the focus order that can be seen, with the mark
    // of the keyboard's focus; no hidden list takes the focus.
    ASSERT_EQ(focused(), control("cmd1Num"));
    // This attribute makes the focus mark drawn as though the focus had come from the keyboard.
    EXPECT_TRUE(window_->testAttribute(Qt::WA_KeyboardFocusChange));
    for (Platform p : quorvantis::kPlatforms)
        for (int n = 0; n < 27; ++n)
            EXPECT_EQ(control(listName(p, n))->focusPolicy(), Qt::NoFocus) << listName(p, n).toStdString();

    // Keys at start open nothing and select nothing unseen.
    int opened = 0;
    // The counting lambda ignores the signal's arguments. Any activation counts.
    QObject::connect(window_, &MainWindow::rowActivated, [&] { ++opened; });
    // These keys go to the window while a button holds the focus. None may activate a row or
    // change what is in front.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Down, Qt::Key_Return})
        QTest::keyClick(window_->windowHandle(), key);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(frontAt(kListRect.center())->objectName(), "Picture1");
    // Clicking a letter button brings its list to the front without selecting a row, and it gives
    // that list a focus policy.
    click("cmd_snes1Num");
    auto* shown = control<StackedList>("lst_snes1Num");
    EXPECT_EQ(frontAt(kListRect.center()), shown);
    EXPECT_EQ(shown->selectedPosition(), -1);
    EXPECT_NE(shown->focusPolicy(), Qt::NoFocus);
}

TEST_F(MainWindowTest, EachLetterButtonBringsItsListToTheFrontAndWritesTheBreadcrumb) {
    auto* band = control<QLabel>("lblQuorvantis");
    for (Platform p : quorvantis::kPlatforms) {
        for (int n = 0; n < 27; ++n) {
            // Order 17 is "Q". For NES, the expected band text is the bare caption "Q". Every
            // other case expects the platform prefix followed by the caption, such as "SNES > #".
            const QString expected = (p == Platform::NES && n == 17)
                                         ? QStringLiteral("Q")
                                         : (p == Platform::NES ? QStringLiteral("NES > ") : QStringLiteral("SNES > ")) +
                                               QString::fromLatin1(kCaptions[n]);
            click(buttonName(p, n));
            EXPECT_EQ(band->text(), expected) << buttonName(p, n).toStdString();
            // The list must be both painted in front at the centre point and last in the stacking
            // order.
            EXPECT_EQ(frontAt(kListRect.center())->objectName(), listName(p, n));
            EXPECT_EQ(rectangleStack().back(), listName(p, n));
            // The focus stays on the clicked button, not on the list it brought forward.
            EXPECT_EQ(focused(), control(buttonName(p, n)));
        }
    }
    // Spot checks with the texts written out.
    for (auto [button, text] : {std::pair{"cmdQ", "Q"},
                                {"cmd_snesQ", "SNES > Q"},
                                {"cmd1Num", "NES > #"},
                                {"cmd_snes1Num", "SNES > #"},
                                {"cmdZ", "NES > Z"}}) {
        click(QString::fromLatin1(button));
        EXPECT_EQ(band->text(), text);
    }
}

TEST_F(MainWindowTest, ClicksMoveOneListToTheFrontAndTheOthersKeepTheirOrder) {
    // Starts from the stacking at start, with the two pictures last.
    std::vector<QString> expected = rectangleStack();
    for (const char* name : {"cmdB", "cmd_snesB", "cmdM", "cmdB", "cmdB", "cmd_snesZ", "cmd1Num"}) {
        const QString button = QString::fromLatin1(name);
        // Replacing "cmd" with "lst" also maps "cmd_snes" prefixes to "lst_snes", so "cmd_snesB"
        // gives "lst_snesB".
        const QString list = QString(button).replace(QStringLiteral("cmd"), QStringLiteral("lst"));
        click(button);
        // The model moves the clicked list to the end and keeps the rest in order. A repeated
        // click such as the second "cmdB" leaves the order as it was.
        expected.erase(std::find(expected.begin(), expected.end(), list));
        expected.push_back(list);
        EXPECT_EQ(rectangleStack(), expected) << name;
    }
    // The pictures stay behind the lists that were shown; nothing brings them back.
    const std::vector<QString> front(expected.end() - 7, expected.end());
    EXPECT_EQ(front,
              std::vector<QString>({"Picture2", "Picture1", "lst_snesB", "lstM", "lstB", "lst_snesZ", "lst1Num"}));
}

TEST_F(MainWindowTest, AListKeepsItsSelectionAndScrollPositionWhileHidden) {
    auto* nesB = control<StackedList>("lstB");
    auto* snesB = control<StackedList>("lst_snesB");
    click("cmdB");
    // The list must hold more rows than fit in the viewport for the scroll value to exceed 0,
    // which the ASSERT requires.
    nesB->scrollToBottom();
    const int scrolled = nesB->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    const int row = nesB->count() - 2;
    // The click point is the centre of the row's visual rectangle, which is in viewport
    // coordinates, so it hits that row at the current scroll position.
    QTest::mouseClick(nesB->viewport(), Qt::LeftButton, {}, nesB->visualRect(nesB->rowIndex(row)).center());
    ASSERT_EQ(nesB->selectedPosition(), row);

    click("cmd_snesB");
    EXPECT_EQ(frontAt(kListRect.center()), snesB);
    QTest::mouseClick(snesB->viewport(), Qt::LeftButton, {}, snesB->visualRect(snesB->rowIndex(1)).center());
    EXPECT_EQ(snesB->selectedPosition(), 1);
    // Selecting in the SNES B list leaves the hidden NES B list's selection as it was.
    EXPECT_EQ(nesB->selectedPosition(), row);

    click("cmdB");
    EXPECT_EQ(frontAt(kListRect.center()), nesB);
    EXPECT_EQ(nesB->selectedPosition(), row);
    // The scroll value must come back exactly, so hiding a list neither resets nor re-scrolls it.
    EXPECT_EQ(nesB->verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(snesB->selectedPosition(), 1);
}

TEST_F(MainWindowTest, TabVisitsTheControlsThatCanBeSeenInTheFixedOrderAndWrapsAround) {
    // Focus indexes 0 to 112; labels and pictures hold an index but take no
    // focus, and a list takes it only while it is in front.
    const QStringList order{
        "lst_snes1Num", "lst_snesA", "lst_snesC", "lst_snesD", "lst_snesE",    "lst_snesF",     "lst_snesG",
        "lst_snesH",    "lst_snesI", "lst_snesJ", "lst_snesK", "lst_snesL",    "lst_snesM",     "lst_snesN",
        "lst_snesO",    "lst_snesP", "lst_snesQ", "lst_snesR", "lst_snesS",    "lst_snesT",     "lst_snesU",
        "lst_snesV",    "lst_snesW", "lst_snesX", "lst_snesY", "lst_snesZ",    "lst_snesB",     "cmd1Num",
        "cmdA",         "cmdB",      "cmdC",      "cmdD",      "cmdE",         "cmdF",          "cmdG",
        "cmdH",         "cmdI",      "cmdJ",      "cmdK",      "cmdL",         "cmdM",          "cmdN",
        "cmdO",         "cmdP",      "cmdQ",      "cmdR",      "cmdS",         "cmdT",          "cmdU",
        "cmdV",         "cmdW",      "cmdX",      "cmdY",      "cmdZ",         "lblQuorvantis", "cmd_snesZ",
        "cmd_snesY",    "cmd_snesX", "cmd_snesW", "cmd_snesV", "cmd_snesU",    "cmd_snesT",     "cmd_snesS",
        "cmd_snesR",    "cmd_snesQ", "cmd_snesP", "cmd_snesO", "cmd_snesN",    "cmd_snesM",     "cmd_snesL",
        "cmd_snesK",    "cmd_snesJ", "cmd_snesI", "cmd_snesH", "cmd_snesG",    "cmd_snesF",     "cmd_snesE",
        "cmd_snesD",    "cmd_snesC", "cmd_snesB", "cmd_snesA", "cmd_snes1Num", "Label2",        "Label3",
        "lstA",         "lst1Num",   "lstC",      "lstZ",      "lstY",         "lstX",          "lstW",
        "lstV",         "lstU",      "lstT",      "lstS",      "lstR",         "lstQ",          "lstP",
        "lstO",         "lstN",      "lstM",      "lstD",      "lstL",         "lstK",          "lstJ",
        "lstI",         "lstH",      "lstG",      "lstF",      "lstE",         "lstB",          "Picture1",
        "Picture2"};
    // The 113 names cover focus indexes 0 to 112, one per control.
    ASSERT_EQ(order.size(), 113);
    // The decision is made by name: names starting with "lbl", "Label" or "Picture" never take the
    // focus.
    auto takesFocus = [](const QString& name) {
        return !name.startsWith(QStringLiteral("lbl")) && !name.startsWith(QStringLiteral("Label")) &&
               !name.startsWith(QStringLiteral("Picture"));
    };
    // The stops Tab makes with `front` (empty: the logo) in front.
    auto stops = [&](const QString& front) {
        // Keeps every button in its order position and, of the lists, only `front`. With an empty
        // `front`, no list is kept.
        QStringList expected;
        for (const QString& name : order)
            if (takesFocus(name) && (!name.startsWith(QStringLiteral("lst")) || name == front)) expected << name;
        return expected;
    };
    auto walk = [&](const QStringList& expected, const char* state) {
        // Tabbing starts from wherever the focus is now. If the focused control is not an expected
        // stop, the walk fails at once.
        const int start = int(expected.indexOf(focused() ? focused()->objectName() : QString()));
        ASSERT_GE(start, 0) << state;
        for (int i = 1; i <= expected.size(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Tab);
            ASSERT_NE(focused(), nullptr);
            // The modulo wraps the index, so after expected.size() Tabs the focus must be back on
            // its start.
            EXPECT_EQ(focused()->objectName(), expected[(start + i) % expected.size()])
                << state << ": after " << i << " tabs";
        }
        for (int i = 1; i <= expected.size(); ++i) {
            QTest::keyClick(focused(), Qt::Key_Backtab);
            ASSERT_NE(focused(), nullptr);
            // In C++, % keeps the sign of the left operand, so the size is added before a second
            // %. For example, start 0, i 1 and size 54 gives -1 % 54 = -1, then 53, which is the
            // last stop.
            EXPECT_EQ(focused()->objectName(), expected[((start - i) % expected.size() + expected.size()) %
                                                        expected.size()])
                << state << ": after " << i << " back tabs";
        }
    };
    for (const QString& name : order) {
        if (!takesFocus(name)) {
            // Every control that cannot take the focus must have NoFocus, not merely be skipped by
            // Tab.
            EXPECT_EQ(control(name)->focusPolicy(), Qt::NoFocus) << name.toStdString();
        }
    }

    // At start: the 54 letter buttons, from NES "#".
    ASSERT_EQ(stops({}).size(), 54);
    EXPECT_EQ(focused()->objectName(), "cmd1Num");
    walk(stops({}), "logo");
    // The list in front joins at its own place; the one before it leaves.
    for (const char* letter : {"cmd_snesB", "cmdB", "cmd_snes1Num", "cmdQ"}) {
        const QString button = QString::fromLatin1(letter);
        click(button);
        const QString list = QString(button).replace(QStringLiteral("cmd"), QStringLiteral("lst"));
        // The 55 stops are the 54 buttons plus the list in front. The list shown before it is no
        // longer a stop.
        ASSERT_EQ(stops(list).size(), 55);
        walk(stops(list), letter);
    }
    // From NES "Q", Shift+Tab from the first button reaches the NES list,
    // which is last in the order.
    control("cmd1Num")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Backtab);
    // Every entry before "cmd1Num" is an SNES list, and all of them are hidden once NES Q is
    // shown. The search therefore wraps to the end and passes the pictures and hidden NES lists
    // until it reaches "lstQ".
    EXPECT_EQ(focused()->objectName(), "lstQ");
}

TEST_F(MainWindowTest, MenusHaveTheirItemsWithoutAccessKeysAndOnlyFindOpenRomYourGamesAndExitHaveShortcuts) {
    auto* bar = window_->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> menus = bar->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "File");
    EXPECT_EQ(menus[0]->menu()->objectName(), "mnuFile");
    EXPECT_EQ(menus[1]->text(), "Stuff");
    EXPECT_EQ(menus[1]->menu()->objectName(), "mnuStuff");

    using Item = std::tuple<QString, QString, bool>;  // name, text, separator
    const std::vector<std::vector<Item>> expected{
        {{"mnuFileFind", "Find...", false},
         {"mnuFileOpenRom", "Open ROM...", false},
         {"mnuFileYourGames", "Your Games...", false},
         {"mnuFileSpace", "", true},
         {"mnuFileExit", "Exit", false}},
        {{"mnuStuffNES", "NES Specs", false},
         {"mnuStuffSNES", "SNES Specs", false},
         {"mnuStuffSpace", "", true},
         {"mnuStuffAbout", "About", false}}};
    for (int m = 0; m < 2; ++m) {
        const QList<QAction*> items = menus[m]->menu()->actions();
        ASSERT_EQ(items.size(), int(expected[m].size()));
        for (int i = 0; i < items.size(); ++i) {
            const auto& [name, text, separator] = expected[m][i];
            EXPECT_EQ(items[i]->objectName(), name);
            EXPECT_EQ(items[i]->text(), text);
            EXPECT_EQ(items[i]->isSeparator(), separator);
            // Find and Open use the standard key sequences, Your Games uses Ctrl+G, Exit uses
            // Ctrl+Q, and every other item, separators included, must have no shortcut.
            const QKeySequence shortcut = name == "mnuFileFind"      ? QKeySequence(QKeySequence::Find)
                                          : name == "mnuFileOpenRom" ? QKeySequence(QKeySequence::Open)
                                          : name == "mnuFileYourGames" ? QKeySequence(Qt::CTRL | Qt::Key_G)
                                          : name == "mnuFileExit"    ? QKeySequence(Qt::CTRL | Qt::Key_Q)
                                                                     : QKeySequence();
            EXPECT_EQ(items[i]->shortcut(), shortcut) << name.toStdString();
            // No '&' in any text means that no item has a mnemonic access key.
            EXPECT_FALSE(items[i]->text().contains('&'));
        }
    }
    EXPECT_FALSE(menus[0]->text().contains('&'));
    EXPECT_FALSE(menus[1]->text().contains('&'));

    // The separator is passed over by the keyboard.
    QMenu* stuff = menus[1]->menu();
    stuff->popup(QPoint(0, 0));
    // The menu must be shown on screen before key events can move its active action.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(stuff));
    // Index 1 is "SNES Specs". Down must skip the separator at index 2 and land on "About" at
    // index 3.
    stuff->setActiveAction(stuff->actions()[1]);
    QTest::keyClick(stuff, Qt::Key_Down);
    EXPECT_EQ(stuff->activeAction()->objectName(), "mnuStuffAbout");
    stuff->close();
}

TEST_F(MainWindowTest, FileFindAndCtrlFRaiseTheFindHook) {
    int heard = 0;
    QObject::connect(window_, &MainWindow::findRequested, [&] { ++heard; });
    // Triggering the action emits the hook once. Ctrl+F sent through the window must emit it a
    // second time.
    window_->findChild<QAction*>(QStringLiteral("mnuFileFind"))->trigger();
    EXPECT_EQ(heard, 1);
    QTest::keyClick(window_->windowHandle(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(heard, 2);
}

TEST_F(MainWindowTest, StuffItemsRaiseTheirHooks) {
    QStringList heard;
    QObject::connect(window_, &MainWindow::stuffNesSpecsRequested, [&] { heard << "nes"; });
    QObject::connect(window_, &MainWindow::stuffSnesSpecsRequested, [&] { heard << "snes"; });
    QObject::connect(window_, &MainWindow::stuffAboutRequested, [&] { heard << "about"; });
    for (const char* name : {"mnuStuffAbout", "mnuStuffNES", "mnuStuffSNES"})
        window_->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    // Hooks are heard in trigger order, each once. The window stays visible, so none of them
    // closes it.
    EXPECT_EQ(heard, QStringList({"about", "nes", "snes"}));
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(MainWindowTest, DoubleClickReportsTheListAndItsSelectedPosition) {
    std::vector<std::tuple<Platform, int, int>> heard;
    QObject::connect(window_, &MainWindow::rowActivated,
                     [&](Platform p, LetterGroup g, int position) { heard.emplace_back(p, g.order(), position); });
    auto* nesNum = control<StackedList>("lst1Num");
    click("cmd1Num");
    // A point 10 pixels above the viewport's bottom edge, below the rows. The first double-click
    // there reports -1 because nothing is selected yet.
    const QPoint below(40, nesNum->viewport()->height() - 10);
    QTest::mouseDClick(nesNum->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(nesNum->viewport(), Qt::LeftButton, {}, nesNum->visualRect(nesNum->rowIndex(2)).center());
    // After row 2 has been selected, a double-click below the rows reports 2 again. The hook
    // carries the list's selected position, not the row under the pointer.
    QTest::mouseDClick(nesNum->viewport(), Qt::LeftButton, {}, below);

    auto* snesZ = control<StackedList>("lst_snesZ");
    click("cmd_snesZ");
    QTest::mouseDClick(snesZ->viewport(), Qt::LeftButton, {}, snesZ->visualRect(snesZ->rowIndex(0)).center());

    const std::vector<std::tuple<Platform, int, int>> expected{
        {Platform::NES, 0, -1}, {Platform::NES, 0, 2}, {Platform::NES, 0, 2}, {Platform::SNES, 26, 0}};
    EXPECT_EQ(heard, expected);
}

TEST_F(MainWindowTest, SingleClicksOnRowsRaiseNoHook) {
    int heard = 0;
    QObject::connect(window_, &MainWindow::rowActivated, [&] { ++heard; });
    auto* nesA = control<StackedList>("lstA");
    click("cmdA");
    // A single click selects the row but must not activate it, and the breadcrumb keeps the text
    // written by the button.
    QTest::mouseClick(nesA->viewport(), Qt::LeftButton, {}, nesA->visualRect(nesA->rowIndex(0)).center());
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(control<QLabel>("lblQuorvantis")->text(), "NES > A");
}

TEST_F(MainWindowTest, FileExitClosesAndDeletesTheWindow) {
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    window_->findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
    // window_ may already read null here, so it is tested before isVisible is called.
    EXPECT_FALSE(window_ && window_->isVisible());
    // flushDeletes runs pending deletions. window_ reading null afterwards shows that closing also
    // deleted the window.
    flushDeletes();
    EXPECT_TRUE(window_.isNull());
}

TEST_F(MainWindowTest, AltFAndAltSOpenTheirMenusAndCtrlQCloses) {
    auto* bar = window_->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // The window must be active for the Alt and Ctrl keys to reach its menu bar.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    for (auto [key, menu] : {std::pair{Qt::Key_F, "mnuFile"}, std::pair{Qt::Key_S, "mnuStuff"}}) {
        auto* popup = window_->findChild<QMenu*>(QString::fromLatin1(menu));
        QTest::keyClick(window_->windowHandle(), key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popup)) << menu;
        EXPECT_TRUE(popup->isVisible()) << menu;
        EXPECT_EQ(bar->activeAction(), popup->menuAction()) << menu;
        popup->close();
        // Clearing the bar's active action leaves menu-bar mode, so the next Alt key opens its
        // menu from a clean state.
        bar->setActiveAction(nullptr);
        QTRY_VERIFY(!popup->isVisible());
    }
    EXPECT_EQ(bar->actions()[0]->text(), "File");  // captions unmarked
    EXPECT_EQ(bar->actions()[1]->text(), "Stuff");
    // Waits until the window is active again after the popups close, so Ctrl+Q reaches it.
    QTRY_VERIFY(QApplication::activeWindow() == window_);
    QTest::keyClick(window_->windowHandle(), Qt::Key_Q, Qt::ControlModifier);
    flushDeletes();
    EXPECT_TRUE(window_.isNull());
}

TEST_F(MainWindowTest, TheSystemCloseCommandClosesAndDeletesTheWindow) {
    // Closing through the window handle is the same path as the system close command, and it must
    // delete the window just as Exit does.
    window_->windowHandle()->close();
    flushDeletes();
    EXPECT_TRUE(window_.isNull());
}

}  // namespace
