// The rich-text view: the RTF model rendered into a QTextDocument (text,
// fonts, sizes, alignment, indents, tab stops, numbering), and the view's
// reading behaviour (read-only, selection, copy, starting at the top).
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "rtf/reader.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/rtf_to_qt.h"

namespace {

using quorvantis::Catalogue;
using quorvantis::toolkit::RichTextView;

// Records a failure and returns an empty view when the key is unknown, so the caller renders an
// empty document instead of dereferencing null; the view stays valid only as long as the catalogue
// entry it points into.
std::string_view sheet(std::string_view key) {
    const auto* entry = Catalogue::instance().entryByKey(key);
    EXPECT_NE(entry, nullptr) << key;
    return entry ? entry->document : std::string_view{};
}

// Parses the RTF into the model and renders it into a new document; the text width of 723 matches
// the sheet window's view, so line breaks and the x positions measured by xOf come out as they do
// in the window.
std::unique_ptr<QTextDocument> render(std::string_view rtf) {
    auto document = std::make_unique<QTextDocument>();
    quorvantis::toolkit::renderRtf(quorvantis::rtf::parse(rtf), *document);
    document->setTextWidth(723);
    return document;
}

// The character format of the character at `offset` in block `n`.
QTextCharFormat charAt(const QTextDocument& document, int n, int offset) {
    // The block is located by number; offset counts characters from the block's start.
    const QTextBlock block = document.findBlockByNumber(n);
    QTextCursor cursor(block);
    // One past the offset, because a cursor's charFormat is that of the character before its
    // position; offset 0 therefore reads the block's first character.
    cursor.setPosition(block.position() + offset + 1);
    return cursor.charFormat();
}

// fontFamilies holds a list in a QVariant; an empty list gives an empty string, so a missing
// family fails the comparison instead of indexing an empty list.
QString family(const QTextCharFormat& format) {
    const QStringList families = format.fontFamilies().toStringList();
    return families.isEmpty() ? QString() : families.first();
}

// Where the character at `offset` of block `n` starts, in pixels from the
// block's left edge (document margin excluded).
qreal xOf(const QTextDocument& document, int n, int offset) {
    const QTextBlock block = document.findBlockByNumber(n);
    document.documentLayout()->blockBoundingRect(block);  // lays the block out
    // Without the layout pass above, the block may have no lines yet and lineForTextPosition would
    // return an invalid line.
    const QTextLine line = block.layout()->lineForTextPosition(offset);
    EXPECT_TRUE(line.isValid()) << "block " << n << " offset " << offset;
    // cursorToX gives the position's x within the block's layout; -1 is returned only after the
    // invalid line has been reported.
    return line.isValid() ? line.cursorToX(offset) : -1;
}

// One row per checked paragraph of a rendered sheet: block number, exact text, horizontal
// alignment, and the bold, underline and point size of its first character.
struct Expected {
    int block;
    const char* text;
    Qt::Alignment alignment;
    bool bold;
    bool underline;
    qreal points;
};

// Block 0 is the centred, bold, underlined title at 10 pt, headings are underlined at 10 pt and
// entry lines plain at 8 pt, all in Verdana with no left margin.
TEST(RenderSheet, Nes1942HasItsHeadAndEntriesInVerdana) {
    const auto document = render(sheet("nes1942"));
    const Expected expected[] = {
        {0, "1942", Qt::AlignHCenter, true, true, 10},
        {2, "Game Info:", Qt::AlignLeft, false, true, 10},
        {3, "Year: 1985 | Players: 1 - 2 | Cart Size: 40KB", Qt::AlignLeft, false, false, 8},
        {5, "Game Genie Codes:", Qt::AlignLeft, false, true, 10},
        {7, "1.) PASIOALE", Qt::AlignLeft, false, false, 8},
        {8, "Both Players Start With 9 Rolls", Qt::AlignLeft, false, false, 8},
        {16, "4.) IAKUUAZA", Qt::AlignLeft, false, false, 8},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        const QTextBlock block = document->findBlockByNumber(e.block);
        EXPECT_EQ(block.text(), QString::fromLatin1(e.text));
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, e.alignment);
        EXPECT_EQ(block.blockFormat().leftMargin(), 0);
        const QTextCharFormat format = charAt(*document, e.block, 0);
        EXPECT_EQ(format.fontWeight() == QFont::Bold, e.bold);
        EXPECT_EQ(format.fontUnderline(), e.underline);
        EXPECT_EQ(format.fontPointSize(), e.points);
        EXPECT_EQ(family(format), "Verdana");
        // Verdana stands in as the toolkit's substitute where it is missing.
        const QString shown = QFontInfo(format.font()).family();
        // QFontInfo reports the family this system actually resolved, so the check accepts Verdana
        // itself or any of its registered substitutes.
        EXPECT_TRUE(shown == "Verdana" || QFont::substitutes("Verdana").contains(shown, Qt::CaseInsensitive))
            << shown.toStdString();
    }
    // The blank paragraphs take their height from the size at their mark.
    EXPECT_TRUE(document->findBlockByNumber(1).text().isEmpty());
    // block.charFormat() is the format at the paragraph mark: blank blocks 4 and 6 carry 10 pt and
    // block 9 carries 8 pt, which sets the height of their empty lines.
    EXPECT_EQ(document->findBlockByNumber(4).charFormat().fontPointSize(), 10);
    EXPECT_EQ(document->findBlockByNumber(6).charFormat().fontPointSize(), 10);
    EXPECT_EQ(document->findBlockByNumber(9).charFormat().fontPointSize(), 8);
    // The document's default font must be Verdana at 10 pt.
    EXPECT_EQ(document->defaultFont().family(), "Verdana");
    EXPECT_EQ(document->defaultFont().pointSizeF(), 10);
}

// Checks the hanging bullet: its font, its glyph and the x positions of bullet, note and wrapped
// lines.
TEST(RenderSheet, BulletNoteHangsItsBulletBeforeTheIndentedNote) {
    // nesSquoon's one paragraph after the codes heading is a bullet note:
    // \fi-360\li720\tx720, the bullet 0xB7 in Symbol, a tab, the note.
    const auto document = render(sheet("nesSquoon"));
    const int n = 7;
    const QTextBlock note = document->findBlockByNumber(n);
    ASSERT_TRUE(note.text().startsWith(QStringLiteral("\u2022\tNo Game Genie codes"))) << note.text().toStdString();
    // At 15 twips per pixel \li720 gives 720 / 15 = 48 and \fi-360 gives -24, so the first line
    // starts at 48 - 24 = 24.
    EXPECT_EQ(note.blockFormat().leftMargin(), 48);
    EXPECT_EQ(note.blockFormat().textIndent(), -24);

    // The bullet is rendered as U+2022 in Symbol at 8 pt, while the note after the bullet and tab
    // (offset 2) is Verdana at 8 pt.
    const QTextCharFormat bullet = charAt(*document, n, 0);
    EXPECT_EQ(family(bullet), "Symbol");
    EXPECT_EQ(bullet.fontPointSize(), 8);
    // inFontUcs4 checks that the font actually resolved for Symbol has a glyph for U+2022.
    EXPECT_TRUE(QFontMetricsF(bullet.font()).inFontUcs4(0x2022)) << "no bullet glyph in the Symbol substitute";
    EXPECT_EQ(family(charAt(*document, n, 2)), "Verdana");
    EXPECT_EQ(charAt(*document, n, 2).fontPointSize(), 8);

    // The bullet stands at 360 twips and the note starts at the tab stop of
    // 720 twips; wrapped lines of the note align with it.
    EXPECT_DOUBLE_EQ(xOf(*document, n, 0), 24);
    // The note starts at offset 2, after the bullet and the tab, at the 720-twip tab stop, i.e. 48
    // pixels.
    EXPECT_DOUBLE_EQ(xOf(*document, n, 2), 48);
    // Narrowing the text width to 300 forces the note to wrap; the second line starting at 48
    // shows continuation lines follow the left margin, not the negative first-line indent.
    document->setTextWidth(300);
    document->documentLayout()->blockBoundingRect(note);
    ASSERT_GT(note.layout()->lineCount(), 1);
    EXPECT_DOUBLE_EQ(note.layout()->lineAt(1).x(), 48);
}

// Small documents for the formatting that the compiled-in sheets do not use.
constexpr std::string_view kFormatting =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}"
    "{\\f1\\fmodern\\fprq1\\fcharset0 Courier New;}{\\f2\\froman\\fprq2\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}\r\n"
    "\\viewkind4\\uc1\\pard\\qc\\ul\\b\\f0\\fs20 7\\super th\\nosupersub  Saga, The\r\n"
    "\\par \\pard\\qr\\ulnone\\b0\\i right italic\\i0\r\n"
    "\\par \\pard\\qj\\uldb justified double\\ulnone\r\n"
    "\\par \\pard\\keepn\\cf1 black \\cf2 red\\cf0  auto\r\n"
    "\\par \\pard\\tx916\\tx1832\\f1\\fs24 a\\tab b\\tab c\r\n"
    "\\par \\pard\\li720\\tx1440\\f0\\fs16 x\\tab y\\line z\r\n"
    "\\par \\pard{\\pntext\\f0 1)\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta)}}"
    "\\fi-360\\li720 first\r\n"
    "\\par {\\pntext\\f0 2)\\tab}second\r\n"
    "\\par \\pard Publisher A\\\\B\r\n"
    "\\par }\r\n";

// Each case reads the character at one offset, e.g. in "7th Saga, The" offset 1 is the superscript
// "t" and offset 4 the "S" after \nosupersub.
TEST(RenderFixture, CharacterFormats) {
    const auto document = render(kFormatting);
    struct Case {
        int block, offset;
        const char* family;
        qreal points;
        bool bold, italic, underline;
        QTextCharFormat::VerticalAlignment vertical;
        QColor colour;  // invalid: automatic (no colour of its own)
    };
    const Case cases[] = {
        {0, 0, "Verdana", 10, true, false, true, QTextCharFormat::AlignNormal, {}},  // "7"
        {0, 1, "Verdana", 10, true, false, true, QTextCharFormat::AlignSuperScript, {}},  // "th"
        {0, 4, "Verdana", 10, true, false, true, QTextCharFormat::AlignNormal, {}},  // "Saga"
        {1, 0, "Verdana", 10, false, true, false, QTextCharFormat::AlignNormal, {}},  // italic
        {2, 0, "Verdana", 10, false, false, true, QTextCharFormat::AlignNormal, {}},  // double
        {3, 0, "Verdana", 10, false, false, false, QTextCharFormat::AlignNormal, Qt::black},  // \cf1
        {3, 6, "Verdana", 10, false, false, false, QTextCharFormat::AlignNormal, Qt::red},  // \cf2
        {3, 10, "Verdana", 10, false, false, false, QTextCharFormat::AlignNormal, {}},  // \cf0
        {4, 0, "Courier New", 12, false, false, false, QTextCharFormat::AlignNormal, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "block " << c.block << " offset " << c.offset);
        const QTextCharFormat f = charAt(*document, c.block, c.offset);
        EXPECT_EQ(family(f), c.family);
        EXPECT_EQ(f.fontPointSize(), c.points);
        EXPECT_EQ(f.fontWeight() == QFont::Bold, c.bold);
        EXPECT_EQ(f.fontItalic(), c.italic);
        // Double underline is drawn single: Qt has no double line.
        EXPECT_EQ(f.underlineStyle(), c.underline ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
        EXPECT_EQ(f.verticalAlignment(), c.vertical);
        // An invalid colour in the case means the character has no foreground brush at all: \cf0
        // leaves the colour automatic, while \cf1 sets black explicitly.
        EXPECT_EQ(f.hasProperty(QTextFormat::ForegroundBrush), c.colour.isValid());
        if (c.colour.isValid()) {
            EXPECT_EQ(f.foreground().color(), c.colour);
        }
    }
}

// Each block's text, horizontal alignment, left margin, first-line indent and keep-with-next
// property must match its RTF paragraph.
TEST(RenderFixture, ParagraphFormats) {
    const auto document = render(kFormatting);
    struct Case {
        int block;
        QString text;
        Qt::Alignment alignment;
        qreal left, first;
        bool keepWithNext;
    };
    const Case cases[] = {
        {0, QStringLiteral("7th Saga, The"), Qt::AlignHCenter, 0, 0, false},
        {1, QStringLiteral("right italic"), Qt::AlignRight, 0, 0, false},
        {2, QStringLiteral("justified double"), Qt::AlignJustify, 0, 0, false},
        {3, QStringLiteral("black red auto"), Qt::AlignLeft, 0, 0, true},
        {4, QStringLiteral("a\tb\tc"), Qt::AlignLeft, 0, 0, false},
        {5, QStringLiteral("x\ty") + QChar::LineSeparator + QStringLiteral("z"), Qt::AlignLeft, 48, 0, false},
        {6, QStringLiteral("1)\tfirst"), Qt::AlignLeft, 48, -24, false},
        {7, QStringLiteral("2)\tsecond"), Qt::AlignLeft, 48, -24, false},
        {8, QStringLiteral("Publisher A\\B"), Qt::AlignLeft, 0, 0, false},
    };
    // Nine cases for the nine paragraphs, so the final \par before the closing brace must not
    // produce an extra empty block.
    ASSERT_EQ(document->blockCount(), int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QTextBlock block = document->findBlockByNumber(c.block);
        // \line stays inside the block as QChar::LineSeparator, a numbered paragraph's \pntext
        // label and tab become part of its text, and the escaped backslash gives one backslash.
        EXPECT_EQ(block.text(), c.text);
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, c.alignment);
        EXPECT_EQ(block.blockFormat().leftMargin(), c.left);
        EXPECT_EQ(block.blockFormat().textIndent(), c.first);
        // Only block 3, whose paragraph carries \keepn, has the keep-with-next property set.
        EXPECT_EQ(block.blockFormat().boolProperty(quorvantis::toolkit::kKeepWithNextProperty), c.keepWithNext);
    }
}

// At 15 twips per pixel 916 twips is about 61.07 pixels, not a whole number, hence EXPECT_NEAR
// with 0.1 for the first tab stops.
TEST(RenderFixture, TabStopsAndNumberingLandWhereRtfPutsThem) {
    const auto document = render(kFormatting);
    // \tx916\tx1832: "b" at 916 twips, "c" at 1832.
    EXPECT_NEAR(xOf(*document, 4, 2), 916 / 15.0, 0.1);
    // Offset 4 is "c", after "a", tab, "b" and tab, and must land on the 1832-twip stop.
    EXPECT_NEAR(xOf(*document, 4, 4), 1832 / 15.0, 0.1);
    // \li720\tx1440: "x" at the indent, "y" at 1440 twips from the edge.
    EXPECT_DOUBLE_EQ(xOf(*document, 5, 0), 48);
    // The tab stop counts from the page edge, not from the indent: 1440 / 15 = 96, so "y" lands at
    // 96 pixels, not 48 + 96.
    EXPECT_DOUBLE_EQ(xOf(*document, 5, 2), 96);
    // Numbered paragraphs: the label at 360 twips, the text at the indent.
    for (int block : {6, 7}) {
        // Offset 3 is the first letter after the label "1)" or "2)" and its tab, which lands on
        // the 48-pixel indent while the label hangs at 24.
        EXPECT_DOUBLE_EQ(xOf(*document, block, 0), 24);
        EXPECT_DOUBLE_EQ(xOf(*document, block, 3), 48);
    }
}

// No text width is set here, since only block counts and texts are compared.
TEST(RenderSheet, EverySheetArrivesWholeAndInOrder) {
    for (const auto& entry : Catalogue::instance().entries()) {
        const auto model = quorvantis::rtf::parse(entry.document);
        QTextDocument document;
        quorvantis::toolkit::renderRtf(model, document);
        // Blocks and model paragraphs must match one to one.
        ASSERT_EQ(document.blockCount(), int(model.paragraphs.size())) << entry.key;
        int n = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next(), ++n) {
            const auto& p = model.paragraphs[std::size_t(n)];
            QString expected = QString::fromStdString(p.text());
            // A numbered paragraph's block text is its numbering label, a tab and then its text,
            // as renderRtf lays it out.
            if (p.numbering) expected.prepend(QString::fromStdString(p.numbering->label()) + '\t');
            ASSERT_EQ(block.text(), expected) << entry.key << " paragraph " << n;
        }
    }
}

TEST(RenderSheet, LargestSheetLoadsWhole) {
    const auto document = render(sheet("snsFinalFantasy3"));
    const QString text = document->toPlainText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Final Fantasy")));
    // Its 644 entry lines, numbered without a gap, are all there.
    for (int i = 1; i <= 644; ++i) ASSERT_TRUE(text.contains(QStringLiteral("\n%1.) ").arg(i))) << "entry " << i;
    // The leading newline means an entry number only counts at the start of a line; the missing
    // 645 shows the list ends at 644.
    EXPECT_FALSE(text.contains(QStringLiteral("\n645.) ")));
}

// Sized like the sheet window's view and waited on until exposed, so scroll ranges and cursor
// rectangles are those of a shown widget.
class RichTextViewTest : public ::testing::Test {
protected:
    // Every test gets a new view with the largest sheet already loaded.
    void SetUp() override {
        view_ = std::make_unique<RichTextView>();
        view_->resize(723, 489);
        view_->load(sheet("snsFinalFantasy3"));
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
    }
    std::unique_ptr<RichTextView> view_;
};

// Typed letters and Delete must leave the text unchanged, while selecting with keyboard and mouse
// must still work.
TEST_F(RichTextViewTest, IsReadOnlyButSelectableByMouseAndKeyboard) {
    EXPECT_TRUE(view_->isReadOnly());
    EXPECT_EQ(view_->textInteractionFlags(), Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    const QString before = view_->toPlainText();
    view_->setFocus();
    QTest::keyClicks(view_.get(), QStringLiteral("typed"));
    QTest::keyClick(view_.get(), Qt::Key_Delete);
    EXPECT_EQ(view_->toPlainText(), before);

    // Shift+Down from position 0 selects the whole first line with its paragraph separator, which
    // selectedText reports as QChar::ParagraphSeparator.
    QTest::keyClick(view_.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view_->textCursor().selectedText(), QStringLiteral("Final Fantasy 3") + QChar::ParagraphSeparator);

    // A drag with the mouse over the first lines selects them.
    const QPoint from = view_->cursorRect(QTextCursor(view_->document()->findBlockByNumber(2))).center();
    const QPoint to = view_->cursorRect(QTextCursor(view_->document()->findBlockByNumber(3))).center();
    // The press is at x = 2 on block 2's line, near the view's left edge, and the drag ends 100
    // pixels right of block 3's cursor, so the selection starts with block 2's text "Game Info:".
    QTest::mousePress(view_->viewport(), Qt::LeftButton, {}, from - QPoint(from.x() - 2, 0));
    QTest::mouseMove(view_->viewport(), to + QPoint(100, 0));
    QTest::mouseRelease(view_->viewport(), Qt::LeftButton, {}, to + QPoint(100, 0));
    EXPECT_TRUE(view_->textCursor().selectedText().startsWith(QStringLiteral("Game Info:")));
}

TEST_F(RichTextViewTest, CtrlCCopiesTheSelection) {
    QTextCursor cursor(view_->document()->findBlockByNumber(7));
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view_->setTextCursor(cursor);
    // Clearing the clipboard first keeps leftover text from passing the check.
    QApplication::clipboard()->clear();
    view_->setFocus();
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    // Block 7 must begin with the first entry "1.) ", and Ctrl+C must put exactly that selection
    // on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), cursor.selectedText());
    EXPECT_TRUE(cursor.selectedText().startsWith(QStringLiteral("1.) "))) << cursor.selectedText().toStdString();
}

TEST_F(RichTextViewTest, SelectionLooksTheSameWithoutTheFocus) {
    // The inactive highlight colours must equal the active ones, so a selection keeps its look
    // when the view loses focus.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        EXPECT_EQ(view_->palette().color(QPalette::Inactive, role), view_->palette().color(QPalette::Active, role));
}

// Checks that load shows the text from the top, scrolls it only when needed, and drops any earlier
// scroll position and selection.
TEST_F(RichTextViewTest, LoadStartsAtTheTopWithNothingSelected) {
    EXPECT_EQ(view_->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(view_->textCursor().hasSelection());
    ASSERT_GT(view_->verticalScrollBar()->maximum(), 0) << "the largest sheet scrolls";

    // Scrolling to the bottom and selecting everything gives the reload below a scroll position
    // and selection it must reset.
    view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->maximum());
    view_->selectAll();
    const QString shown = view_->toPlainText();
    // Reloading the same sheet must put the scroll bar at 0, the cursor at position 0 with no
    // selection, and give the same text.
    view_->load(sheet("snsFinalFantasy3"));
    EXPECT_EQ(view_->verticalScrollBar()->value(), 0);
    EXPECT_FALSE(view_->textCursor().hasSelection());
    EXPECT_EQ(view_->textCursor().position(), 0);
    EXPECT_EQ(view_->toPlainText(), shown);
}

}  // namespace
