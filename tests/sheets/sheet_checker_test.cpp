/*
 * Checks the sheet checker against RTF produced by the sheet writer. Each data variant is written,
 * parsed by the RTF reader and checked, and every one must conform. Deviations are made by editing
 * the written RTF as plain text before checking. Each edit must then yield exactly the listed
 * issues, in order, with their paragraph numbers and message fragments. Some further tests cover
 * empty lists, trailing headings and truncated documents, and the last one calls the code notation
 * test directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rtf/reader.h"
#include "sheets/sheet_checker.h"
#include "sheets/sheet_writer.h"

namespace {

using quorvantis::Platform;
using namespace quorvantis::sheets;

std::vector<SheetIssue> check(const std::string& rtf, Platform platform) {
    // Issues carry paragraph numbers counted from 1. Faults of the whole document, such as damaged
    // RTF or no paragraphs, use 0.
    return checkSheet(quorvantis::rtf::parse(rtf), platform);
}

std::string describe(const std::vector<SheetIssue>& issues) {
    std::string s;
    for (const SheetIssue& i : issues) s += "\n  paragraph " + std::to_string(i.paragraph) + ": " + i.message;
    // " none" keeps the failure text readable when the checker found nothing.
    return s.empty() ? " none" : s;
}

CodeEntry entry(std::vector<std::string> codes, std::string description, std::vector<CodeSet> alternatives = {}) {
    // Fields go in CodeEntry's aggregate order: codes, alternatives, then description.
    return CodeEntry{std::move(codes), std::move(alternatives), std::move(description)};
}

// Paragraphs: 1 title, 2 blank, 3 "Game Info:", 4 info line, 5 blank,
// 6 "Game Genie Codes:", 7 blank, then entries at 8, 11 and 14 with their
// descriptions at 9, 12 and 15.
SheetData nesSheet() {
    // NES info leaves the first field empty. The NES info line has only Year, Players and Cart
    // Size, as the deviation cases show.
    return SheetData{"nesTest",
                     "Test Game",
                     GameInfo{"", "1985", "1 - 2", "40KB"},
                     {entry({"PASIOALE"}, "Infinite lives"), entry({"PEKVIZYA", "SXOOUKVK"}, "Start on level 5"),
                      entry({"GZKOSPVG"}, "Mega jump")},
                     ""};
}

SheetData snesSheet() {
    // SNES info fills all four fields, so its info line starts with Publisher.
    return SheetData{"snsTest",
                     "Test Game",
                     GameInfo{"Enix", "1993", "1", "12MB"},
                     {entry({"7417-87AD"}, "Infinite lives"), entry({"C2B7-3914", "D0C3-4F6D"}, "Start on level 5"),
                      entry({"1234-ABCD"}, "Mega jump")},
                     ""};
}

TEST(SheetCheckerTest, WrittenSheetsConform) {
    SheetData unknown = nesSheet();
    // With no info at all, the written sheet must still conform.
    unknown.info.reset();
    SheetData snesUnknowns = snesSheet();
    snesUnknowns.info = GameInfo{"?", "?", "?", "?"};
    SheetData nesUnknownYear = nesSheet();
    nesUnknownYear.info = GameInfo{"", "19??", "1 - 4", "?"};
    SheetData notes = nesSheet();
    notes.items.insert(notes.items.begin(), Note{"If a code does not work, try the other one"});
    // The first insertion already sits at index 0, so index 2 puts this note between the first and
    // second entries.
    notes.items.insert(notes.items.begin() + 2, Note{"For the second level"});
    notes.items.push_back(Note{"Last word"});
    SheetData alternatives = nesSheet();
    alternatives.items.push_back(entry({"AAEIPPPA", "SXOOUKVK"}, "Either version", {{"AASIUAPA"}, {"GGGGGG"}}));
    SheetData snesAlternatives = snesSheet();
    snesAlternatives.items.push_back(entry({"7417-87AD"}, "Either version", {{"D0C3-4F6D", "1234-ABCD"}}));
    SheetData headings = nesSheet();
    headings.items.insert(headings.items.begin(), Heading{"Level 1"});
    headings.items.insert(headings.items.begin() + 2, Heading{"Level 2"});
    SheetData compilation = headings;
    compilation.key = "nesQuattroArcade";  // numbering starts again after each heading
    SheetData noteOnly = nesSheet();
    noteOnly.info.reset();
    noteOnly.items = {Note{"No codes are known for this game"}};
    SheetData escapes = nesSheet();
    // The title mixes RTF's special characters (backslash and braces) with a non-ASCII character.
    // The writer must escape them so the checker reads the title back.
    escapes.title = "A\\B {C} 180\xC2\xB0";

    const std::pair<const char*, std::pair<SheetData, Platform>> cases[] = {
        {"NES", {nesSheet(), Platform::NES}},
        {"SNES", {snesSheet(), Platform::SNES}},
        {"info unknown", {unknown, Platform::NES}},
        {"SNES values unknown", {snesUnknowns, Platform::SNES}},
        {"NES values unknown", {nesUnknownYear, Platform::NES}},
        {"bullet notes", {notes, Platform::NES}},
        {"NES alternatives", {alternatives, Platform::NES}},
        {"SNES alternatives", {snesAlternatives, Platform::SNES}},
        {"group headings", {headings, Platform::NES}},
        {"compilation", {compilation, Platform::NES}},
        {"note-only list", {noteOnly, Platform::NES}},
        {"escaped title", {escapes, Platform::NES}},
    };
    // Each variant is written for its own platform and checked against that same platform. The
    // test expects no issues at all.
    for (const auto& [name, c] : cases) {
        const WrittenSheet written = writeSheet(c.first, c.second);
        const auto issues = check(written.rtf, c.second);
        EXPECT_TRUE(issues.empty()) << name << ":" << describe(issues);
    }
}

struct Replacement {
    std::string from, to;
};

struct Expected {
    int paragraph;
    std::string message;  // a part of the message
};

struct DeviationCase {
    const char* name;
    Platform platform;
    std::vector<Replacement> edits;  // applied in order, each to its first occurrence
    std::vector<Expected> issues;  // exactly these, in order
};

// Edits apply in sequence to the text as already changed. A missing search text records a failure,
// but the remaining edits still run.
std::string edited(std::string rtf, const std::vector<Replacement>& edits) {
    for (const Replacement& r : edits) {
        const std::size_t at = rtf.find(r.from);
        if (at == std::string::npos) {
            ADD_FAILURE() << "not in the sheet: " << r.from;
            continue;
        }
        rtf.replace(at, r.from.size(), r.to);
    }
    return rtf;
}

TEST(SheetCheckerTest, ReportsEachDeviationWithItsParagraph) {
    const auto NES = Platform::NES;
    const auto SNES = Platform::SNES;
    // Paragraph numbers follow the layout noted at nesSheet. Entry 3 is at 14, so numbering faults
    // land there. "headings swapped" uses "@" as a temporary marker, since swapping in two plain
    // steps would hit the first heading twice. An extra description paragraph becomes paragraph 10
    // and draws two issues there. A second blank between entries is paragraph 11. Dropping the
    // blank moves entry 2 up to 10. Removing the final brace leaves unbalanced RTF, which is
    // reported at paragraph 0 with an "RTF: " prefix.
    const DeviationCase cases[] = {
        {"no blank after the title",
         NES,
         {{"\\par \\pard\\ulnone\\b0 \r\n\\par \\ul Game Info:", "\\par \\pard\\ulnone\\b0\\ul Game Info:"}},
         {{2, "missing blank paragraph after the title"}}},
        {"info heading reads the codes heading",
         NES,
         {{"Game Info:", "Game Genie Codes:"}},
         {{3, "expected the heading \"Game Info:\", found \"Game Genie Codes:\""}}},
        {"headings swapped",
         NES,
         {{"Game Info:", "@"}, {"Game Genie Codes:", "Game Info:"}, {"@", "Game Genie Codes:"}},
         {{3, "expected the heading \"Game Info:\", found \"Game Genie Codes:\""},
          {6, "expected the heading \"Game Genie Codes:\", found \"Game Info:\""}}},
        {"info heading in lower case", NES, {{"Game Info:", "Game info:"}}, {{3, "found \"Game info:\""}}},
        {"info heading with semicolon", NES, {{"Game Info:", "Game Info;"}}, {{3, "found \"Game Info;\""}}},
        {"codes heading without colon",
         NES,
         {{"Game Genie Codes:", "Game Genie Codes"}},
         {{6, "expected the heading \"Game Genie Codes:\", found \"Game Genie Codes\""}}},
        {"heading not underlined",
         NES,
         {{"\\par \\ul Game Info:", "\\par Game Info:"}},
         {{3, "the heading \"Game Info:\" is not underlined"}}},
        {"title not centred", NES, {{"\\pard\\qc", "\\pard"}}, {{1, "the title is not centred"}}},
        {"title not bold", NES, {{"\\ul\\b\\f0", "\\ul\\f0"}}, {{1, "the title is not bold"}}},
        {"title empty", NES, {{"\\fs20 Test Game", "\\fs20 "}}, {{1, "the title is empty"}}},
        {"info label spelled otherwise",
         NES,
         {{"Cart Size: 40KB", "Cart size: 40KB"}},
         {{4, "info field 3 should begin with \"Cart Size: \", found \"Cart size: 40KB\""}}},
        {"info label without colon", NES, {{"Cart Size: 40KB", "Cart Size 40KB"}}, {{4, "info field 3"}}},
        {"info separator without its space",
         NES,
         {{"1 - 2 | Cart", "1 - 2| Cart"}},
         {{4, "the info line has 2 field(s), expected Year, Players, Cart Size"}}},
        {"info unit missing", NES, {{"40KB", "40"}}, {{4, "\"Cart Size: 40\" has a value not in sheet notation"}}},
        {"info SNES unit on NES", NES, {{"40KB", "4MB"}}, {{4, "has a value not in sheet notation"}}},
        {"info year of two digits", NES, {{"Year: 1985", "Year: 85"}}, {{4, "\"Year: 85\""}}},
        {"info field missing",
         SNES,
         {{"Publisher: Enix | ", ""}},
         {{4, "the info line has 3 field(s), expected Publisher, Year, Players, Cart Size"}}},
        {"info line empty",
         SNES,
         {{"Publisher: Enix | Year: 1993 | Players: 1 | Cart Size: 12MB", ""}},
         {{4, "the info line is empty"}}},
        {"numbering gap", NES, {{"3.) ", "4.) "}}, {{14, "entry numbered 4, expected 3"}}},
        {"numbering repeat", NES, {{"3.) ", "2.) "}}, {{14, "entry numbered 2, expected 3"}}},
        {"numbering restart without a heading", NES, {{"3.) ", "1.) "}}, {{14, "entry numbered 1, expected 3"}}},
        {"entry line \"1. \"", NES, {{"1.) PASIOALE", "1. PASIOALE"}}, {{8, "entry line not in the form"}}},
        {"entry line \"1)\"", NES, {{"1.) PASIOALE", "1) PASIOALE"}}, {{8, "entry line not in the form"}}},
        {"no space after \".)\"", NES, {{"1.) PASIOALE", "1.)PASIOALE"}}, {{8, "entry line not in the form"}}},
        {"two spaces after \".)\"", NES, {{"1.) PASIOALE", "1.)  PASIOALE"}}, {{8, "entry line not in the form"}}},
        {"tab after \".)\"", NES, {{"1.) PASIOALE", "1.)\\tab PASIOALE"}}, {{8, "entry line not in the form"}}},
        {"space before the number", NES, {{"\\fs16 1.) ", "\\fs16  1.) "}}, {{8, "entry line not in the form"}}},
        {"NES code of 7 letters", NES, {{"PASIOALE", "PASIOAL"}}, {{8, "code \"PASIOAL\" is not in NES notation"}}},
        {"NES code of 9 letters", NES, {{"PASIOALE", "PASIOALEE"}}, {{8, "code \"PASIOALEE\""}}},
        {"NES letter outside the set", NES, {{"SXOOUKVK", "SXOOUKVB"}}, {{11, "code \"SXOOUKVB\" is not in NES"}}},
        {"NES codes joined otherwise",
         NES,
         {{"PEKVIZYA + SXOOUKVK", "PEKVIZYA, SXOOUKVK"}},
         {{11, "code \"PEKVIZYA, SXOOUKVK\""}}},
        {"description on the entry line",
         NES,
         {{"PASIOALE", "PASIOALE Infinite"}},
         {{8, "code \"PASIOALE Infinite\""}}},
        {"SNES space instead of hyphen",
         SNES,
         {{"7417-87AD", "7417 87AD"}},
         {{8, "code \"7417 87AD\" is not in SNES"}}},
        {"SNES lower case", SNES, {{"7417-87AD", "7417-87ad"}}, {{8, "code \"7417-87ad\""}}},
        {"SNES letter O for zero", SNES, {{"D0C3-4F6D", "DOC3-4F6D"}}, {{11, "code \"DOC3-4F6D\""}}},
        {"SNES five digits in a group", SNES, {{"1234-ABCD", "1234-ABCDE"}}, {{14, "code \"1234-ABCDE\""}}},
        {"SNES alternatives in NES words",
         SNES,
         {{"C2B7-3914 + D0C3-4F6D", "C2B7-3914 -OR- D0C3-4F6D"}},
         {{11, "code \"C2B7-3914 -OR- D0C3-4F6D\""}}},
        {"description missing", NES, {{"\\par Start on level 5\r\n", ""}}, {{11, "the entry has no description"}}},
        {"last description missing", NES, {{"\\par Mega jump\r\n", ""}}, {{14, "the entry has no description"}}},
        {"description runs on into a second paragraph",
         NES,
         {{"\\par Infinite lives\r\n", "\\par Infinite lives\r\n\\par for both players\r\n"}},
         {{10, "missing blank paragraph before \"for both players\""},
          {10, "expected an entry line, a bullet note or a group heading, found \"for both players\""}}},
        {"blank paragraph at the end", NES, {{"\\par }", "\\par \r\n\\par }"}}, {{16, "blank paragraph at the end"}}},
        {"two blanks between entries",
         NES,
         {{"\\par \r\n\\par 2.)", "\\par \r\n\\par \r\n\\par 2.)"}},
         {{11, "unexpected blank paragraph"}}},
        {"no blank between entries",
         NES,
         {{"\\par \r\n\\par 2.)", "\\par 2.)"}},
         {{10, "missing blank paragraph before \"2.) PEKVIZYA + SXOOUKVK\""}}},
        {"damaged RTF", NES, {{"\\par }\r\n", "\\par \r\n"}}, {{0, "RTF: "}}},
    };
    for (const DeviationCase& c : cases) {
        const SheetData data = c.platform == Platform::NES ? nesSheet() : snesSheet();
        const auto issues = check(edited(writeSheet(data, c.platform).rtf, c.edits), c.platform);
        // ASSERT leaves the whole test, so a wrong count here stops the remaining cases. Checking
        // the count first also keeps the index below within both lists.
        ASSERT_EQ(issues.size(), c.issues.size()) << c.name << ":" << describe(issues);
        for (std::size_t i = 0; i < issues.size(); ++i) {
            EXPECT_EQ(issues[i].paragraph, c.issues[i].paragraph) << c.name << ":" << describe(issues);
            // The expected message is only a fragment. It must appear somewhere in the issue's
            // text.
            EXPECT_NE(issues[i].message.find(c.issues[i].message), std::string::npos)
                << c.name << ": \"" << issues[i].message << "\" lacks \"" << c.issues[i].message << "\"";
        }
    }
}

TEST(SheetCheckerTest, CodeListNeedsAnEntryOrANote) {
    SheetData empty = nesSheet();
    // With no items, the single issue is reported at paragraph 6, the codes heading.
    empty.items.clear();
    const auto issues = check(writeSheet(empty, Platform::NES).rtf, Platform::NES);
    ASSERT_EQ(issues.size(), 1u) << describe(issues);
    EXPECT_EQ(issues[0], (SheetIssue{6, "the code list has no entries"}));

    SheetData noteOnly = empty;
    noteOnly.items = {Note{"No codes are known for this game"}};
    // A list holding only a note satisfies the rule.
    EXPECT_TRUE(check(writeSheet(noteOnly, Platform::NES).rtf, Platform::NES).empty());
}

TEST(SheetCheckerTest, GroupHeadingMustLeadToAnEntry) {
    SheetData data = nesSheet();
    data.items.push_back(Heading{"Level 9"});
    // Three entries fill paragraphs 8 to 15 and a blank takes 16, so the trailing heading is
    // paragraph 17.
    const auto issues = check(writeSheet(data, Platform::NES).rtf, Platform::NES);
    ASSERT_EQ(issues.size(), 1u) << describe(issues);
    EXPECT_EQ(issues[0], (SheetIssue{17, "the group heading is not followed by an entry line"}));
}

TEST(SheetCheckerTest, EmptyOrTruncatedDocument) {
    // Only the last issue is compared; others may come before it.
    EXPECT_EQ(check("", Platform::NES).back(), (SheetIssue{0, "the sheet has no paragraphs"}));
    const std::string rtf = writeSheet(nesSheet(), Platform::NES).rtf;
    // The text is cut just before the info heading, and a "}" is appended to close the group. The
    // cut document is then shorter than a sheet, not unparseable. The first issue is reported at
    // paragraph 2.
    const auto issues = check(rtf.substr(0, rtf.find("\\par \\ul Game Info:")) + "}", Platform::NES);
    ASSERT_FALSE(issues.empty());
    EXPECT_EQ(issues.front().paragraph, 2);
    EXPECT_NE(issues.front().message.find("the sheet ends before"), std::string::npos) << describe(issues);
}

TEST(SheetCheckerTest, CodeNotation) {
    // NES codes are six or eight capital letters. "AEGIKLNO" and "PSTUVXYZ" between them spell
    // sixteen letters, each accepted. Wrong lengths, "B", lower case and the empty string are
    // refused.
    const std::pair<const char*, bool> nes[] = {{"PASIOALE", true},  {"GZKOSP", true},    {"AEGIKLNO", true},
                                                {"PSTUVXYZ", true},  {"PASIOAL", false},  {"PASIOALEE", false},
                                                {"PASIOALB", false}, {"pasioale", false}, {"", false}};
    for (const auto& [code, ok] : nes) EXPECT_EQ(isCode(code, Platform::NES), ok) << code;
    // SNES codes are four upper-case hex digits, a hyphen, then four more. A space, lower case,
    // the letter O, a moved hyphen, a ninth digit or "G" each fail.
    const std::pair<const char*, bool> snes[] = {{"7417-87AD", true},   {"0000-FFFF", true},  {"7417 87AD", false},
                                                 {"7417-87ad", false},  {"74O7-87AD", false}, {"74178-7AD", false},
                                                 {"7417-87AD0", false}, {"7417-87AG", false}};
    for (const auto& [code, ok] : snes) EXPECT_EQ(isCode(code, Platform::SNES), ok) << code;
}

}  // namespace
