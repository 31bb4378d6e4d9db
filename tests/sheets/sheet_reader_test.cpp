// The sheet reader: every compiled-in sheet read into the model and written
// back byte for byte, the positions of entries on a sheet, and damaged input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "rtf/reader.h"
#include "sheets/sheet_model.h"
#include "sheets/sheet_writer.h"

namespace {

using namespace quorvantis::sheets;
using quorvantis::Catalogue;
using quorvantis::Platform;

// Formats problems or warnings for a failure message, each on its own line indented by two spaces.
// An empty list gives an empty string, so the message ends at the colon when nothing was reported.
std::string join(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& line : lines) s += "\n  " + line;
    return s;
}

// Collects pointers to the CodeEntry items in their order, skipping notes and headings. The
// pointers point into data.items, so they are valid only while that SheetData lives and its items
// are unchanged.
std::vector<const CodeEntry*> entriesOf(const SheetData& data) {
    std::vector<const CodeEntry*> entries;
    for (const SheetItem& item : data.items)
        if (const auto* entry = std::get_if<CodeEntry>(&item)) entries.push_back(entry);
    return entries;
}

// The strongest check of reader and writer together: the model read from each
// stored sheet, written again, gives the stored bytes; and each entry's
// number and paragraph point at its entry line.
TEST(SheetReaderTest, EveryCompiledSheetReadsAndWritesBackByteForByte) {
    const auto sheets = compiledSheets();
    // Sheets and catalogue entries must match one to one. The fixed count of 780 also catches a
    // sheet dropped from both at once.
    ASSERT_EQ(sheets.size(), Catalogue::instance().entries().size());
    ASSERT_EQ(sheets.size(), 780u);
    for (const Sheet& sheet : sheets) {
        const auto& entry = *sheet.entry;
        // Reading the stored bytes must give the compiled model exactly, each entry's number and
        // paragraph included, with no problems reported.
        const ReadSheet read = readSheet(entry.document, entry.platform, entry.key);
        EXPECT_TRUE(read.problems.empty()) << entry.key << ":" << join(read.problems);
        EXPECT_EQ(read.data, sheet.data) << entry.key;
        EXPECT_EQ(sheet.data.key, entry.key);

        const WrittenSheet written = writeSheet(sheet.data, entry.platform);
        EXPECT_TRUE(written.warnings.empty()) << entry.key << ":" << join(written.warnings);
        // Writing the model must reproduce the stored document byte for byte. This makes the
        // writer's output the canonical form of every stored sheet.
        EXPECT_EQ(written.rtf, entry.document) << entry.key << " does not write back to its stored bytes";

        // Each entry's paragraph index is checked against an independent RTF parse. That
        // paragraph's text must be the number, ".) " and the codes as codesText joins them, e.g.
        // "8.) AAOEYEZA + AEEIGXZA".
        const auto document = quorvantis::rtf::parse(entry.document);
        for (const CodeEntry* code : entriesOf(sheet.data)) {
            // The bounds are asserted before indexing, so a bad paragraph index ends the test
            // instead of reading outside the paragraph list.
            ASSERT_GE(code->paragraph, 0) << entry.key;
            ASSERT_LT(static_cast<std::size_t>(code->paragraph), document.paragraphs.size()) << entry.key;
            EXPECT_EQ(document.paragraphs[code->paragraph].text(),
                      std::to_string(code->number) + ".) " + codesText(*code, entry.platform))
                << entry.key << " entry " << code->number;
        }
    }
}

TEST(SheetReaderTest, CompiledSheetByKey) {
    const Sheet* sheet = compiledSheet("nes1942");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->entry->key, "nes1942");
    EXPECT_EQ(sheet->data.title, "1942");
    EXPECT_EQ(compiledSheet("sns7thSaga")->entry->platform, Platform::SNES);
    // An unknown key and an empty key both give nullptr rather than failing.
    EXPECT_EQ(compiledSheet("nesNoSuchGame"), nullptr);
    EXPECT_EQ(compiledSheet(""), nullptr);
    // Two calls return the same buffer, so the sheets are read once and kept, not rebuilt on each
    // call.
    EXPECT_EQ(compiledSheets().data(), compiledSheets().data());  // read once, kept
}

TEST(SheetReaderTest, RealSheetsGiveTheirEntriesWithNumbersAndParagraphs) {
    // nesAdvRockyBullwinkle: eight entries, the last of two codes entered together.
    const Sheet& rocky = *compiledSheet("nesAdvRockyBullwinkle");
    EXPECT_EQ(rocky.data.title, "Adventures of Rocky & Bullwinkle & Friends");
    EXPECT_EQ(rocky.data.info, (GameInfo{"", "1992", "1", "256KB"}));
    const auto rockyEntries = entriesOf(rocky.data);
    ASSERT_EQ(rockyEntries.size(), 8u);
    // The paragraph is 7 + 7 * 3 = 28: entries begin at paragraph 7 and each takes three
    // paragraphs (entry line, description, blank line). Both codes form one code set with no
    // alternatives.
    EXPECT_EQ(*rockyEntries.back(),
              (CodeEntry{{"AAOEYEZA", "AEEIGXZA"}, {}, "Start game with no bombs", 8, 7 + 7 * 3}));

    // nesSuperMarioBros2: entries 20 to 24 carry an alternative code set.
    const auto mario = entriesOf(compiledSheet("nesSuperMarioBros2")->data);
    ASSERT_EQ(mario.size(), 33u);
    for (int n = 1; n <= 33; ++n) {
        const CodeEntry& e = *mario[n - 1];
        EXPECT_EQ(e.number, n);
        // The same spacing holds throughout: entry n sits at 7 + 3(n - 1), so entry 33 is at
        // paragraph 103.
        EXPECT_EQ(e.paragraph, 7 + (n - 1) * 3);
        EXPECT_EQ(e.alternatives.size(), n >= 20 && n <= 24 ? 1u : 0u) << n;
    }

    // nesSquoon: no codes, a single bullet note.
    const Sheet& squoon = *compiledSheet("nesSquoon");
    ASSERT_EQ(squoon.data.items.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Note>(squoon.data.items[0]));

    // An SNES sheet: the publisher is read, and codes keep their hyphen.
    const Sheet& saga = *compiledSheet("sns7thSaga");
    ASSERT_TRUE(saga.data.info.has_value());
    EXPECT_FALSE(saga.data.info->publisher.empty());
    // Nine characters is four, a hyphen and four, as in "7417-87AD", so the hyphen was kept on
    // reading.
    EXPECT_EQ(entriesOf(saga.data).front()->codes.front().size(), 9u);
}

// Sheets with what the compiled-in ones rarely have: notes, group headings
// (numbering restarting in each group on a compilation sheet), alternatives
// of both platforms, an unknown info line, text that needs escapes.
TEST(SheetReaderTest, WrittenSheetsReadBackWithPositions) {
    struct Case {
        const char* name;
        Platform platform;
        SheetData data;
        // These are filled into a copy of the input before comparing, because the input carries no
        // numbers or paragraphs.
        std::vector<std::pair<int, int>> positions;  // number and paragraph of each entry
    };
    // Tracing the first case: the note takes paragraphs 7 and 8 (bullet line and "\pard" line) and
    // the heading takes 9. Entries 1 and 2 then start at 10 and 13, and after the second heading
    // at 16 numbering restarts at 1 on 17, because the key is a compilation's. In the second case
    // numbering runs on: heading at 7, entry 1 at 8, heading at 11, entry 2 at 12.
    const std::vector<Case> cases = {
        {"compilation with notes and headings",
         Platform::NES,
         {"nesQuattroAdv",
          "Quattro Adventure",
          GameInfo{"", "1991", "1", "256KB"},
          {Note{"If a code does not work, try the other one"}, Heading{"Boomerang Kid"},
           CodeEntry{{"SZNEUKVK"}, {}, "Infinite lives"},
           CodeEntry{{"PAOEZAGA", "AEEIGXZA"}, {{"PAOEZAGE"}}, "Start with 2 lives"}, Heading{"Linus Spacehead"},
           CodeEntry{{"AANAIGPA"}, {}, "Infinite energy"}},
          ""},
         {{1, 10}, {2, 13}, {1, 17}}},
        {"headings on a sheet that numbers on",
         Platform::NES,
         {"nesOther",
          "Other",
          std::nullopt,
          {Heading{"Level 1"}, CodeEntry{{"SZNEUKVK"}, {}, "Infinite lives"}, Heading{"Level 2"},
           CodeEntry{{"AANAIGPA"}, {}, "Infinite energy"}, Note{"Works on the second loop only"}},
          ""},
         {{1, 8}, {2, 12}}},
        {"SNES alternatives and escapes",
         Platform::SNES,
         {"snsTest",
          "Caf\xC3\xA9 {Ed} \\ Co",
          GameInfo{"Enix \\ Square", "?", "1 - 2 S", "12MB"},
          {CodeEntry{{"7417-87AD", "C222-D4DD"}, {{"DD32-6DAD"}, {"C264-64D7"}}, "100% \"energy\"\tkept"}},
          ""},
         {{1, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WrittenSheet written = writeSheet(c.data, c.platform);
        ASSERT_TRUE(written.warnings.empty()) << join(written.warnings);
        const ReadSheet read = readSheet(written.rtf, c.platform, c.data.key);
        EXPECT_TRUE(read.problems.empty()) << join(read.problems);
        std::vector<std::pair<int, int>> positions;
        SheetData expected = c.data;
        std::size_t next = 0;
        for (SheetItem& item : expected.items) {
            if (auto* entry = std::get_if<CodeEntry>(&item)) {
                // Guards a case that lists fewer positions than it has entries before indexing
                // them.
                ASSERT_LT(next, c.positions.size());
                entry->number = c.positions[next].first;
                entry->paragraph = c.positions[next].second;
                ++next;
            }
        }
        EXPECT_EQ(read.data, expected);
        // Writing the read model again must give the same bytes, so the numbers and paragraphs the
        // reader sets do not change the output.
        EXPECT_EQ(writeSheet(read.data, c.platform).rtf, written.rtf);
    }
}

TEST(SheetReaderTest, CodesTextJoinsSetsAndAlternatives) {
    // NES joins the codes of a set with " + " and alternatives with " -OR- ". The SNES case below
    // uses " OR ", and an empty entry gives an empty string.
    const CodeEntry nes{{"AAAAAA", "GGGGGG"}, {{"PPPPPP"}, {"TTTTTT", "ZZZZZZ"}}, "", 0, -1};
    EXPECT_EQ(codesText(nes, Platform::NES), "AAAAAA + GGGGGG -OR- PPPPPP -OR- TTTTTT + ZZZZZZ");
    const CodeEntry snes{{"7417-87AD"}, {{"DD32-6DAD"}}, "", 0, -1};
    EXPECT_EQ(codesText(snes, Platform::SNES), "7417-87AD OR DD32-6DAD");
    EXPECT_EQ(codesText(CodeEntry{}, Platform::NES), "");
}

TEST(SheetReaderTest, DamagedSheetsGiveProblemsAndWhatCouldBeRead) {
    const std::string good(compiledSheet("nesAdvRockyBullwinkle")->entry->document);
    // The stored document up to its first entry line, so cases can append hand-made entry lines
    // after a real head.
    const std::string head = good.substr(0, good.find("\\par \\fs16 1.)"));
    struct Case {
        const char* name;
        std::string rtf;
        const char* problem;  // a part of one of the problems
    };
    // Each problem is matched by a fragment only. Parse failures carry the "RTF:" prefix, and a
    // twenty-digit entry number is reported as a numbering problem rather than read.
    const Case cases[] = {
        {"empty", "", "no paragraphs"},
        {"not RTF", "hello\r\nworld", "Game Info:"},
        {"truncated in the head", good.substr(0, good.find("\\par \\ul Game Genie")), "ends before"},
        {"truncated in an entry", good.substr(0, good.find("Start game with 30")), "no description"},
        {"entry without description",
         head + "\\par \\fs16 1.) PAOEZAGA\r\n\\par \r\n\\par 2.) TPOEYEZE\r\n\\par x\r\n}", "no description"},
        {"gap in the numbering",
         head + "\\par \\fs16 1.) PAOEZAGA\r\n\\par a\r\n\\par \r\n\\par 3.) TPOEYEZE\r\n\\par b\r\n}",
         "numbered 3, expected 2"},
        {"code not in NES notation", head + "\\par \\fs16 1.) PAOEZAG\r\n\\par a\r\n}", "not in NES notation"},
        {"unbalanced braces", "{\\rtf1{{{{\\par 1.) \\par", "RTF:"},
        {"number too large", head + "\\par \\fs16 99999999999999999999.) PAOEZAGA\r\n\\par a\r\n}", "numbered"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is read as NES under key "nesTest". At least one problem must contain the
        // fragment, and the key is set even when nothing else could be read.
        const ReadSheet read = readSheet(c.rtf, Platform::NES, "nesTest");
        ASSERT_FALSE(read.problems.empty());
        EXPECT_NE(join(read.problems).find(c.problem), std::string::npos) << join(read.problems);
        EXPECT_EQ(read.data.key, "nesTest");
    }
    // What could be read is kept.
    const ReadSheet partial = readSheet(good.substr(0, good.find("Start game with 30")), Platform::NES, "nesX");
    EXPECT_EQ(partial.data.title, "Adventures of Rocky & Bullwinkle & Friends");
    ASSERT_FALSE(partial.data.items.empty());
    EXPECT_EQ(std::get<CodeEntry>(partial.data.items[0]).description, "Start with 2 lives");
}

}  // namespace
