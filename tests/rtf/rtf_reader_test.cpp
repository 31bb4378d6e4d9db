/*
 * Exercises rtf::parse on sheet-shaped RTF and on malformed or random input. Most tests wrap a
 * body in sheet(), which adds the shared prolog with its two-font table and a closing \par and
 * brace. They then inspect the Document's paragraphs, runs, fonts, colours, numbering and
 * problems. Problems are matched by their exact message through hasProblem, so renaming a message
 * in the reader breaks these tests. The robustness tests pass each result to documentFault, which
 * must return an empty string for an input of that size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "rtf/reader.h"
#include "rtf_invariants.h"

namespace rtf = quorvantis::rtf;
using rtf::Alignment;
using rtf::Numbering;
using rtf::Underline;

namespace {

// Ends in \pard and a space, so each body starts a fresh paragraph; the space is the delimiter of
// \pard, not text.
const char* const kProlog =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1033"
    "{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}{\\f1\\froman\\fprq2\\fcharset2 Symbol;}}\r\n"
    "\\viewkind4\\uc1\\pard ";

// A document in the sheets' prolog with the given body, closed like every sheet.
std::string sheet(const std::string& body) { return kProlog + body + "\\par }\r\n"; }

// One string per paragraph in document order, so a whole document can be compared against a single
// vector.
std::vector<std::string> texts(const rtf::Document& doc) {
    std::vector<std::string> out;
    for (const auto& p : doc.paragraphs) out.push_back(p.text());
    return out;
}

// Compares whole messages, not substrings; a document may carry several problems, and any match
// counts.
bool hasProblem(const rtf::Document& doc, const std::string& message) {
    return std::any_of(doc.problems.begin(), doc.problems.end(),
                       [&](const rtf::Problem& p) { return p.message == message; });
}

// What every document the reader returns must satisfy, whatever the input.
void expectWellFormed(const rtf::Document& doc, std::size_t inputSize) {
    EXPECT_EQ(rtf::documentFault(doc, inputSize), "");
}

}  // namespace

TEST(RtfReader, ReadsTheSheetHeadAndTables) {
    const std::string in =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "Verdana;}{\\f1\\froman\\fprq2\\fcharset2 Symbol;}{\\f2\\fmodern\\fprq1\\fcharset0 Courier New;}}\r\n"
        "{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green128\\blue1;}\r\n"
        "{\\stylesheet{ Normal;}{\\s1 heading 1;}}\r\n"
        "\\viewkind4\\uc1\\pard\\qc\\ul\\b\\f0\\fs20 1942\r\n"
        "\\par \\pard\\ulnone\\b0 \r\n"
        "\\par \\ul Game Info:\r\n"
        "\\par \\ulnone\\fs16 Year: 1985 | Players: 1 - 2 | Cart Size: 40KB\r\n"
        "\\par \\fs20 \r\n"
        "\\par \\ul Game Genie Codes:\r\n"
        "\\par \\ulnone \r\n"
        "\\par \\fs16 1.) PASIOALE\r\n"
        "\\par \\cf1 Both Players Start With 9 Rolls\r\n"
        "\\par }\r\n";
    const rtf::Document doc = rtf::parse(in);
    EXPECT_TRUE(doc.problems.empty());
    EXPECT_EQ(texts(doc),
              (std::vector<std::string>{"1942", "", "Game Info:", "Year: 1985 | Players: 1 - 2 | Cart Size: 40KB", "",
                                        "Game Genie Codes:", "", "1.) PASIOALE", "Both Players Start With 9 Rolls"}));

    ASSERT_EQ(doc.fonts.size(), 3u);
    EXPECT_EQ(doc.fonts[0].name, "Verdana");
    EXPECT_EQ(doc.fonts[0].family, "swiss");
    EXPECT_EQ(doc.fonts[0].pitch, 2);
    EXPECT_EQ(doc.fonts[1].charset, 2);
    EXPECT_EQ(doc.fonts[2].name, "Courier New");
    EXPECT_EQ(doc.fonts[2].family, "modern");
    // font() looks up an entry by its \f number and returns null for a number with no table entry,
    // such as 7.
    ASSERT_NE(doc.font(1), nullptr);
    EXPECT_EQ(doc.font(1)->name, "Symbol");
    EXPECT_EQ(doc.font(7), nullptr);

    ASSERT_EQ(doc.colours.size(), 3u);
    // The empty entry before the first ';' is the automatic colour, so \cf1 on the last paragraph
    // refers to the black entry at index 1.
    EXPECT_TRUE(doc.colours[0].automatic);
    EXPECT_FALSE(doc.colours[1].automatic);
    EXPECT_EQ(doc.colours[2].red, 255);
    EXPECT_EQ(doc.colours[2].green, 128);
    EXPECT_EQ(doc.colours[2].blue, 1);

    const auto& title = doc.paragraphs[0];
    EXPECT_EQ(title.alignment, Alignment::Center);
    ASSERT_EQ(title.runs.size(), 1u);
    EXPECT_TRUE(title.runs[0].format.bold);
    EXPECT_EQ(title.runs[0].format.underline, Underline::Single);
    EXPECT_EQ(title.runs[0].format.halfPoints, 20);
    EXPECT_EQ(doc.paragraphs[1].alignment, Alignment::Left);  // \pard
    EXPECT_EQ(doc.paragraphs[1].markFormat.halfPoints, 20);
    EXPECT_FALSE(doc.paragraphs[1].markFormat.bold);
    EXPECT_EQ(doc.paragraphs[2].runs[0].format.underline, Underline::Single);
    EXPECT_FALSE(doc.paragraphs[2].runs[0].format.bold);
    EXPECT_EQ(doc.paragraphs[3].runs[0].format.halfPoints, 16);
    EXPECT_EQ(doc.paragraphs[3].runs[0].format.underline, Underline::None);
    EXPECT_EQ(doc.paragraphs[8].runs[0].format.colour, 1);
}

// A group's formatting ends at its closing brace: "th" is superscript, and the text after it is no
// longer superscript but is still bold from outside the group.
TEST(RtfReader, SuperscriptGroupEndsWithTheGroup) {
    const auto doc = rtf::parse(sheet("\\qc\\b\\fs20 7{\\super th}\\nosupersub  Saga, The"));
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    const auto& runs = doc.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "7");
    EXPECT_EQ(runs[1].text, "th");
    EXPECT_TRUE(runs[1].format.superscript);
    EXPECT_TRUE(runs[1].format.bold);
    EXPECT_EQ(runs[2].text, " Saga, The");
    EXPECT_FALSE(runs[2].format.superscript);
    EXPECT_TRUE(runs[2].format.bold);

    // The runs are "H", "2", "O x", "2" and "3". \sub after \super replaces it, so the last run is
    // subscript only.
    const auto sub = rtf::parse(sheet("H\\sub 2\\nosupersub O x\\super 2\\sub 3"));
    ASSERT_EQ(sub.paragraphs[0].runs.size(), 5u);
    EXPECT_TRUE(sub.paragraphs[0].runs[1].format.subscript);
    EXPECT_TRUE(sub.paragraphs[0].runs[4].format.subscript);
    EXPECT_FALSE(sub.paragraphs[0].runs[4].format.superscript);
}

// The font-1 hex escape becomes a bullet, and the tab joins the same run because the format does
// not change until \f0. \fi, \li and \tx last until the next \pard, which clears them for the last
// two paragraphs.
TEST(RtfReader, SymbolBulletNoteWithHangingIndent) {
    const auto doc = rtf::parse(
        sheet("\\fs16 1.) AAAAAAAA\\par \\pard\\fi-360\\li720\\tx720\\f1\\'b7\\tab\\f0 If a code does not work, "
              "try the other\\par \\pard \\par 2.) PPPPPPPP"));
    ASSERT_EQ(doc.paragraphs.size(), 4u);
    const auto& note = doc.paragraphs[1];
    EXPECT_EQ(note.text(), "\u2022\tIf a code does not work, try the other");
    EXPECT_EQ(note.leftIndent, 720);
    EXPECT_EQ(note.firstIndent, -360);
    EXPECT_EQ(note.tabStops, std::vector<int>{720});
    ASSERT_EQ(note.runs.size(), 2u);
    EXPECT_EQ(note.runs[0].format.font, 1);
    EXPECT_EQ(note.runs[0].text, "\u2022\t");
    EXPECT_EQ(note.runs[1].format.font, 0);
    EXPECT_EQ(note.runs[1].format.halfPoints, 16);
    for (const auto& p : {doc.paragraphs[2], doc.paragraphs[3]}) {
        EXPECT_EQ(p.leftIndent, 0);
        EXPECT_EQ(p.firstIndent, 0);
        EXPECT_TRUE(p.tabStops.empty());
    }
}

TEST(RtfReader, SymbolFontShowsItsOwnCharacters) {
    // Bytes, hex escapes and \u in the font's private-use block all go through the Symbol map;
    // the same bytes in Verdana stay code page 1252.
    const auto doc = rtf::parse(sheet("\\f1 abpW\\'b7\\'a5\\'ae\\'b3\\u61623?\\f0 ab\\'b7"));
    EXPECT_EQ(doc.paragraphs[0].text(), "\u03b1\u03b2\u03c0\u03a9\u2022\u221e\u2192\u2265\u2022ab\u00b7");
}

// \~, \- and \_ map to a no-break space, a soft hyphen and a non-breaking hyphen; \emdash, \lquote
// and \rquote map to their punctuation.
TEST(RtfReader, EscapedCharacters) {
    const auto doc = rtf::parse(sheet(
        "Publisher: Acclaim \\\\ LJN | Year: 1994\\par \\{x\\}\\par a\\~b\\-c\\_d\\par \\emdash\\lquote q\\rquote"));
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"Publisher: Acclaim \\ LJN | Year: 1994", "{x}",
                                                    "a\u00a0b\u00adc\u2011d", "\u2014\u2018q\u2019"}));
}

TEST(RtfReader, HexEscapesUseCodePage1252) {
    // Bytes from \'80 to \'9f map to the code page's punctuation rather than to C1 controls. \'A0
    // and \'4A show that hex digits are case-insensitive.
    const auto doc = rtf::parse(sheet("caf\\'e9 \\'93q\\'94 \\'80 \\'9f \\'A0\\'ff\\'4A"));
    EXPECT_EQ(doc.paragraphs[0].text(), "caf\u00e9 \u201cq\u201d \u20ac \u0178 \u00a0\u00ffJ");
    EXPECT_TRUE(doc.problems.empty());
    // Raw bytes above 127 are read the same way.
    EXPECT_EQ(rtf::parse("{\\rtf1 caf\xe9 \x93}").paragraphs[0].text(), "caf\u00e9 \u201c");
}

// A control character is a problem wherever it comes from, and never reaches
// the text (a terminal would act on it); a tab is text.
TEST(RtfReader, ControlCharactersFromAnySourceAreProblems) {
    struct Case {
        std::string body;
        std::string text;
    };
    // After ESC only the control byte is dropped; the bracket sequence that follows stays as text.
    // The last case puts the control byte in a \pn label group, which is reported too.
    const Case cases[] = {
        {"a\\'1b[31mb", "a[31mb"},
        {"a\\'07\\'00b", "ab"},
        {"a\\'7f\\'81\\'9db", "ab"},  // DEL and the C1 codes that code page 1252 leaves unassigned
        {"a\\u27?b\\u7?\\u155?", "ab"},  // ESC, BEL and CSI as Unicode escapes
        {"a\x1b[0m\x7f b", "a[0m b"},  // raw bytes
        {"\\f1 a\\'1bb\\f0 ", "\u03b1\u03b2"},  // in the Symbol font too
        {"{\\*\\pn\\pnlvlbody{\\pntxta\\'1b)}}x", "x"},
    };
    for (const Case& c : cases) {
        const auto doc = rtf::parse(sheet(c.body));
        EXPECT_TRUE(hasProblem(doc, "control character in text")) << c.body;
        ASSERT_FALSE(doc.paragraphs.empty()) << c.body;
        EXPECT_EQ(doc.paragraphs[0].text(), c.text) << c.body;
        expectWellFormed(doc, sheet(c.body).size());
    }
    // A tab arrives by hex escape, by Unicode escape and by \tab alike, and none of these is a
    // problem.
    const auto tab = rtf::parse(sheet("a\\'09b\\u9?c\\tab d"));
    EXPECT_EQ(tab.paragraphs[0].text(), "a\tb\tc\td");
    EXPECT_TRUE(tab.problems.empty());
}

TEST(RtfReader, UnicodeEscapesSkipTheirFallback) {
    struct Case {
        const char* body;
        const char* text;
    };
    const Case cases[] = {
        {"\\u8364?x", "\u20acx"},
        {"\\uc2\\u8364??x", "\u20acx"},
        {"\\uc2\\u8364\\'80\\'80x", "\u20acx"},
        {"\\uc0\\u233 x", "\u00e9x"},
        {"\\u-3913?x", "\uf0b7x"},  // negative: N + 65536
        {"\\u-10179?\\u-8704?x", "\U0001F600x"},  // surrogate pair
        {"\\u-10179?x", "\ufffdx"},  // lone high surrogate
        {"{\\uc3\\u233 abc}d\\u233 ?e", "\u00e9d\u00e9e"},  // \uc ends with its group
        {"\\u233{x}", "\u00e9x"},  // a brace ends the fallback
        {"\\u99999999999 ?x", "\ufffdx"},
    };
    for (const Case& c : cases) {
        const auto doc = rtf::parse(sheet(c.body));
        ASSERT_EQ(doc.paragraphs.size(), 1u) << c.body;
        EXPECT_EQ(doc.paragraphs[0].text(), c.text) << c.body;
    }
}

// \pntext groups hold the label as displayed and are left out of the text, while the \pn group
// sets kind, start and affixes. Numbering continues 1, 2, 3 across \par, stops at \pard, and a new
// \pn with \pnstart5 restarts at V.
TEST(RtfReader, NumberingFromPnGroupsSkipsPntext) {
    const auto doc = rtf::parse(
        sheet("Note\\par \\pard{\\pntext\\f0 1)\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta)}}"
              "\\fi-360\\li360 first\\par {\\pntext\\f0 2)\\tab}second\\par {\\pntext\\f0 3)\\tab}third\\par \\pard "
              "plain\\par \\pard{\\*\\pn\\pnlvlbody\\pnstart5\\pnucrm{\\pntxtb (}{\\pntxta )}}again\\par next"));
    EXPECT_EQ(texts(doc), (std::vector<std::string>{"Note", "first", "second", "third", "plain", "again", "next"}));
    EXPECT_FALSE(doc.paragraphs[0].numbering);
    for (int i = 1; i <= 3; ++i) {
        const auto& n = doc.paragraphs[i].numbering;
        ASSERT_TRUE(n) << i;
        EXPECT_EQ(n->kind, Numbering::Kind::Decimal);
        EXPECT_EQ(n->number, i);
        EXPECT_EQ(n->textAfter, ")");
        EXPECT_EQ(n->label(), std::to_string(i) + ")");
        EXPECT_EQ(doc.paragraphs[i].firstIndent, -360);
    }
    EXPECT_FALSE(doc.paragraphs[4].numbering);
    ASSERT_TRUE(doc.paragraphs[5].numbering);
    ASSERT_TRUE(doc.paragraphs[6].numbering);
    EXPECT_EQ(doc.paragraphs[5].numbering->label(), "(V)");
    EXPECT_EQ(doc.paragraphs[6].numbering->label(), "(VI)");
}

// The \pntxtb escape is read through font 1, set by \pnf1, so the label is a bullet even though
// the same escape in font 0 reads as a middle dot.
TEST(RtfReader, BulletNumberingShowsItsSymbolCharacter) {
    const auto doc = rtf::parse(
        sheet("\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-720\\li720 one"));
    ASSERT_TRUE(doc.paragraphs[0].numbering);
    EXPECT_EQ(doc.paragraphs[0].numbering->kind, Numbering::Kind::Bullet);
    EXPECT_EQ(doc.paragraphs[0].numbering->label(), "\u2022");
    EXPECT_EQ(doc.paragraphs[0].text(), "one");
}

// Alignment, indents, style and keepWithNext carry across \par until \pard. Paragraph f is centred
// even though its \qc sits in a group closed before its \par.
TEST(RtfReader, ParagraphFormatLastsUntilPard) {
    const auto doc = rtf::parse(
        sheet("\\qc a\\par \\qj b\\par \\qr c\\par \\ql d\\par \\qj\\li100\\ri200\\s2\\keepn e\\par {\\qc f}\\par "
              "\\pard g"));
    const Alignment expected[] = {Alignment::Center,  Alignment::Justify, Alignment::Right, Alignment::Left,
                                  Alignment::Justify, Alignment::Center,  Alignment::Left};
    ASSERT_EQ(doc.paragraphs.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(doc.paragraphs[i].alignment, expected[i]) << i;
    EXPECT_EQ(doc.paragraphs[4].leftIndent, 100);
    EXPECT_EQ(doc.paragraphs[4].rightIndent, 200);
    EXPECT_EQ(doc.paragraphs[4].style, 2);
    EXPECT_TRUE(doc.paragraphs[4].keepWithNext);
    EXPECT_TRUE(doc.paragraphs[5].keepWithNext);
    EXPECT_EQ(doc.paragraphs[6].style, 0);
    EXPECT_FALSE(doc.paragraphs[6].keepWithNext);
}

// Sixteen stops at multiples of 916 are all kept, in order, and carry to the next paragraph until
// \pard clears them.
TEST(RtfReader, SixteenTabStops) {
    std::string stops;
    std::vector<int> expected;
    for (int i = 1; i <= 16; ++i) {
        stops += "\\tx" + std::to_string(916 * i);
        expected.push_back(916 * i);
    }
    const auto doc =
        rtf::parse(sheet("\\pard" + stops + "\\fs16 1.)\\tab 7417-87AD\\par Infinite lives\\par \\pard x"));
    ASSERT_EQ(doc.paragraphs.size(), 3u);
    EXPECT_EQ(doc.paragraphs[0].tabStops, expected);
    EXPECT_EQ(doc.paragraphs[0].text(), "1.)\t7417-87AD");
    EXPECT_EQ(doc.paragraphs[1].tabStops, expected);
    EXPECT_TRUE(doc.paragraphs[2].tabStops.empty());
}

TEST(RtfReader, CharacterFormatting) {
    struct Case {
        const char* body;
        Underline underline;
        bool bold, italic;
    };
    const Case cases[] = {
        {"\\ul x", Underline::Single, false, false},
        {"\\uldb x", Underline::Double, false, false},
        {"\\ul\\ulnone x", Underline::None, false, false},
        {"\\ul\\ul0 x", Underline::None, false, false},
        {"\\uldb\\ulnone x", Underline::None, false, false},
        {"\\ulw x", Underline::Single, false, false},
        {"\\b\\i x", Underline::None, true, true},
        {"\\b\\i\\b0 x", Underline::None, false, true},
        {"\\b\\i\\ul\\plain x", Underline::None, false, false},
        {"{\\b\\ul y}x", Underline::None, false, false},
    };
    for (const Case& c : cases) {
        const auto doc = rtf::parse(sheet(c.body));
        const auto& f = doc.paragraphs.at(0).runs.back().format;
        EXPECT_EQ(f.underline, c.underline) << c.body;
        EXPECT_EQ(f.bold, c.bold) << c.body;
        EXPECT_EQ(f.italic, c.italic) << c.body;
    }
    const auto doc = rtf::parse(sheet("\\f2\\fs18\\cf1 x\\plain y"));
    const auto& runs = doc.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].format.font, 2);
    EXPECT_EQ(runs[0].format.halfPoints, 18);
    EXPECT_EQ(runs[0].format.colour, 1);
    // After \plain, font, size and colour all return to the CharFormat defaults, not just the
    // toggles.
    EXPECT_EQ(runs[1].format, rtf::CharFormat{});
}

TEST(RtfReader, ParagraphBoundaries) {
    struct Case {
        std::string in;
        std::vector<std::string> paragraphs;
    };
    // Line ends in the source are not text, but a backslash followed by a line end acts as \par.
    // Text after the last \par still forms a paragraph, while a final \par followed only by
    // whitespace and a brace adds none.
    const Case cases[] = {
        {"{\\rtf1 a\\par b\\par }", {"a", "b"}},
        {"{\\rtf1 a\\par b\\par \r\n}\r\n", {"a", "b"}},
        {"{\\rtf1 a\\par b}", {"a", "b"}},  // the text after the last \par
        {"{\\rtf1 a\\par \\par }", {"a", ""}},
        {"{\\rtf1 a\r\nb\rc\nd}", {"abcd"}},  // line ends are not text
        {"{\\rtf1 a\\\r\nb}", {"a", "b"}},  // backslash before a line end
        {"{\\rtf1 a\\line b}", {"a\nb"}},
        {"{\\rtf1 a\tb}", {"a\tb"}},
        {"{\\rtf1 }", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(texts(rtf::parse(c.in)), c.paragraphs) << c.in;
}

TEST(RtfReader, MergesRunsOfEqualFormat) {
    // Text of equal format joins across groups: "{\b a}{\b b}\b c" is one run. {e} joins d, and
    // \fs24 replaced by \fs16 before any text causes no split.
    const auto doc = rtf::parse(sheet("{\\b a}{\\b b}\\b c\\b0 d{e}\\fs24\\fs16 f\\fs16 g"));
    const auto& runs = doc.paragraphs[0].runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "abc");
    EXPECT_EQ(runs[1].text, "de");
    EXPECT_EQ(runs[2].text, "fg");
}

TEST(RtfReader, IgnoresUnknownWordsAndSkipsUnknownDestinations) {
    // Unknown words are ignored, while \* groups and destinations such as \info, \fldinst and
    // \pict are skipped whole; \fldrslt text is kept. \bin5 takes the five bytes "}}{{}" as data,
    // so g is still inside the picture and is dropped.
    const auto doc = rtf::parse(
        sheet("\\nowidctlpar\\foo12\\barbaz a{\\*\\unknown hidden {nested} text}b{\\*\\pnseclvl1\\pnucrm x}c"
              "{\\info{\\title T}{\\author A}}d{\\*\\b hidden}e{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt f}}"
              "{\\pict\\bin5 }}{{}g}h\\'b7"));
    EXPECT_EQ(doc.paragraphs[0].text(), "abcdefh\u00b7");
    EXPECT_TRUE(doc.problems.empty());
}

TEST(RtfReader, FontTableVariants) {
    // Entries may be ungrouped and separated by ';', and \panose and \falt groups are not part of
    // the name. A name may end at its group's close without ';'. A later \f1 replaces the earlier
    // entry in place, and \deff1 gives unformatted runs font 1.
    const auto doc = rtf::parse(
        "{\\rtf1\\deff1{\\fonttbl\\f0\\fnil Plain Font;\\f1\\fswiss{\\*\\panose 020b}Arial{\\*\\falt Helv};"
        "{\\f2\\fcharset128 \\'82\\'6c\\'82\\'72 Mincho;}{\\f1\\fscript Script} junk}x}");
    ASSERT_EQ(doc.fonts.size(), 3u);
    EXPECT_EQ(doc.fonts[0].name, "Plain Font");
    EXPECT_EQ(doc.fonts[0].family, "nil");
    EXPECT_EQ(doc.fonts[1].name, "Script");  // a later entry with the same number replaces the earlier
    EXPECT_EQ(doc.fonts[1].family, "script");
    EXPECT_EQ(doc.fonts[2].charset, 128);
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_EQ(doc.paragraphs[0].runs[0].format.font, 1);  // \deff
}

TEST(RtfReader, MalformedInputGivesProblems) {
    struct Case {
        std::string in;
        std::string problem;
        std::vector<std::string> paragraphs;
    };
    // Every malformed input still yields the text read so far along with a named problem. Input
    // without an RTF header is read as plain text, an invalid hex escape keeps its letters as
    // text, and a \bin count running past the end counts as truncation.
    const Case cases[] = {
        {"{\\rtf1 a\\par b", "unbalanced braces", {"a", "b"}},
        {"{\\rtf1 {\\b a\\par b", "unbalanced braces", {"a", "b"}},
        {"{\\rtf1 a\\par }}", "unbalanced braces", {"a"}},
        {"{\\rtf1 {\\b a}} b\\par }", "text after the end of the document", {"ab"}},
        {"{\\rtf1 a\\pa", "truncated", {"a"}},
        {"{\\rtf1 a\\", "truncated", {"a"}},
        {"{\\rtf1 a\\'e", "truncated", {"a"}},
        {"{\\rtf1 a\\'", "truncated", {"a"}},
        {"{\\rtf1 a\\'zzb}", "invalid hex escape", {"azzb"}},
        {"{\\rtf1 a{\\pict\\bin999 xx}", "truncated", {"a"}},
        {"plain text", "not an RTF document", {"plain text"}},
        {"", "not an RTF document", {}},
        {std::string("{\\rtf1 a\0b\x01}", 12), "control character in text", {"ab"}},
    };
    for (const Case& c : cases) {
        const auto doc = rtf::parse(c.in);
        EXPECT_TRUE(hasProblem(doc, c.problem)) << c.in;
        EXPECT_EQ(texts(doc), c.paragraphs) << c.in;
        expectWellFormed(doc, c.in.size());
    }
    // The extra brace is at index 14, the last byte of the 15-byte input, so problem offsets are
    // byte positions.
    const auto doc = rtf::parse("{\\rtf1 a\\par }}");
    ASSERT_EQ(doc.problems.size(), 1u);
    EXPECT_EQ(doc.problems[0].offset, 14u);
}

TEST(RtfReader, HugeNumbersAreClamped) {
    // Oversized parameters are clamped, not wrapped, each to its own limit as the expectations
    // show, and a negative \li clamps to the negative bound.
    const auto doc =
        rtf::parse(sheet("\\fs99999999999999\\li-99999999999999\\fi99999999999999\\tx99999999999999\\cf99999999999999"
                         "\\f99999999999999\\pnstart99999999999999 x"));
    const auto& p = doc.paragraphs.at(0);
    EXPECT_EQ(p.runs[0].format.halfPoints, 3276);
    EXPECT_EQ(p.leftIndent, -31680);
    EXPECT_EQ(p.firstIndent, 31680);
    EXPECT_EQ(p.tabStops, std::vector<int>{31680});
    EXPECT_EQ(p.runs[0].format.colour, 1'000'000'000);
    EXPECT_EQ(p.runs[0].format.font, 1'000'000'000);

    // With no \pard between paragraphs, each \tx1 adds a stop, and the 200 stops cap at 64;
    // \pnstart caps at one million.
    std::string many = "{\\rtf1 \\pard{\\*\\pn\\pndec\\pnstart99999999999}";
    for (int i = 0; i < 200; ++i) many += "\\tx1 x\\par ";
    const auto numbered = rtf::parse(many + "}");
    EXPECT_EQ(numbered.paragraphs.back().tabStops.size(), 64u);
    EXPECT_EQ(numbered.paragraphs.back().numbering->number, 1'000'000);
    expectWellFormed(numbered, many.size());
}

TEST(RtfReader, ParagraphCountIsBounded) {
    std::string in = "{\\rtf1 ";
    // 250010 \par words plus a final paragraph exceed the limit: exactly 250000 paragraphs are
    // kept, and the excess is reported.
    for (int i = 0; i < 250'010; ++i) in += "\\par ";
    const auto doc = rtf::parse(in + "last}");
    EXPECT_EQ(doc.paragraphs.size(), 250'000u);
    EXPECT_TRUE(hasProblem(doc, "too many paragraphs"));
}

TEST(RtfReader, DeepNestingIsBounded) {
    // Braces past the depth limit are reported as nesting too deep, not as unbalanced, and parsing
    // goes on, so a and b end up in one paragraph.
    const std::string in = "{\\rtf1 a" + std::string(100000, '{') + "deep" + std::string(100000, '}') + "b\\par }";
    const auto doc = rtf::parse(in);
    EXPECT_TRUE(hasProblem(doc, "nesting too deep"));
    EXPECT_FALSE(hasProblem(doc, "unbalanced braces"));
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_EQ(doc.paragraphs[0].text().front(), 'a');
    EXPECT_EQ(doc.paragraphs[0].text().back(), 'b');

    // Formatting inside the groups that still fit is restored as usual.
    const std::string fits = "{\\rtf1 " + std::string(1000, '{') + "\\b x" + std::string(1000, '}') + "y}";
    const auto shallow = rtf::parse(fits);
    EXPECT_TRUE(shallow.problems.empty());
    ASSERT_EQ(shallow.paragraphs.at(0).runs.size(), 2u);
    EXPECT_FALSE(shallow.paragraphs[0].runs[1].format.bold);

    // Groups opened past the limit still count when the reader checks the balance at the end of
    // input.
    const auto unclosed = rtf::parse("{\\rtf1 " + std::string(100000, '{'));
    EXPECT_TRUE(hasProblem(unclosed, "unbalanced braces"));
}

TEST(RtfReader, RandomBytesNeverBreakTheReader) {
    // The fixed seed gives the same 300 inputs on every run. Even rounds start with a valid
    // header, and every third round draws any byte value instead of the RTF-like alphabet.
    std::mt19937 gen(1234);
    const std::string alphabet = "{}\\'*;0123456789abcdefuxpqrlintsb- \r\n\xb7\xff";
    for (int round = 0; round < 300; ++round) {
        std::string in = round % 2 == 0 ? "{\\rtf1 " : "";
        const int size = 1 + static_cast<int>(gen() % 2000);
        for (int i = 0; i < size; ++i) {
            in += round % 3 == 0 ? static_cast<char>(gen() & 0xFF) : alphabet[gen() % alphabet.size()];
        }
        expectWellFormed(rtf::parse(in), in.size());
    }
}

TEST(RtfReader, FixtureFilesReadWellFormed) {
    // The fixture sheets and every input the fuzzer ever found to break the reader (crash-*.rtf).
    const std::filesystem::path dir = QUORVANTIS_RTF_FIXTURES;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        // Only .rtf files are parsed. The count check fails if the macro's directory holds no such
        // file, so a wrong path cannot pass silently.
        if (entry.path().extension() != ".rtf") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        const std::string in{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(entry.path().filename().string());
        expectWellFormed(rtf::parse(in), in.size());
        ++count;
    }
    EXPECT_GT(count, 0);
}
