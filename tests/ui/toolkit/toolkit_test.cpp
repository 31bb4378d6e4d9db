// The window toolkit: units, windows, modal and modeless showing, stacked lists,
// labels, pictures, lines, menus, fonts and artwork.
#include <gtest/gtest.h>

#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QFontInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/toolkit/artwork.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/open_dialog.h"
#include "ui/toolkit/save_dialog.h"
#include "ui/toolkit/stacked_list.h"
#include "ui/toolkit/twips.h"
#include "ui/toolkit/window.h"
#include "window_test.h"

namespace tk = quorvantis::toolkit;

namespace {

TEST(Twips, ConvertToNearestPixel) {
    struct Case {
        int twips;
        int pixels;
    };
    // Each case pairs a twip count with the pixel count it must round to. The cases agree with
    // rounding twips/15 to the nearest pixel, with rounding done symmetrically for negatives. For
    // example, 7 twips is 0.47 px and gives 0; 8 twips is 0.53 px and gives 1; 7555 twips is
    // 503.67 px and gives 504; -8 twips gives -1. No integer lands exactly on a half, so ties are
    // never tested.
    for (const Case c : {Case{0, 0},
                         {7, 0},
                         {8, 1},
                         {15, 1},
                         {22, 1},
                         {23, 2},
                         {25, 2},
                         {45, 3},
                         {7555, 504},
                         {10815, 721},
                         {10850, 723},
                         {10935, 729},
                         {-8, -1},
                         {-15, -1}}) {
        EXPECT_EQ(tk::pixels(c.twips), c.pixels) << c.twips;
    }
    // The reverse conversion multiplies back: 721 × 15 = 10815. This matches the pair 10815 → 721
    // above.
    EXPECT_EQ(tk::twips(721), 10815);
    // These conversions are constexpr, so static_assert checks them at compile time. Each
    // component converts on its own: 3285/15 = 219, 360/15 = 24, 7555 rounds to 504, and 7275/15 =
    // 485.
    static_assert(tk::twipsRect(3285, 360, 7555, 7275) == QRect(219, 24, 504, 485));
    static_assert(tk::twipsPoint(4800, 3720) == QPoint(320, 248));
    static_assert(tk::twipsSize(4680, 2715) == QSize(312, 181));
}

TEST(Window, FlagsCarryOnlyTheRequestedTitleButtons) {
    // All four combinations are tried. The base flags must always be present, and each title
    // button must appear exactly when it is requested.
    for (bool minimize : {false, true}) {
        for (bool maximize : {false, true}) {
            const Qt::WindowFlags flags = tk::windowFlags(minimize, maximize);
            EXPECT_TRUE(flags.testFlag(Qt::Window));
            EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
            EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
            EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), minimize);
            EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), maximize);
        }
    }
}

// Builds a layout with a fixed caption. Width and height are in twips, and the tests below check
// their pixel values after conversion.
tk::WindowLayout windowLayout(int width, int height, tk::Frame frame) {
    tk::WindowLayout s;
    s.caption = QStringLiteral("Test window");
    s.clientWidth = width;
    s.clientHeight = height;
    s.frame = frame;
    return s;
}

TEST(Window, FixedFrameFixesTheClientSize) {
    QWidget window;
    // 4695 × 3300 twips is 313 × 220 px. Without a menu bar, the window itself is the client area.
    QWidget* client = tk::setUpWindow(window, windowLayout(4695, 3300, tk::Frame::FixedSingle));
    EXPECT_EQ(client, &window);
    EXPECT_EQ(window.windowTitle(), "Test window");
    EXPECT_EQ(window.minimumSize(), QSize(313, 220));
    EXPECT_EQ(window.maximumSize(), QSize(313, 220));
    window.show();
    // A fixed frame pins both the minimum and maximum size, so the attempted resize to 400 × 400
    // has no effect.
    window.resize(400, 400);
    EXPECT_EQ(window.size(), QSize(313, 220));
}

TEST(Window, MenuBarSitsAboveAFixedClientArea) {
    QWidget window;
    QMenuBar* bar = tk::makeMenuBar(&window);
    tk::addMenu(bar, QStringLiteral("mnuFile"), QStringLiteral("File"));
    // 10815 × 7680 twips is 721 × 512 px. When a menu bar is passed, the client area becomes a
    // separate child widget placed below the bar.
    QWidget* client = tk::setUpWindow(window, windowLayout(10815, 7680, tk::Frame::FixedSingle), bar);
    ASSERT_NE(client, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The bar must be drawn inside the window, not by the platform, for the geometry checks below
    // to hold.
    EXPECT_FALSE(bar->isNativeMenuBar());
    EXPECT_EQ(client->size(), QSize(721, 512));
    // QRect::bottom is inclusive, so adding 1 gives the first row below the bar. The client area
    // must start on that row.
    EXPECT_EQ(bar->geometry().bottom() + 1, client->geometry().top());
    // The window grows by exactly the bar height, so the client area keeps its full 512 px.
    EXPECT_EQ(window.height(), bar->height() + 512);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

TEST(Window, SizableFrameStartsAtTheClientSizeAndResizes) {
    QWidget window;
    tk::WindowLayout s = windowLayout(9540, 4905, tk::Frame::Sizable);
    s.background = Qt::black;
    tk::setUpWindow(window, s);
    // 9540 × 4905 twips is 636 × 327 px. A sizable frame uses this only as the starting size.
    EXPECT_EQ(window.size(), QSize(636, 327));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(Qt::black));
    // The background colour only shows because auto-fill is on.
    EXPECT_TRUE(window.autoFillBackground());
    window.show();
    window.resize(700, 400);
    EXPECT_EQ(window.size(), QSize(700, 400));
}

TEST(Window, ShowModalReturnsWhenTheWindowHasClosedAndBlocksOthers) {
    QWidget other;
    other.resize(100, 100);
    auto* button = new QPushButton(QStringLiteral("Other"), &other);
    button->setGeometry(10, 10, 60, 30);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QSignalSpy otherClicks(button, &QPushButton::clicked);

    QPointer<QWidget> modal = new QWidget;
    bool wasModal = false;
    // A zero-delay timer can only fire once an event loop runs. showModal does not return until
    // the window closes, so this callback runs inside showModal's loop while the modal is shown.
    // The callback records whether the window was modal, clicks the other window, and then closes
    // the modal.
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == modal;
        QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(40, 25));
        modal->close();
    });
    tk::showModal(modal);
    EXPECT_TRUE(wasModal);
    // The click on the other window was swallowed while the modal was up.
    EXPECT_EQ(otherClicks.count(), 0);
    EXPECT_TRUE(modal.isNull());  // deleted on close

    // Once showModal has returned, the same click reaches the button again.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(40, 25));
    EXPECT_EQ(otherClicks.count(), 1);
}

TEST(Window, ShowModelessReturnsAtOnceAndReusesAnOpenWindow) {
    QPointer<QWidget> window = new QWidget;
    tk::setUpWindow(*window, windowLayout(1500, 1500, tk::Frame::FixedSingle));
    // Positions refer to the outer frame, not the client area.
    tk::setOuterTopLeft(*window, QPoint(40, 30));
    tk::showModeless(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(tk::outerTopLeft(*window), QPoint(40, 30));

    window->setProperty("marker", 7);
    // A second call on a window that is already open must reuse it. The unchanged marker property
    // and position show it was neither rebuilt nor moved.
    tk::showModeless(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->property("marker").toInt(), 7);
    EXPECT_EQ(tk::outerTopLeft(*window), QPoint(40, 30));

    window->close();
    // The window is only gone once deferred deletions are flushed, so closing schedules a deferred
    // delete rather than deleting at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST(Window, OuterPositionFollowsAMove) {
    QWidget window;
    tk::setUpWindow(window, windowLayout(1500, 1500, tk::Frame::FixedSingle));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    tk::setOuterTopLeft(window, QPoint(123, 77));
    // Both the toolkit's reading and Qt's frame geometry must agree on the new outer position.
    EXPECT_EQ(tk::outerTopLeft(window), QPoint(123, 77));
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(123, 77));
}

// A window on the common base, with two buttons that count their presses.
class CountingWindow : public tk::Window {
public:
    // 3000 × 1500 twips gives a 200 × 100 px client area. Each button is 50 × 25 px, and they are
    // spaced 60 px apart.
    explicit CountingWindow(const Options& options)
        : tk::Window(QStringLiteral("frmCounting"), windowLayout(3000, 1500, tk::Frame::FixedSingle), options) {
        for (int i = 0; i < 2; ++i) {
            buttons[i] = tk::makeButton(clientArea(), QStringLiteral("cmd%1").arg(i), QRect(10 + 60 * i, 10, 50, 25),
                                        QStringLiteral("Press"), tk::windowFont());
            // i is captured by value, so each button counts only its own presses.
            connect(buttons[i], &QPushButton::clicked, this, [this, i] { ++presses[i]; });
        }
    }
    QPushButton* buttons[2] = {};
    int presses[2] = {};
};

TEST(Window, BaseNamesTheWindowAndGivesItTheIconAndTheWindowFont) {
    CountingWindow window({});
    EXPECT_EQ(window.objectName(), "frmCounting");
    EXPECT_TRUE(window.accessibleName().isEmpty());  // listeners hear the caption
    EXPECT_EQ(window.windowTitle(), "Test window");
    EXPECT_EQ(window.clientArea(), &window);
    EXPECT_EQ(window.menuBar(), nullptr);
    EXPECT_EQ(window.size(), QSize(200, 100));
    // Comparing cache keys shows the window holds the same icon that programIcon returns.
    EXPECT_EQ(window.windowIcon().cacheKey(), tk::programIcon().cacheKey());
    EXPECT_EQ(window.font(), tk::windowFont());

    CountingWindow withBar({.menuBar = true});
    ASSERT_NE(withBar.menuBar(), nullptr);
    EXPECT_NE(withBar.clientArea(), &withBar);
    // With a bar, the client area is a separate child, but it keeps the full 200 × 100 px.
    EXPECT_EQ(withBar.clientArea()->size(), QSize(200, 100));
}

TEST(Window, EnterPressesTheButtonThatGetsItAndOnlyThatOne) {
    // With the option on, Return and keypad Enter on the focused button each press it. With the
    // option off, neither does.
    for (bool enterPresses : {true, false}) {
        CountingWindow window({.enterPressesFocusedButton = enterPresses});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const int pressed = enterPresses ? 1 : 0;
        QTest::keyClick(window.buttons[1], Qt::Key_Return);
        QTest::keyClick(window.buttons[1], Qt::Key_Enter, Qt::KeypadModifier);
        // Two Enter-style keys were sent, so an enabled option gives 2 presses and a disabled one
        // gives 0.
        EXPECT_EQ(window.presses[1], 2 * pressed) << enterPresses;
        EXPECT_EQ(window.presses[0], 0);
        QTest::keyClick(window.buttons[0], Qt::Key_Return, Qt::ControlModifier);  // a chord is not Enter
        QTest::keyClick(window.buttons[0], Qt::Key_Space);  // Space presses in any case
        EXPECT_EQ(window.presses[0], 1);
        // A disabled button ignores Return whatever the option is.
        window.buttons[0]->setEnabled(false);
        QTest::keyClick(window.buttons[0], Qt::Key_Return);
        EXPECT_EQ(window.presses[0], 1);
    }
}

class StackedListTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_.resize(300, 200);
        // The fixture's list holds three rows. The trailing space in the first row is kept and
        // checked below.
        list_ = tk::makeStackedList(&window_, QStringLiteral("lstTest"), QRect(0, 0, 200, 150),
                                tk::makeFont(QStringLiteral("Verdana"), 8.25));
        list_->addItems({QStringLiteral("Zelda "), QStringLiteral("Adventure"), QStringLiteral("Metroid")});
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }
    // Centre of a row's visual rectangle, used to click exactly on that row.
    QPoint rowCentre(int row) const { return list_->visualRect(list_->rowIndex(row)).center(); }
    // A point 5 px above the bottom of the viewport. Three rows in a 150 px list end well above
    // it.
    QPoint belowRows() const { return {20, list_->viewport()->height() - 5}; }

    QWidget window_;
    tk::StackedList* list_ = nullptr;
};

TEST_F(StackedListTest, KeepsTheGivenOrderAndStartsWithoutSelection) {
    EXPECT_EQ(list_->objectName(), "lstTest");
    EXPECT_TRUE(list_->accessibleName().isEmpty()) << "the object name is not for listeners";
    EXPECT_EQ(list_->selectionMode(), QAbstractItemView::SingleSelection);
    ASSERT_EQ(list_->count(), 3);
    EXPECT_EQ(list_->itemText(0), "Zelda ");
    EXPECT_EQ(list_->itemText(1), "Adventure");
    EXPECT_EQ(list_->itemText(2), "Metroid");
    EXPECT_EQ(list_->rowIndex(0).data().toString(), "Zelda ");
    EXPECT_EQ(list_->selectedPosition(), -1);
}

TEST_F(StackedListTest, SelectedPositionIgnoresACurrentRowThatIsNotSelected) {
    const QModelIndex second = list_->rowIndex(1);
    // NoUpdate moves the current index without selecting it. selectedPosition must report
    // selection, not the current row.
    list_->selectionModel()->setCurrentIndex(second, QItemSelectionModel::NoUpdate);
    EXPECT_EQ(list_->currentRow(), 1);
    EXPECT_EQ(list_->selectedPosition(), -1);
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, rowCentre(2));
    EXPECT_EQ(list_->selectedPosition(), 2);
    list_->setCurrentRow(0);
    EXPECT_EQ(list_->selectedPosition(), 0);
    EXPECT_EQ(list_->currentRow(), 0);
    // Row -1 clears both the current row and the selection.
    list_->setCurrentRow(-1);
    EXPECT_EQ(list_->selectedPosition(), -1);
}

TEST_F(StackedListTest, TakingTheFocusSelectsNothingAndTheFirstArrowKeySelectsTheFirstRow) {
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    list_->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(list_->hasFocus());
    EXPECT_EQ(list_->currentRow(), -1);
    EXPECT_EQ(list_->selectedPosition(), -1);
    // Focus alone left no current row. The first Down therefore lands on row 0 rather than
    // skipping it.
    QTest::keyClick(list_, Qt::Key_Down);
    EXPECT_EQ(list_->selectedPosition(), 0);
    QTest::keyClick(list_, Qt::Key_Down);
    EXPECT_EQ(list_->selectedPosition(), 1);
}

TEST_F(StackedListTest, DoubleClickOnARowSelectsItAndIsReported) {
    QSignalSpy spy(list_, &tk::StackedList::listDoubleClicked);
    int positionSeen = -2;
    // The -2 sentinel differs from -1, the no-selection value. This shows the slot ran, and that
    // by the time the signal fired the double-clicked row was already selected.
    QObject::connect(list_, &tk::StackedList::listDoubleClicked, [&] { positionSeen = list_->selectedPosition(); });
    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, rowCentre(1));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(positionSeen, 1);
}

TEST_F(StackedListTest, DoubleClickBelowTheRowsIsReportedAndKeepsTheSelection) {
    QSignalSpy spy(list_, &tk::StackedList::listDoubleClicked);
    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, belowRows());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(list_->selectedPosition(), -1);

    // Row 2 is selected first, so the second double-click can show that clicking empty space
    // leaves the selection alone.
    QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, rowCentre(2));
    QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, belowRows());
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(list_->selectedPosition(), 2);
}

TEST_F(StackedListTest, ShowsAVerticalScrollBarOnlyWhenRowsDoNotFit) {
    // Scroll-bar visibility is only updated after events are processed. Three rows fit in 150 px;
    // 43 rows do not.
    QApplication::processEvents();
    EXPECT_FALSE(list_->verticalScrollBar()->isVisible());
    for (int i = 0; i < 40; ++i) list_->addItem(QString::number(i));
    QApplication::processEvents();
    EXPECT_TRUE(list_->verticalScrollBar()->isVisible());
    EXPECT_FALSE(list_->horizontalScrollBar()->isVisible());
}

TEST(StackedList, RowsReachTheViewWhenTheListIsFirstRaisedFocusedKeyedOrClicked) {
    struct Case {
        const char* what;
        std::function<void(tk::StackedList*)> use;
        int selected;  // the selected position after the use
    };
    const std::vector<Case> cases{
        {"raised", [](tk::StackedList* l) { tk::bringToFront(l); }, -1},
        {"focused", [](tk::StackedList* l) { l->setFocus(Qt::TabFocusReason); }, -1},
        {"arrow key", [](tk::StackedList* l) { QTest::keyClick(l, Qt::Key_Down); }, 0},
        {"click", [](tk::StackedList* l) { QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(20, 5)); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.resize(300, 200);
        auto* list = tk::makeStackedList(&window, QStringLiteral("lstTest"), QRect(0, 0, 200, 150), window.font());
        list->addItems({QStringLiteral("Zelda "), QStringLiteral("Adventure")});
        // In front of the list, as the logo lies in front of the main window's
        // lists, and with the focus.
        auto* cover = new QPushButton(&window);
        // The button covers the whole list and holds the focus, so the list is not used until the
        // case acts on it.
        cover->setGeometry(list->geometry());
        cover->setFocus();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_EQ(list->model(), nullptr);  // not used yet
        // All four uses must create the model with both rows. Raising and focusing select nothing.
        // A Down key or a click at (20, 5), inside the first row, selects row 0.
        c.use(list);
        QApplication::processEvents();
        ASSERT_NE(list->model(), nullptr);
        EXPECT_EQ(list->model()->rowCount(), 2);
        EXPECT_EQ(list->selectedPosition(), c.selected);
        EXPECT_EQ(list->count(), 2);
    }
}

TEST(StackedList, BringToFrontKeepsTheOthersInOrder) {
    QWidget parent;
    std::vector<QWidget*> stack;
    for (int i = 0; i < 4; ++i) stack.push_back(new QWidget(&parent));
    // Raising moves the widget to the end of its parent's child list, which is the top of the
    // stacking order. The other three keep their relative order: 0, 2, 3, then 1.
    tk::bringToFront(stack[1]);
    const QObjectList order = parent.children();
    ASSERT_EQ(order.size(), 4);
    EXPECT_EQ(order[0], stack[0]);
    EXPECT_EQ(order[1], stack[2]);
    EXPECT_EQ(order[2], stack[3]);
    EXPECT_EQ(order[3], stack[1]);
}

TEST(Controls, LabelHasAnOpaqueBackgroundAndReportsClicks) {
    QWidget parent;
    tk::LabelStyle style;
    // The two trues come out as bold and underline in the checks below.
    style.font = tk::makeFont(QStringLiteral("MS Sans Serif"), 8.25, true, true);
    style.alignment = Qt::AlignHCenter | Qt::AlignTop;
    style.background = QColor(0, 0, 0);
    style.foreground = QColor(0, 0, 192);
    style.wrap = true;
    tk::Label* label = tk::makeLabel(&parent, QStringLiteral("Label3"), QRect(5, 6, 144, 13),
                                     QStringLiteral("http://example.org/&"), style);
    EXPECT_EQ(label->objectName(), "Label3");
    EXPECT_EQ(label->geometry(), QRect(5, 6, 144, 13));
    EXPECT_EQ(label->text(), "http://example.org/&");
    // Plain text format means markup and the ampersand are shown literally, not interpreted.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // The black background only shows because auto-fill is on.
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0, 0, 0));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    EXPECT_EQ(label->alignment(), Qt::AlignHCenter | Qt::AlignTop);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(label->font().underline());

    QSignalSpy clicked(label, &tk::Label::clicked);
    // (3, 3) lies inside the 144 × 13 label, so the click must emit clicked once.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(Controls, PictureShowsItsPictureUnscaledAtTheUpperLeft) {
    QWidget parent;
    QPixmap picture(10, 6);
    picture.fill(Qt::red);
    // The 10 × 6 red pixmap sits in a 30 × 20 box whose background is black.
    QLabel* box = tk::makePicture(&parent, QStringLiteral("Picture1"), QRect(0, 0, 30, 20), Qt::black, picture);
    const QImage shot = box->grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(9, 5), QColor(Qt::red));
    // (10, 5) and (9, 6) are the first pixels to the right of and below the picture. Black there
    // shows it is neither scaled nor centred.
    EXPECT_EQ(shot.pixelColor(10, 5), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(9, 6), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(29, 19), QColor(Qt::black));
    EXPECT_EQ(box->frameWidth(), 0);
}

TEST(Controls, SunkenPictureHasATwoPixelBorderAroundItsBlackArea) {
    QWidget parent;
    // An empty pixmap leaves only the black area inside the sunken border.
    QLabel* box = tk::makePicture(&parent, QStringLiteral("Picture2"), QRect(0, 0, 30, 20), Qt::black, {},
                                  tk::Border::SunkenSingle);
    EXPECT_EQ(box->frameWidth(), 2);
    const QImage shot = box->grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 10), QColor(Qt::black));
    // (29, 19) is the bottom-right pixel and falls on the 2 px frame, not the black interior.
    EXPECT_NE(shot.pixelColor(29, 19), QColor(Qt::black));  // the light lower-right edge
}

TEST(Controls, LineDrawsOnePixelBetweenItsEndPoints) {
    QWidget parent;
    parent.resize(100, 100);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::black);
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    const QColor maroon(128, 0, 0);
    // End points are in twips and are divided by 15. (150, 300) to (1200, 300) becomes (10, 20) to
    // (80, 20). The diagonal (900, 450) to (450, 900) becomes (60, 30) to (30, 60).
    auto* horizontal = new tk::Line(&parent, QStringLiteral("Line1"), QPoint(150, 300), QPoint(1200, 300), maroon);
    auto* diagonal = new tk::Line(&parent, QStringLiteral("Line2"), QPoint(900, 450), QPoint(450, 900), maroon);
    EXPECT_EQ(horizontal->from(), QPoint(10, 20));
    EXPECT_EQ(horizontal->to(), QPoint(80, 20));
    // The line ignores the mouse, so clicks pass through to widgets beneath it.
    EXPECT_TRUE(horizontal->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(diagonal->objectName(), "Line2");

    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 20), maroon);
    EXPECT_EQ(shot.pixelColor(45, 20), maroon);
    EXPECT_EQ(shot.pixelColor(80, 20), maroon);
    // The pixels directly above and below, and just past the end point, stay black. This shows the
    // line is one pixel wide and stops at its ends.
    EXPECT_EQ(shot.pixelColor(45, 19), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(45, 21), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(81, 20), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(45, 45), maroon);  // on the diagonal from (60,30) to (30,60)
    // Points on the diagonal satisfy x + y = 90. (45, 45) does; (46, 46) sums to 92 and must stay
    // background.
    EXPECT_EQ(shot.pixelColor(46, 46), QColor(Qt::black));
}

TEST(Controls, MenuItemsHaveNoShortcutAndTheSeparatorCannotBeChosen) {
    QWidget window;
    QMenuBar* bar = tk::makeMenuBar(&window);
    QMenu* menu = tk::addMenu(bar, QStringLiteral("mnuStuff"), QStringLiteral("Stuff"));
    QAction* first = tk::addMenuItem(menu, QStringLiteral("mnuStuffNES"), QStringLiteral("NES Specs"));
    QAction* separator = tk::addMenuSeparator(menu, QStringLiteral("mnuStuffSpace"));
    QAction* last = tk::addMenuItem(menu, QStringLiteral("mnuStuffAbout"), QStringLiteral("About"));
    EXPECT_EQ(menu->objectName(), "mnuStuff");
    EXPECT_EQ(menu->title(), "Stuff");
    EXPECT_EQ(first->objectName(), "mnuStuffNES");
    EXPECT_TRUE(first->shortcut().isEmpty());
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_EQ(separator->objectName(), "mnuStuffSpace");

    // The menu has to be open for keyboard navigation to be tested.
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->setActiveAction(first);
    // Down from the first item skips the separator and lands on the last item.
    QTest::keyClick(menu, Qt::Key_Down);
    EXPECT_EQ(menu->activeAction(), last);
    menu->close();
}

TEST(Fonts, SubstitutesStandInForTheDesignFonts) {
    struct Case {
        const char* family;
        const char* shown;
    };
    for (const Case c : {Case{"MS Sans Serif", "Liberation Sans"},
                         {"Verdana", "DejaVu Sans"},
                         {"Arial", "Liberation Sans"},
                         {"Times New Roman", "Liberation Serif"},
                         {"Courier New", "Liberation Mono"},
                         {"Symbol", "DejaVu Sans"}}) {
        // QFontInfo reports the family actually resolved, not the one requested. Each design
        // family must map to its installed substitute.
        EXPECT_EQ(QFontInfo(tk::makeFont(QString::fromLatin1(c.family), 10)).family(), c.shown) << c.family;
    }
}

TEST(Fonts, WindowFontIsMsSansSerifOfEightPointQuarterAndTheApplicationFont) {
    const QFont font = tk::windowFont();
    EXPECT_EQ(font.family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_FALSE(font.bold());
    // The window font is also installed as the application-wide font.
    EXPECT_EQ(QApplication::font().family(), "MS Sans Serif");
    EXPECT_DOUBLE_EQ(QApplication::font().pointSizeF(), 8.25);
    // 8.25 pt × 96 / 72 = 11 px.
    EXPECT_EQ(QFontInfo(font).pixelSize(), 11);  // 8.25 pt at 96 dpi
}

TEST(Artwork, LogoAndIconAreCompiledIn) {
    const QPixmap logo = tk::logoPicture();
    EXPECT_EQ(logo.size(), QSize(321, 246));
    // The compiled-in bitmap has exactly the pixels of the artwork's GIF.
    const QImage gif(QStringLiteral(QUORVANTIS_SOURCE_DIR "/resources/logo.gif"));
    ASSERT_EQ(gif.size(), QSize(321, 246));
    // Both images are converted to RGB32 so that only pixel values are compared, not storage
    // formats.
    EXPECT_EQ(logo.toImage().convertToFormat(QImage::Format_RGB32), gif.convertToFormat(QImage::Format_RGB32));
    const QIcon icon = tk::programIcon();
    // The program icon must include a 48 × 48 size.
    EXPECT_TRUE(icon.availableSizes().contains(QSize(48, 48)));
    EXPECT_FALSE(QApplication::windowIcon().isNull());
}

}  // namespace

namespace {

// Every file under `folder`, relative to it.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    // Hidden files are included, so dot-files written into the folder are found too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    return files;
}

}  // namespace

// Qt's file dialog would keep its last folder and history in
// $XDG_CONFIG_HOME/QtProject.conf; the program keeps no settings, so opening
// and saving leave the configuration folder empty, and the folders are
// remembered for the session only.
TEST(FileDialogs, WriteNoSettingsAndRememberTheFolderForTheSession) {
    QTemporaryDir config, files;
    ASSERT_TRUE(config.isValid() && files.isValid());
    // The caller's value is saved so it can be restored at the end. Meanwhile the variable points
    // into an empty temporary folder.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The file is placed in a subfolder so the open dialog's remembered folder can be told apart
    // from the save folder.
    QDir().mkpath(files.filePath(QStringLiteral("roms")));
    const QString rom = files.filePath(QStringLiteral("roms/game.nes"));
    {
        QFile file(rom);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("NES");
    }

    // Opens a file by typing its path, saves one, and cancels an open dialog
    // after seeing where it starts.
    const auto typeAndAccept = [](const QString& path) {
        // The handler finds the dialog's file-name field and types the path into it. accept is
        // queued, so it runs from the dialog's own event loop after the handler returns.
        return [path](QWidget* up) {
            auto* dialog = qobject_cast<QFileDialog*>(up);
            ASSERT_NE(dialog, nullptr) << up->metaObject()->className();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(edit, nullptr);
            edit->setText(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        };
    };
    std::optional<QString> opened;
    // As used here, the first callable opens the dialog and the second receives the widget that
    // comes up.
    quorvantis::test::handleWindows(
        [&] { opened = tk::askOpenFile(nullptr, QStringLiteral("Open"), {QStringLiteral("All files (*)")}); },
        typeAndAccept(rom));
    EXPECT_EQ(opened, rom);
    std::optional<tk::SaveChoice> chosen;
    quorvantis::test::handleWindows(
        [&] { chosen = tk::askSaveFile(nullptr, QStringLiteral("Save"), QStringLiteral("sheet"), {{"Text", "txt"}}); },
        typeAndAccept(files.filePath(QStringLiteral("sheet.txt"))));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, files.filePath(QStringLiteral("sheet.txt")));
    QString startedIn;
    quorvantis::test::handleWindows(
        [&] { opened = tk::askOpenFile(nullptr, QStringLiteral("Open"), {QStringLiteral("All files (*)")}); },
        [&](QWidget* up) {
            if (auto* dialog = qobject_cast<QFileDialog*>(up)) startedIn = dialog->directory().absolutePath();
            up->close();
        });
    EXPECT_EQ(opened, std::nullopt);
    // The open dialog starts in the folder of the last opened file, even though the save came
    // later in another folder. Open and save therefore remember their folders separately.
    EXPECT_EQ(startedIn, files.filePath(QStringLiteral("roms"))) << "the last folder, remembered";
    // Pending deletions are flushed so the dialogs are destroyed before the configuration folder
    // is checked.
    quorvantis::test::flushDeletes();

    // Joining the names into one string makes a failure list every file that was written.
    EXPECT_EQ(filesUnder(config.path()).join(' ').toStdString(), "");
    qputenv("XDG_CONFIG_HOME", saved);
}
