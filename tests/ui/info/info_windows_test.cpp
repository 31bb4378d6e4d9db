// frmNESSpecs, frmSNESSPecs and frmAbout: layout, texts, fonts and colours,
// focus and keys, resizing, and modality when opened from frmMain's Stuff
// menu. Link clicks that reach the real opener are in about_link_test.cpp.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ui/info/credits.h"
#include "ui/info/about_window.h"
#include "ui/info/info_windows.h"
#include "ui/info/specs_window.h"
#include "ui/main/main_window.h"
#include "ui/toolkit/controls.h"
#include "window_test.h"

namespace {

using quorvantis::ui::MainWindow;
using quorvantis::ui::AboutWindow;
using quorvantis::ui::NesSpecsWindow;
using quorvantis::ui::SnesSpecsWindow;
using quorvantis::ui::SpecsWindow;
using quorvantis::test::flushDeletes;

// Twips to pixels; every figure of these windows is a whole number of pixels.
int px(int twips) {
    // A figure that is not a multiple of 15 fails here instead of being quietly rounded down by
    // the division below; 4695 twips gives exactly 313 pixels and passes.
    EXPECT_EQ(twips % 15, 0) << twips;
    return twips / 15;
}
// Each of the four figures is converted on its own, so the last two stay a width and a height, not
// an end point: pxRect(1320, 2160, 1935, 495) is the rectangle at 88,144 of size 129 by 33.
QRect pxRect(int left, int top, int width, int height) { return {px(left), px(top), px(width), px(height)}; }

// Every control checked here shares one family and size; only bold and underline change with the
// caller, italic is always expected off, and each failure names the control by its object name.
void expectWindowFont(const QWidget* w, bool bold = false, bool underline = false) {
    const QFont f = w->font();
    EXPECT_EQ(f.family(), "MS Sans Serif") << w->objectName().toStdString();
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.25) << w->objectName().toStdString();
    EXPECT_EQ(f.bold(), bold) << w->objectName().toStdString();
    EXPECT_EQ(f.underline(), underline) << w->objectName().toStdString();
    EXPECT_FALSE(f.italic());
}

// ---------------------------------------------------------------------------
// The hardware specs windows.

struct SpecsCase {
    const char* name;
    // Builds a new window on each call; the fixture calls it for the shared window and the close
    // test calls it again for each way of closing.
    std::function<SpecsWindow*()> make;
    const char* caption;
    // The expected window size in pixels, compared with size() and also used to tell the two cases
    // apart.
    QSize client;
    QRect text1;
    QRect command1;
    std::vector<const char*> lines;
    // The stored text's length in characters, each CR LF counted as two.
    int storedLength;
    // Returns the text the window is expected to load; compared whole against `lines` joined with
    // CR LF.
    QString (*stored)();
};

// gtest calls this to print a parameter in failure messages and test listings, so a failing case
// shows its form name rather than the struct's raw bytes.
void PrintTo(const SpecsCase& c, std::ostream* os) { *os << c.name; }

// One entry per specs window; every twip figure goes through px, so each must be a multiple of 15
// or the case fails when it is built.
std::vector<SpecsCase> specsCases() {
    return {
        {"frmNESSpecs",
         [] { return new NesSpecsWindow; },
         "NES Specs",
         {px(4680), px(2715)},
         pxRect(0, 0, 4695, 2055),
         pxRect(1320, 2160, 1935, 495),
         {"CPU: Motorola 6502 processor 1.79 MHz", "RAM: 2KB", "Video RAM: 2KB", "Graphics: 8-Bit",
          "Resolution: 256x240 resolution", "Color Palette: 52 colors", "On Screen Colors: 16, 4 per sprite",
          "Max. Sprites: 64 per screen, 8 per line", "Sprite Size: Mininmum 8x8 pixels, Maximum 8x16 pixels"},
         272,
         quorvantis::ui::nesSpecsText},
        {"frmSNESSPecs",
         [] { return new SnesSpecsWindow; },
         "SNES Specs",
         {px(4695), px(3300)},
         pxRect(0, 0, 4695, 2775),
         pxRect(1380, 2760, 1935, 495),
         {"CPU: 65c816 16-bit 3.58 / 2.68 Mhz", "RAM: 1 Mbit (128 Kbyte)", "Video RAM: 0.5 Mbit (64 Kbyte)",
          "Resolution: 512 x 448", "Colors Available: 32,768", "On Screen Colors: 256", "Max Sprites per screen: 128",
          "Max Sprites per line: 32", "Max Sprite size: 64x64", "Min Sprite size: 8x8",
          "Sound Chip: 8-bit Sony SPC700 8 Channels", "Features Mode 7", "Cart Size: 2Mb - 48Mb"},
         348,
         quorvantis::ui::snesSpecsText},
    };
}

// Each test gets its own window, shown and active before the test body runs, so focus checks start
// from the window's own first control.
class SpecsWindowTest : public ::testing::TestWithParam<SpecsCase> {
protected:
    void SetUp() override {
        // window_ is a QPointer, so if a test destroys the window it reads null, and deleting that
        // null in TearDown does nothing.
        window_ = GetParam().make();
        window_->show();
        window_->activateWindow();
        // The focus and key tests depend on the window being active; a window that never becomes
        // active stops the test here.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    void TearDown() override { delete window_.data(); }

    // findChild looks the control up by object name and yields null when none matches, which the
    // placement test asserts against.
    QPlainTextEdit* text1() const { return window_->findChild<QPlainTextEdit*>("Text1"); }
    QPushButton* command1() const { return window_->findChild<QPushButton*>("Command1"); }

    QPointer<SpecsWindow> window_;
};

TEST_P(SpecsWindowTest, FixedWindowWithItsCaptionSizeAndTitleButtons) {
    const SpecsCase& c = GetParam();
    EXPECT_EQ(window_->objectName(), c.name);
    EXPECT_EQ(window_->windowTitle(), c.caption);
    EXPECT_EQ(window_->size(), c.client);
    // Equal minimum and maximum sizes mean the window cannot be resized by the user.
    EXPECT_EQ(window_->minimumSize(), window_->maximumSize());
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window_->windowIcon().isNull());
    // The window's background takes the application palette's button colour rather than the window
    // colour.
    EXPECT_EQ(window_->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Button));
}

TEST_P(SpecsWindowTest, TextBoxAndCloseButtonLieAtTheirPlaces) {
    const SpecsCase& c = GetParam();
    ASSERT_NE(text1(), nullptr);
    ASSERT_NE(command1(), nullptr);
    EXPECT_EQ(text1()->geometry(), c.text1);
    EXPECT_EQ(command1()->geometry(), c.command1);
    EXPECT_EQ(command1()->text(), "Close");
    // Close is neither default nor auto-default, so Return in the text box is not taken by the
    // button and starts a new line instead.
    EXPECT_FALSE(command1()->isDefault());
    EXPECT_FALSE(command1()->autoDefault());
    expectWindowFont(text1());
    expectWindowFont(command1());
    EXPECT_EQ(text1()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text1()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The box is editable; the Enter test below types into it.
    EXPECT_FALSE(text1()->isReadOnly());
    EXPECT_NE(text1()->frameStyle() & QFrame::Sunken, 0);
    // NES: the text box runs one pixel past the client area's right edge.
    // SNES: the button's top row overlaps the text box's bottom row.
    if (c.client.width() == 312) {
        EXPECT_EQ(text1()->geometry().right(), c.client.width());
    } else {
        // SNES: the text box is px(2775) = 185 high from 0, so bottom() is 184, and the button's
        // top is px(2760) = 184, the same row.
        EXPECT_EQ(command1()->geometry().top(), text1()->geometry().bottom());
    }
}

TEST_P(SpecsWindowTest, ShowsTheStoredTextLineByLine) {
    const SpecsCase& c = GetParam();
    const QString text = c.stored();
    // The length check catches a stray or missing character even when the line texts below all
    // match.
    EXPECT_EQ(text.size(), c.storedLength);
    QString expected;
    // Every line gets CR LF appended, the last one included.
    for (const char* line : c.lines) expected += QLatin1String(line) + QLatin1String("\r\n");
    EXPECT_EQ(text, expected);  // every line ends in CR LF, the last one too

    // The box shows one paragraph per line and an empty one after the last.
    const QTextDocument* document = text1()->document();
    ASSERT_EQ(document->blockCount(), int(c.lines.size()) + 1);
    for (int i = 0; i < int(c.lines.size()); ++i)
        EXPECT_EQ(document->findBlockByNumber(i).text(), c.lines[size_t(i)]) << i;
    EXPECT_EQ(document->lastBlock().text(), "");
}

TEST_P(SpecsWindowTest, LongLinesWrapAtTheBoxWidth) {
    // A cursor on the document starts at its beginning, so the inserted text joins the first
    // block.
    QTextCursor cursor(text1()->document());
    // Forty repeats make 200 characters with no line break, far wider than either box.
    cursor.insertText(QString("word ").repeated(40));
    // Events are processed so that the layout has run before its line count is read.
    QApplication::processEvents();
    const QTextBlock first = text1()->document()->firstBlock();
    ASSERT_NE(first.layout(), nullptr);
    // More than three lines shows the text wrapped; a horizontal scroll range of 0 shows nothing
    // was left to scroll sideways.
    EXPECT_GT(first.layout()->lineCount(), 3);
    EXPECT_EQ(text1()->horizontalScrollBar()->maximum(), 0);
}

TEST_P(SpecsWindowTest, FocusStartsInTheTextBoxAndTabMovesItToClose) {
    // The text box holds the focus as soon as the window is active, before any key is pressed.
    EXPECT_EQ(QApplication::focusWidget(), text1());
    QTest::keyClick(text1(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), command1());
    // Tab from Close returns to the text box: the focus chain holds just these two controls.
    QTest::keyClick(command1(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), text1());
}

TEST_P(SpecsWindowTest, EnterInTheTextBoxStartsANewLineAndEscDoesNothing) {
    // The block count is taken first so that Return can be shown to add exactly one block.
    const int blocks = text1()->document()->blockCount();
    // End puts the caret at the end of the line, so Return splits nothing and adds an empty block.
    QTest::keyClick(text1(), Qt::Key_End);
    QTest::keyClick(text1(), Qt::Key_Return);
    EXPECT_EQ(text1()->document()->blockCount(), blocks + 1);
    QTest::keyClicks(text1(), "typed");
    EXPECT_TRUE(text1()->toPlainText().contains("typed"));

    // Escape is sent to both controls; the window must still exist and be shown afterwards.
    QTest::keyClick(text1(), Qt::Key_Escape);
    QTest::keyClick(command1(), Qt::Key_Escape);
    QApplication::processEvents();
    // Checked before the dereference below, since a window destroyed by Escape would leave window_
    // null.
    ASSERT_FALSE(window_.isNull());
    EXPECT_TRUE(window_->isVisible());
}

TEST_P(SpecsWindowTest, CloseButtonAndTheSystemCloseCommandClose) {
    // Each way of closing runs on a fresh window, so one closing cannot affect the next.
    for (const auto& close : std::vector<std::function<void(SpecsWindow*)>>{
             [](SpecsWindow* w) { QTest::mouseClick(w->closeButton(), Qt::LeftButton); },
             [](SpecsWindow* w) { QTest::keyClick(w->closeButton(), Qt::Key_Space); },
             [](SpecsWindow* w) { QTest::keyClick(w->closeButton(), Qt::Key_Return); },
             [](SpecsWindow* w) { w->close(); },
         }) {
        QPointer<SpecsWindow> w = GetParam().make();
        // Delete-on-close makes closing destroy the window, which the QPointer then reports as
        // null.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        close(w);
        // Right after closing, the window may be destroyed already or merely hidden with its
        // deletion still pending; either passes.
        EXPECT_TRUE(w.isNull() || !w->isVisible());
        // A zero wait lets queued events run, and flushDeletes then carries out pending deferred
        // deletions, after which the window must be gone.
        QTest::qWait(0);
        flushDeletes();
        EXPECT_TRUE(w.isNull());
    }
}

// Cases are named by form name, so a failure reads as Both/SpecsWindowTest.Name/frmNESSpecs.
INSTANTIATE_TEST_SUITE_P(Both, SpecsWindowTest, ::testing::ValuesIn(specsCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The About window.

const QColor kBlack(0, 0, 0);
// Maroon is ordinary text and every rule; red is headings; blue is links, as the label test maps
// each Style to a colour.
const QColor kMaroon(128, 0, 0);
const QColor kRed(192, 0, 0);
const QColor kBlue(0, 0, 192);

// Body labels fit one line of text; BodyWraps text sits in a fixed word-wrapped box; Link labels
// are blue, underlined and show a pointing hand.
enum class Style { Body, BodyWraps, Heading, Link };

// Width and height are exact only for BodyWraps boxes; one-line labels take their size from their
// text, so for them the width is checked only roughly.
struct LabelCase {
    const char* name;
    int left, top, width, height;  // twips
    Style style;
    const char* text;
};

// Twenty-one labels; the resize test counts on them together with the six rules, the picture and
// the button.
const LabelCase kLabels[] = {
    {"Label2", 5520, 120, 1170, 195, Style::Heading, "Quorvantis"},
    {"Label6", 5760, 360, 660, 195, Style::Body, "The Host"},
    {"Label3", 5040, 600, 2160, 195, Style::Link, "https://quorvantis.example/"},
    {"Label10", 4920, 960, 2145, 675, Style::BodyWraps, "The home of Quorvantis, on its maker's own domain."},
    {"Label8", 7680, 120, 1575, 195, Style::Heading, "WebNES"},
    {"Label14", 7560, 360, 1800, 195, Style::Link, "https://github.com/peteward44/WebNES"},
    {"Label15", 7440, 810, 1815, 495, Style::BodyWraps, "Homepage of my biggest supporter :)"},
    {"Label7", 5640, 1800, 960, 195, Style::Heading, "libretro-database"},
    {"Label11", 5400, 2040, 1485, 195, Style::Body, "The Host of the Host"},
    {"Label12", 5400, 2280, 1575, 195, Style::Link, "https://github.com/libretro/libretro-database"},
    {"Label13", 4920, 2715, 2055, 975, Style::BodyWraps,
     "Thanks to its contributors for much of the game information and Game Genie codes used in this program."},
    {"Label9", 7680, 1800, 1545, 195, Style::Heading, "Approximate Stats"},
    {"Label16", 8040, 2040, 450, 195, Style::Heading, "NES:"},
    {"Label18", 8520, 2040, 270, 195, Style::Body, "477"},
    {"Label17", 7920, 2280, 570, 195, Style::Heading, "SNES:"},
    {"Label19", 8520, 2280, 270, 195, Style::Body, "339"},
    {"Label20", 7920, 2640, 510, 195, Style::Heading, "Total:"},
    {"Label21", 8520, 2640, 270, 195, Style::Body, "786"},
    {"Label5", 2040, 3720, 930, 195, Style::Body, "Version 0.2.1"},
    {"Label1", 1080, 3960, 2970, 195, Style::Link, "https://quorvantis.example/maker/"},
    {"Label4", 4560, 4080, 4935, 855, Style::BodyWraps,
     "I am not endorsed, sponsorsed, or anything else by Nintendo, Lewis Galoob Toys, or any other company "
     "mentioned in this program."},
};

// Texts that the program supplies itself; the others are fixed and their
// table widths are those of the fixed texts.
bool ownText(const LabelCase& c) {
    // These labels show texts the program supplies, so the table width is left unchecked for them.
    static const std::set<std::string> own = {"Label2", "Label3", "Label8", "Label14", "Label7", "Label12", "Label1"};
    return own.count(c.name) > 0;
}

// The two ends of a rule in twips; a rule whose two coordinates both differ is the diagonal.
struct LineCase {
    const char* name;
    int x1, y1, x2, y2;  // twips
};

// Line2 is the one diagonal, running from 4800,3720 down to 3600,4920; Line3 runs upward and Line2
// leftward, which is why rectangles built from them are normalised below.
const LineCase kLines[] = {
    {"Line3", 4800, 3720, 4800, 0},    {"Line1", 4800, 3720, 9600, 3720}, {"Line2", 4800, 3720, 3600, 4920},
    {"Line4", 4800, 1680, 9600, 1680}, {"Line5", 7320, 0, 7320, 3720},    {"Line6", 7920, 2520, 8760, 2520},
};

// The fixture supplies window_ and the control<T>() lookup by object name used throughout these
// tests.
class AboutWindowTest : public quorvantis::test::WindowTest<AboutWindow> {
protected:
    QColor pixel(QPoint at) const { return window_->grab().toImage().pixelColor(at); }
};

TEST_F(AboutWindowTest, SizableBlackWindowWithoutMaximize) {
    EXPECT_EQ(window_->objectName(), "frmAbout");
    EXPECT_EQ(window_->windowTitle(), "About Quorvantis");
    // The design size comes out as 9540/15 = 636 by 4905/15 = 327 pixels; the resize test ends at
    // this size again.
    EXPECT_EQ(window_->size(), QSize(px(9540), px(4905)));
    // Unlike the specs windows, the About window can be resized.
    EXPECT_NE(window_->minimumSize(), window_->maximumSize());
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(window_->windowIcon().isNull());
    EXPECT_EQ(window_->palette().color(QPalette::Window), kBlack);
    // Auto-fill makes the black palette colour actually paint the background.
    EXPECT_TRUE(window_->autoFillBackground());

    // Even when maximising is requested directly, the window is expected not to end up maximised.
    window_->setWindowState(Qt::WindowMaximized);
    QApplication::processEvents();
    EXPECT_FALSE(window_->windowState().testFlag(Qt::WindowMaximized));
}

TEST_F(AboutWindowTest, LabelsHaveTheirPlacesStylesAndTexts) {
    for (const LabelCase& c : kLabels) {
        SCOPED_TRACE(c.name);
        auto* label = control<QLabel>(c.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(label->geometry().topLeft(), QPoint(px(c.left), px(c.top)));
        EXPECT_TRUE(label->autoFillBackground());
        EXPECT_EQ(label->palette().color(QPalette::Window), kBlack);
        // The colour is chosen by style: heading red, link blue, everything else maroon.
        const QColor colour = c.style == Style::Heading ? kRed : c.style == Style::Link ? kBlue : kMaroon;
        EXPECT_EQ(label->palette().color(QPalette::WindowText), colour);
        // Headings are bold and links underlined; no label is both.
        expectWindowFont(label, c.style == Style::Heading, c.style == Style::Link);
        EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(label->cursor().shape(), c.style == Style::Link ? Qt::PointingHandCursor : Qt::ArrowCursor);

        const QFontMetrics metrics(label->font());
        // Three kinds of label: fixed wrapping boxes, one-line labels sized to their text, and
        // long addresses that wrap.
        if (c.style == Style::BodyWraps) {
            // A fixed box, in which the whole text fits.
            EXPECT_EQ(label->geometry(), pxRect(c.left, c.top, c.width, c.height));
            EXPECT_TRUE(label->wordWrap());
            // The height the text needs at the box's width is no more than the box's height, so
            // the whole text is shown.
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        } else if (!label->wordWrap()) {
            // Sized to its one line of text.
            EXPECT_EQ(label->size(), label->sizeHint());
            // Every one-line label is px(195) = 13 pixels high.
            EXPECT_EQ(label->height(), px(c.height));
            EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text()));
            if (!ownText(c)) {
                // Fixed texts must come within 8 pixels of the design width.
                EXPECT_NEAR(label->width(), px(c.width), 8);
            }
        } else {
            // An address too long for its cell, wrapped after a slash.
            EXPECT_EQ(c.style, Style::Link);
            // The text is wider than the label, which proves the address really is broken over
            // lines.
            EXPECT_GT(metrics.horizontalAdvance(label->text()), label->width());
            EXPECT_EQ(label->height(), label->heightForWidth(label->width()));
            // Two lines of 13 pixels each: 26.
            EXPECT_EQ(label->height(), 2 * px(c.height));  // two lines
        }
    }
}

// The right edges in pixels: px(7320) = 488, px(9540) = 636, px(4800) = 320.
TEST_F(AboutWindowTest, LinksStayInsideTheirCells) {
    // The cells' right edges: the rule between the credits (Line5), the
    // client's right edge, the picture's rule (Line3) left of the diagonal.
    const std::map<std::string, int> rightEdge = {
        {"Label3", px(7320)}, {"Label12", px(7320)}, {"Label14", px(9540)}, {"Label1", px(4800)}};
    for (const auto& [name, edge] : rightEdge) {
        auto* label = control<QLabel>(name.c_str());
        // right() is the label's last pixel column, so a strict comparison keeps the edge column
        // itself, where a rule is drawn, free of the label.
        EXPECT_LT(label->geometry().right(), edge) << name;
    }
    // The long addresses wrap after "https://github.com/".
    for (const char* name : {"Label12", "Label14"}) {
        auto* label = control<QLabel>(name);
        EXPECT_TRUE(label->wordWrap()) << name;
        const QFontMetrics metrics(label->font());
        EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text().mid(QString("https://github.com/").size())))
            << name;
    }
}

// The two GitHub addresses wrap onto a second line; nothing touches it, and
// no label touches another or a rule. Also run at a scale factor of 2.
TEST_F(AboutWindowTest, NothingTouchesTheWrappedAddresses) {
    std::vector<QLabel*> labels;
    for (const LabelCase& c : kLabels) labels.push_back(control<QLabel>(c.name));
    for (QLabel* a : labels) {
        ASSERT_NE(a, nullptr);
        // Grown by a pixel: labels that merely meet touch too.
        const QRect grown = a->geometry().adjusted(-1, -1, 1, 1);
        for (QLabel* b : labels) {
            if (a == b) continue;
            EXPECT_FALSE(grown.intersects(b->geometry()))
                << a->objectName().toStdString() << " touches " << b->objectName().toStdString();
        }
        for (const LineCase& c : kLines) {
            // normalized() turns rules running upward or leftward into valid rectangles; otherwise
            // intersects would never report a hit.
            const QRect rule = QRect(QPoint(px(c.x1), px(c.y1)), QPoint(px(c.x2), px(c.y2))).normalized();
            // The diagonal is skipped because its bounding rectangle covers far more than the line
            // does.
            if (c.x1 != c.x2 && c.y1 != c.y2) continue;  // the diagonal runs through no label's cell
            EXPECT_FALSE(grown.intersects(rule)) << a->objectName().toStdString() << " touches " << c.name;
        }
    }
    // Each address in full, over two lines, the second above the text below.
    for (const auto& [link, below] : {std::pair{"Label14", "Label15"}, std::pair{"Label12", "Label13"}}) {
        auto* address = control<QLabel>(link);
        // At least two lines of the label's own font tall, so the second line of the address is
        // not cut off.
        EXPECT_GE(address->height(), 2 * address->fontMetrics().height()) << link;
        // bottom() + 1 is the first row below the label; a strict comparison leaves at least one
        // blank row before the text beneath.
        EXPECT_LT(address->geometry().bottom() + 1, control<QLabel>(below)->geometry().top()) << link;
    }
    // The two wrapped addresses come from the credits constants, which the CREDITS.md test also
    // checks.
    EXPECT_EQ(control<QLabel>("Label14")->text(), QString::fromUtf8(quorvantis::ui::credits::kFactsAddress));
    EXPECT_EQ(control<QLabel>("Label12")->text(), QString::fromUtf8(quorvantis::ui::credits::kCodesAddress));
}

TEST_F(AboutWindowTest, FixedFiguresAndVersionDoNotFollowTheCatalogue) {
    EXPECT_EQ(control<QLabel>("Label18")->text(), "477");
    EXPECT_EQ(control<QLabel>("Label19")->text(), "339");
    EXPECT_EQ(control<QLabel>("Label21")->text(), "786");
    EXPECT_EQ(control<QLabel>("Label5")->text(), "Version 0.2.1");
}

TEST_F(AboutWindowTest, PictureRulesAndButtonLieAtTheirPlaces) {
    auto* image = control<QLabel>("Image1");
    EXPECT_EQ(image->geometry(), pxRect(0, 0, 4815, 3690));
    // The label is 4815 by 3690 twips, that is 321 by 246 pixels, the same size as the pixmap, so
    // the picture is shown unscaled.
    EXPECT_EQ(image->pixmap().size(), QSize(321, 246));
    EXPECT_FALSE(image->hasScaledContents());

    const QImage shot = window_->grab().toImage();
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        auto* line = control<quorvantis::toolkit::Line>(c.name);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->from(), QPoint(px(c.x1), px(c.y1)));
        EXPECT_EQ(line->to(), QPoint(px(c.x2), px(c.y2)));
        // Drawn in maroon: its middle, and its end inside the client area.
        const QPoint middle = (line->from() + line->to()) / 2;
        // For Line3, from 320,248 to 320,0, the middle is 320,124.
        EXPECT_EQ(shot.pixelColor(middle), kMaroon) << middle.x() << "," << middle.y();
    }
    // One pixel wide: the neighbours of a rule's middle are black.
    EXPECT_EQ(shot.pixelColor(px(7320) - 1, 124), kBlack);
    EXPECT_EQ(shot.pixelColor(px(7320) + 1, 124), kBlack);
    EXPECT_EQ(shot.pixelColor(556, px(2520) - 1), kBlack);
    EXPECT_EQ(shot.pixelColor(556, px(2520) + 1), kBlack);

    auto* close = control<QPushButton>("cmdClose");
    // In pixels: at 120,288, size 97 by 25.
    EXPECT_EQ(close->geometry(), pxRect(1800, 4320, 1455, 375));
    EXPECT_EQ(close->text(), "Close");
    EXPECT_FALSE(close->isDefault());
    EXPECT_FALSE(close->autoDefault());
    expectWindowFont(close);
}

TEST_F(AboutWindowTest, CloseIsTheOnlyControlThatTakesTheFocus) {
    auto* close = control<QPushButton>("cmdClose");
    // Close has the focus as soon as the window is active.
    EXPECT_EQ(QApplication::focusWidget(), close);
    for (QWidget* child : window_->findChildren<QWidget*>()) {
        if (child != close) {
            // Every other child refuses the focus, which is why Tab below leaves it on Close.
            EXPECT_EQ(child->focusPolicy(), Qt::NoFocus) << child->objectName().toStdString();
        }
    }
    QTest::keyClick(close, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), close);
    // Escape does not close the About window; the window stays shown and the focus stays on Close.
    QTest::keyClick(close, Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(window_.isNull());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), close);
}

TEST_F(AboutWindowTest, EnterSpaceOrAClickOnCloseCloses) {
    for (const auto& [what, press] : std::vector<std::pair<const char*, std::function<void(QPushButton*)>>>{
             {"Return", [](QPushButton* b) { QTest::keyClick(b, Qt::Key_Return); }},
             {"Enter", [](QPushButton* b) { QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier); }},
             {"Space", [](QPushButton* b) { QTest::keyClick(b, Qt::Key_Space); }},
             {"click", [](QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }},
         }) {
        SCOPED_TRACE(what);
        // Each press gets its own delete-on-close window; after flushDeletes a null pointer proves
        // that the press closed and destroyed it.
        QPointer<AboutWindow> about = new AboutWindow;
        about->setAttribute(Qt::WA_DeleteOnClose);
        about->show();
        about->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(about));
        press(about->closeButton());
        flushDeletes();
        EXPECT_TRUE(about.isNull());
    }
}

TEST_F(AboutWindowTest, ResizingMovesNothingAndAddsBlackArea) {
    std::map<QString, QRect> before;
    for (QWidget* child : window_->findChildren<QWidget*>()) before[child->objectName()] = child->geometry();
    // The map is keyed by object name, so more than 28 entries means at least 29 distinctly named
    // children.
    ASSERT_GT(before.size(), 28u);  // 21 labels, 6 lines, the picture and the button

    // A size larger than the design, one smaller than its contents, and the design size 636 by 327
    // itself.
    for (const QSize size : {QSize(900, 520), QSize(300, 150), QSize(636, 327)}) {
        window_->resize(size);
        QApplication::processEvents();
        EXPECT_EQ(window_->size(), size);
        for (QWidget* child : window_->findChildren<QWidget*>())
            EXPECT_EQ(child->geometry(), before[child->objectName()]) << child->objectName().toStdString();
        if (size.width() == 900) {
            const QImage shot = window_->grab().toImage();
            EXPECT_EQ(shot.pixelColor(880, 500), kBlack);
            EXPECT_EQ(shot.pixelColor(700, 100), kBlack);
            // The rules that run to x = 640 end there.
            EXPECT_EQ(shot.pixelColor(639, px(3720)), kMaroon);
            EXPECT_EQ(shot.pixelColor(641, px(3720)), kBlack);
        }
    }
}

TEST(Credits, TheCreditsFileNamesEverySiteAndAddressOfTheAboutWindow) {
    // QUORVANTIS_SOURCE_DIR is a string literal, pasted onto the file name at compile time.
    QFile file(QStringLiteral(QUORVANTIS_SOURCE_DIR "/CREDITS.md"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString credits = QString::fromUtf8(file.readAll());
    namespace c = quorvantis::ui::credits;
    // Every site name and address the About window uses must appear somewhere in the credits
    // file's text.
    for (const char* text : {c::kHomeName, c::kHomeAddress, c::kMakerAddress, c::kCodesName, c::kCodesAddress,
                             c::kFactsName, c::kFactsAddress})
        EXPECT_TRUE(credits.contains(QString::fromUtf8(text))) << text;
}

// ---------------------------------------------------------------------------
// Opened from the main window: modal, built anew, destroyed on closing.

struct StuffCase {
    const char* item;
    const char* window;
    const char* caption;
};

void PrintTo(const StuffCase& c, std::ostream* os) { *os << c.item; }

class StuffMenuTest : public ::testing::TestWithParam<StuffCase> {
protected:
    void SetUp() override {
        // main_ is a QPointer; TearDown deletes whatever it still points to.
        main_ = new MainWindow;
        // As the program connects them.
        QObject::connect(main_, &MainWindow::stuffNesSpecsRequested,
                         [m = main_.data()] { quorvantis::ui::showNesSpecs(m); });
        QObject::connect(main_, &MainWindow::stuffSnesSpecsRequested,
                         [m = main_.data()] { quorvantis::ui::showSnesSpecs(m); });
        QObject::connect(main_, &MainWindow::stuffAboutRequested, [m = main_.data()] { quorvantis::ui::showAbout(m); });
        main_->show();
        main_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
        // The menu item is looked up by its object name and triggered directly in openAnd.
        item_ = main_->findChild<QAction*>(QLatin1String(GetParam().item));
        ASSERT_NE(item_, nullptr);
    }
    void TearDown() override { delete main_.data(); }

    // Clicks the NES "A" button through the window system, as the mouse would.
    void clickLetterA() {
        QPushButton* a = main_->button(quorvantis::Platform::NES, quorvantis::LetterGroup(1));
        // The click goes through the main window's window handle at the button's centre, mapped
        // into window coordinates, so it passes the same route a real mouse click takes and a
        // modal window can block it.
        QTest::mouseClick(main_->windowHandle(), Qt::LeftButton, {}, a->mapTo(main_.data(), a->rect().center()));
        QApplication::processEvents();
    }
    // Reads "Quorvantis" until a letter button is clicked, then for example "NES > A".
    QString breadcrumb() const { return main_->findChild<QLabel*>("lblQuorvantis")->text(); }

    // Opens the window through the menu item; `inside` runs while it is open
    // and must close it.
    void openAnd(const std::function<void(QWidget*)>& inside) {
        bool ran = false;
        // The zero-delay timer fires inside the modal window's own event loop, started by
        // trigger() below, since trigger() does not return while that window is open.
        QTimer::singleShot(0, [&] {
            ran = true;
            QWidget* modal = QApplication::activeModalWidget();
            // The window that opens becomes the active one.
            EXPECT_TRUE(QTest::qWaitFor([&] { return modal && QApplication::activeWindow() == modal; }, 2000));
            inside(modal);
        });
        item_->trigger();  // returns when the window has closed
        // `ran` shows the body really ran while the window was open, not after it closed.
        EXPECT_TRUE(ran);
    }

    QPointer<MainWindow> main_;
    QAction* item_ = nullptr;
};

TEST_P(StuffMenuTest, OpensModallyAndTheMainWindowTakesNoInput) {
    QPointer<QWidget> opened;
    openAnd([&](QWidget* modal) {
        opened = modal;
        ASSERT_NE(modal, nullptr);
        EXPECT_EQ(modal->objectName(), GetParam().window);
        EXPECT_EQ(modal->windowTitle(), GetParam().caption);
        EXPECT_TRUE(modal->isWindow());
        EXPECT_EQ(modal->windowModality(), Qt::ApplicationModal);
        // A click on the main window while the modal one is open must leave the breadcrumb as it
        // was.
        clickLetterA();
        EXPECT_EQ(breadcrumb(), "Quorvantis");
        modal->close();
    });
    flushDeletes();
    // The QPointer going null proves that closing destroyed the window rather than hiding it.
    EXPECT_TRUE(opened.isNull());  // destroyed on closing
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    clickLetterA();
    // With no modal window left, the same click now reaches the main window.
    EXPECT_EQ(breadcrumb(), "NES > A");
}

TEST_P(StuffMenuTest, EachOpeningBuildsTheWindowAnew) {
    const std::string window = GetParam().window;
    // The About window has no text box to edit, so its case only reopens it twice and checks the
    // focus each time.
    if (window == "frmAbout") {
        // Nothing to type into; the window is simply rebuilt with its focus on Close.
        for (int i = 0; i < 2; ++i)
            openAnd([](QWidget* modal) {
                ASSERT_NE(modal, nullptr);
                EXPECT_EQ(QApplication::focusWidget(), modal->findChild<QPushButton*>("cmdClose"));
                modal->close();
            });
        return;
    }
    QString firstText;
    openAnd([&](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        auto* text = modal->findChild<QPlainTextEdit*>("Text1");
        EXPECT_EQ(QApplication::focusWidget(), text);
        firstText = text->toPlainText();
        // Typed text and a new line change the box so that the second opening can show the edits
        // were not kept.
        QTest::keyClicks(text, "gone after closing");
        QTest::keyClick(text, Qt::Key_Return);
        EXPECT_NE(text->toPlainText(), firstText);
        QTest::mouseClick(modal->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    });
    openAnd([&](QWidget* modal) {
        ASSERT_NE(modal, nullptr);
        auto* text = modal->findChild<QPlainTextEdit*>("Text1");
        // The second opening shows the original text again: the edits went with the old window,
        // and this one was built anew.
        EXPECT_EQ(text->toPlainText(), firstText);
        EXPECT_EQ(QApplication::focusWidget(), text);
        modal->close();
    });
}

// Cases are named by window name, so the About case reads Stuff/StuffMenuTest.Name/frmAbout.
INSTANTIATE_TEST_SUITE_P(Stuff, StuffMenuTest,
                         ::testing::Values(StuffCase{"mnuStuffNES", "frmNESSpecs", "NES Specs"},
                                           StuffCase{"mnuStuffSNES", "frmSNESSPecs", "SNES Specs"},
                                           StuffCase{"mnuStuffAbout", "frmAbout", "About Quorvantis"}),
                         [](const auto& info) { return std::string(info.param.window); });

}  // namespace
