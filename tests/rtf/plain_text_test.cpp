/*
 * Checks rtf::toPlainText, which turns a parsed Document into text, and Numbering::label, which
 * renders a list marker. Tests either parse RTF through rtf::parse or build a Document by hand
 * with the helpers below, then compare the whole output string. The expectations show that each
 * paragraph ends in a newline, that a numbering label is followed by a tab before the text, and
 * that \line becomes an embedded newline.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "rtf/plain_text.h"
#include "rtf/reader.h"

namespace rtf = quorvantis::rtf;
using rtf::Numbering;

namespace {

// Builds a paragraph with one run in the default CharFormat, so tests can attach numbering without
// parsing any RTF.
rtf::Paragraph paragraph(std::string text) {
    rtf::Paragraph p;
    p.runs.push_back({rtf::CharFormat{}, std::move(text)});
    return p;
}

Numbering numbering(Numbering::Kind kind, int number, std::string before = "", std::string after = "") {
    Numbering n;
    n.kind = kind;
    n.number = number;
    n.textBefore = std::move(before);
    n.textAfter = std::move(after);
    return n;
}

// Reads in binary mode so that CR LF line ends reach both the parser and the comparison unchanged.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

// Trace: the superscript group stays inside the title paragraph, an escaped backslash becomes one
// backslash, the font-1 hex escape becomes a bullet, and the final \par before the closing brace
// adds no blank line.
TEST(PlainText, SheetAsLines) {
    const std::string in =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "Verdana;}{\\f1\\froman\\fprq2\\fcharset2 Symbol;}}\r\n"
        "\\viewkind4\\uc1\\pard\\qc\\ul\\b\\f0\\fs20 7{\\super th} Saga, The\r\n"
        "\\par \\pard\\ulnone\\b0 \r\n"
        "\\par \\ul Game Info:\r\n"
        "\\par \\ulnone\\fs16 Publisher: Enix \\\\ Square | Year: 1993 | Players: 1 | Cart Size: 12MB\r\n"
        "\\par \\fs20 \r\n"
        "\\par \\ul Game Genie Codes:\r\n"
        "\\par \\ulnone \r\n"
        "\\par \\pard\\fi-360\\li720\\tx720\\f1\\'b7\\tab\\f0\\fs16 Try the other code\r\n"
        "\\par \\pard \r\n"
        "\\par 1.)\\tab 7417-87AD + C2B1-3D0F\r\n"
        "\\par Infinite HP\\line (both)\r\n"
        "\\par }\r\n";
    EXPECT_EQ(rtf::toPlainText(rtf::parse(in)),
              "7th Saga, The\n"
              "\n"
              "Game Info:\n"
              "Publisher: Enix \\ Square | Year: 1993 | Players: 1 | Cart Size: 12MB\n"
              "\n"
              "Game Genie Codes:\n"
              "\n"
              "\u2022\tTry the other code\n"
              "\n"
              "1.)\t7417-87AD + C2B1-3D0F\n"
              "Infinite HP\n(both)\n");
}

TEST(PlainText, NumberingLabelThenTab) {
    rtf::Document doc;
    doc.paragraphs.push_back(paragraph("Intro"));
    for (int i = 1; i <= 2; ++i) {
        doc.paragraphs.push_back(paragraph("item"));
        doc.paragraphs.back().numbering = numbering(Numbering::Kind::Decimal, i, "", ")");
    }
    doc.paragraphs.push_back(paragraph("dot"));
    Numbering bullet = numbering(Numbering::Kind::Bullet, 1);
    bullet.bulletText = "\u2022";
    doc.paragraphs.back().numbering = bullet;
    // A default-constructed paragraph has no runs but still ends with a newline, which gives the
    // trailing "\n\n".
    doc.paragraphs.push_back(rtf::Paragraph{});
    EXPECT_EQ(rtf::toPlainText(doc), "Intro\n1)\titem\n2)\titem\n\u2022\tdot\n\n");
    EXPECT_EQ(rtf::toPlainText(rtf::Document{}), "");
}

// Alpha labels count in bijective base 26, so 27 is AA, 28 is ab, 702 (26*26+26) is zz and 703 is
// aaa. The cases also show Roman 4000 and alpha 0 falling back to decimal.
TEST(PlainText, NumberingLabels) {
    using K = Numbering::Kind;
    struct Case {
        K kind;
        int number;
        const char* label;
    };
    const Case cases[] = {
        {K::Decimal, 1, "(1)"},
        {K::Decimal, 0, "(0)"},
        {K::Decimal, 1234, "(1234)"},
        {K::UpperAlpha, 1, "(A)"},
        {K::UpperAlpha, 26, "(Z)"},
        {K::UpperAlpha, 27, "(AA)"},
        {K::LowerAlpha, 28, "(ab)"},
        {K::LowerAlpha, 702, "(zz)"},
        {K::LowerAlpha, 703, "(aaa)"},
        {K::UpperRoman, 4, "(IV)"},
        {K::UpperRoman, 1994, "(MCMXCIV)"},
        {K::LowerRoman, 3999, "(mmmcmxcix)"},
        {K::LowerRoman, 4000, "(4000)"},
        {K::UpperAlpha, 0, "(0)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbering(c.kind, c.number, "(", ")").label(), c.label) << c.number;
    }
}

TEST(PlainText, FeatureSheetFixture) {
    // A sheet with CR LF line ends using every feature of the subset, and its text.
    const std::filesystem::path dir = QUORVANTIS_RTF_FIXTURES;
    const rtf::Document doc = rtf::parse(readFile(dir / "features.rtf"));
    EXPECT_TRUE(doc.problems.empty());
    EXPECT_EQ(rtf::toPlainText(doc), readFile(dir / "features.txt"));
}
