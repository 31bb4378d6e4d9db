// The search engine over small sheets of real catalogue entries: the matching
// rules as one table, the order of the results, the console filter and the
// ranges that the Find window emphasises.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "sheets/search.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::sheets;

// The paragraph follows from the number: entry 1 gets 9, entry 2 gets 12. Each test entry thus has
// its own value.
CodeEntry entry(int number, CodeSet codes, std::string description, std::vector<CodeSet> alternatives = {}) {
    CodeEntry e;
    e.number = number;
    e.codes = std::move(codes);
    e.alternatives = std::move(alternatives);
    e.description = std::move(description);
    e.paragraph = 6 + 3 * number;
    return e;
}

// A key that the catalogue lacks fails the test. The sheet is then built with a null catalogue
// entry.
Sheet sheet(std::string_view key, std::string title, std::vector<SheetItem> items) {
    const CatalogueEntry* catalogueEntry = Catalogue::instance().entryByKey(key);
    EXPECT_NE(catalogueEntry, nullptr) << key;
    Sheet s;
    s.entry = catalogueEntry;
    s.data.key = std::string(key);
    s.data.title = std::move(title);
    s.data.items = std::move(items);
    return s;
}

// Handed to the index out of catalogue order, so that the order of the
// results is the index's doing.
const std::vector<Sheet>& fixtureSheets() {
    // Built once on first use and shared by every test in this file.
    static const std::vector<Sheet> sheets{
        sheet("snsLegendOfZelda", "Legend of Zelda: A Link to the Past",
              {entry(1, {"4ABD-84AD"}, "Infinite hearts"), Heading{"Dungeons"},
               entry(2, {"DD32-6DAD", "D5E3-1F0A"}, "Walk through walls", {{"C2B7-1F0A"}})}),
        sheet("nesSuperBowl", "Super Bowl", {entry(1, {"GZZZZZZZ"}, "Infinite time-outs")}),
        sheet("nesLegendOfZelda", "Legend of Zelda, The",
              {Note{"Try the other code if one does not work"}, entry(1, {"SXIOPO"}, "Infinite lives"),
               entry(2, {"AAAAAAAA", "GZZZZZZZ"}, "Start in the Caf\xC3\xA9 with 9 bombs")}),
        sheet("nes3DBattle", "3D Battles of World Runner, The", {entry(1, {"PAXXXX"}, "Fly through walls")}),
        sheet("nes1942", "1942", {entry(1, {"PASIOALE"}, "Infinite lives"), entry(2, {"PAKAAAAE"}, "Double shots")}),
        sheet("nesSuperMarioBros", "Super Mario Bros.", {entry(1, {"SXIOPO"}, "Infinite lives")}),
    };
    return sheets;
}

const SearchIndex& fixtureIndex() {
    // One index over the fixture, built on first use and reused by all searches below.
    static const SearchIndex index(fixtureSheets());
    return index;
}

// A result as "key" (title) or "key#number" (code).
std::vector<std::string> describe(const SearchResults& results) {
    std::vector<std::string> out;
    for (const SearchResult& r : results.results) {
        std::string s(r.sheet->entry->key);
        // Title results keep the bare key. Code results add "#" and the entry number, as in
        // "nes1942#2".
        if (r.kind == ResultKind::Code) s += "#" + std::to_string(r.entry->number);
        out.push_back(s);
    }
    return out;
}

struct MatchCase {
    const char* what;
    const char* query;
    // Left empty, the search covers every console.
    std::optional<Platform> console;
    std::vector<std::string> expected;
};

TEST(Search, MatchingRules) {
    using V = std::vector<std::string>;
    // Expected lists show the ordering rules: title results come before code results, and games
    // follow catalogue order, not fixture order. "zelda walls" drops the title results because
    // "walls" is in no title. "super" and the NES filter both place nesSuperBowl after
    // nesSuperMarioBros. Notes and headings never produce results. An empty or blank query gives
    // nothing.
    const MatchCase cases[] = {
        {"title word, any case: titles first, then every code of those games",
         "ZeLdA",
         {},
         V{"nesLegendOfZelda", "snsLegendOfZelda", "nesLegendOfZelda#1", "nesLegendOfZelda#2", "snsLegendOfZelda#1",
           "snsLegendOfZelda#2"}},
        {"words spread over title and description",
         "zelda INFINITE",
         {},
         V{"nesLegendOfZelda#1", "snsLegendOfZelda#1"}},
        {"two description words, games in catalogue order",
         "infinite lives",
         {},
         V{"nes1942#1", "nesLegendOfZelda#1", "nesSuperMarioBros#1"}},
        {"parts of words", "nfinite LIV", {}, V{"nes1942#1", "nesLegendOfZelda#1", "nesSuperMarioBros#1"}},
        {"a word that is in no title is no title result", "zelda walls", {}, V{"snsLegendOfZelda#2"}},
        {"accented text, plain query", "cafe", {}, V{"nesLegendOfZelda#2"}},
        {"accented query, plain text", "LÉGEND ZÈLDA hêarts", {}, V{"snsLegendOfZelda#1"}},
        {"accents of code page 1252 bytes in the query",
         "l\xE9gend z\xC8lda h\xEA"
         "arts",
         {},
         V{"snsLegendOfZelda#1"}},
        {"SNES code as written", "4ABD-84AD", {}, V{"snsLegendOfZelda#1"}},
        {"SNES code without hyphen, lower case", "4abd84ad", {}, V{"snsLegendOfZelda#1"}},
        {"SNES code with hyphen, lower case", "4abd-84ad", {}, V{"snsLegendOfZelda#1"}},
        {"second code of a set", "d5e31f0a", {}, V{"snsLegendOfZelda#2"}},
        {"a word in an alternative code", "C2B71F0A", {}, V{"snsLegendOfZelda#2"}},
        {"part of a code", "1f0a", {}, V{"snsLegendOfZelda#2"}},
        {"NES code in lower case, on two sheets", "sxiopo", {}, V{"nesLegendOfZelda#1", "nesSuperMarioBros#1"}},
        {"a name the catalogue gives the game", "worldrunner", {}, V{"nes3DBattle", "nes3DBattle#1"}},
        {"entry that no row names after the listed ones of its group",
         "super",
         {},
         V{"nesSuperMarioBros", "nesSuperBowl", "nesSuperMarioBros#1", "nesSuperBowl#1"}},
        {"console filter NES", "infinite", Platform::NES,
         V{"nes1942#1", "nesLegendOfZelda#1", "nesSuperMarioBros#1", "nesSuperBowl#1"}},
        {"console filter SNES", "infinite", Platform::SNES, V{"snsLegendOfZelda#1"}},
        {"no match", "zelda xyzzy", {}, V{}},
        {"a note is not an entry", "other code", {}, V{}},
        {"empty query", "", {}, V{}},
        {"white space only", " \t\n ", {}, V{}},
    };
    // The case's description and query go into the failure message, so a mismatch names its rule.
    for (const MatchCase& c : cases)
        EXPECT_EQ(describe(fixtureIndex().search(c.query, c.console)), c.expected)
            << c.what << ": \"" << c.query << '"';
}

TEST(Search, CountsGamesAndCodes) {
    const SearchResults zelda = fixtureIndex().search("zelda");
    // Two sheets have "Zelda" in the title. Each has two entries, so four code results.
    EXPECT_EQ(zelda.games, 2u);
    EXPECT_EQ(zelda.codes, 4u);
    const SearchResults lives = fixtureIndex().search("lives");
    // No title contains "lives", yet three games are counted. A game counts when any of its
    // entries matches.
    EXPECT_EQ(lives.games, 3u);
    EXPECT_EQ(lives.codes, 3u);
    const SearchResults none = fixtureIndex().search("nothing-like-this");
    EXPECT_EQ(none.games, 0u);
    EXPECT_EQ(none.codes, 0u);
    EXPECT_TRUE(none.results.empty());
}

TEST(Search, QueryWordsAndCodeForms) {
    // Runs of spaces and tabs separate words, so three words come out.
    const Query query = parseQuery("  Zelda\t4abd84AD  7417-87ad ");
    ASSERT_EQ(query.words.size(), 3u);
    EXPECT_EQ(query.words[0].text, "Zelda");
    // The shown text keeps its case, while forms are folded to lower case. A word that is not
    // code-shaped gets one form.
    EXPECT_EQ(query.words[0].forms, (std::vector<std::string>{"zelda"}));
    // An eight-digit hex word also gets the hyphenated SNES form. A hyphenated one also gets the
    // form without the hyphen. The form as typed always comes first.
    EXPECT_EQ(query.words[1].forms, (std::vector<std::string>{"4abd84ad", "4abd-84ad"}));
    EXPECT_EQ(query.words[2].forms, (std::vector<std::string>{"7417-87ad", "741787ad"}));
}

TEST(Search, FoldsCodePage1252Letters) {
    // Each two-byte accented capital folds to one plain lower-case letter, so eight letters give
    // eight characters.
    EXPECT_EQ(foldForSearch("\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C\xC3\x87\xC3\x91\xC3\x9D"),
              "aeiouc"
              "ny");
    EXPECT_EQ(foldForSearch("\xC5\xA0\xC5\xBD\xC5\xB8\xC3\xBF"), "szyy");  // Š Ž Ÿ ÿ
    EXPECT_EQ(foldForSearch("\x8A\x8E\x9F\xE9"), "szye");  // the same in cp1252 bytes
    EXPECT_EQ(foldForSearch("\xC3\x86\xC3\xA6"), "\xC3\xA6\xC3\xA6");  // Æ æ: letters without accent
    // Characters that are not letters pass through unchanged, byte for byte.
    EXPECT_EQ(foldForSearch("\xE2\x80\xA2 x\xC3\x97y"), "\xE2\x80\xA2 x\xC3\x97y");  // • ×: no letters
}

TEST(Search, MatchRangesAreBytesOfTheShownText) {
    const std::string text = "Caf\xC3\xA9 4ABD-84AD + Cafe";
    const auto ranges = matchRanges(text, parseQuery("cafe 4abd84ad"));
    using R = std::vector<std::pair<std::size_t, std::size_t>>;
    // Ranges are half-open byte offsets. "Caf" plus a two-byte letter spans 0 to 5. The code spans
    // 6 to 15 and matches through the query's hyphenated form. " + " takes 15 to 18, and the plain
    // "Cafe" spans 18 to 22.
    EXPECT_EQ(ranges, (R{{0, 5}, {6, 15}, {18, 22}}));
    // Overlapping words merge into one range.
    EXPECT_EQ(matchRanges("Infinite", parseQuery("fin init")), (R{{2, 7}}));
    EXPECT_TRUE(matchRanges("Infinite", parseQuery("")).empty());
}

}  // namespace
