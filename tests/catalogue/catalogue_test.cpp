/*
 * Checks the catalogue's fixed data against recorded figures and against its own rules. It covers
 * rows per letter group and platform, counts over entries and row text, agreement between each row
 * and the entry it opens, stored row order, resolving a group and position to an entry key and
 * window mode, and the captions, document paths and view widths of chosen entries. The helpers
 * turn a group caption into a LetterGroup, fetch row text by position, and build the file name a
 * window title would give. Every test reads the one instance that Catalogue::instance returns,
 * through a const reference.
 */
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>

namespace quorvantis {
namespace {

const Catalogue& cat() { return Catalogue::instance(); }

// Callers pass only captions that name a group, such as "#" or "S"; fromCaption gives no value for
// others, such as "AA" in the last test.
LetterGroup group(std::string_view caption) { return *LetterGroup::fromCaption(caption); }

// The rows are indexed without a range check, so position must be below the group's row count.
std::string_view listTextAt(Platform p, std::string_view g, int position) {
    return cat().rowsOf(p, group(g))[static_cast<std::size_t>(position)].listText;
}

// Gives the file name a title would have if each colon became " -" and ".rtf" were added. For
// example, "Archon: The Light and the Dark" gives "Archon - The Light and the Dark.rtf", the file
// the widths test expects for nesArchon.
std::string fileRule(std::string_view title) {
    std::string file;
    for (char c : title) file += c == ':' ? std::string(" -") : std::string(1, c);
    return file + ".rtf";
}

// With no backslash, rfind gives npos and npos + 1 wraps to 0, so the whole path is returned.
std::string_view fileName(std::string_view path) { return path.substr(path.rfind('\\') + 1); }

// Each array holds 27 counts in group order, from "#" at index 0 to "Z" at index 26. The counts
// must also add up to the totals at the end (476 and 306), so a change to one figure shows up
// twice.
TEST(CatalogueFigures, RowsPerGroupInGroupOrder) {
    const int nes[] = {5,  27, 44, 30, 35, 3,  18, 24, 10, 12, 11, 19, 16, 36,
                       10, 1,  19, 4,  26, 55, 33, 6,  2,  20, 4,  3,  3};
    const int snes[] = {1, 13, 19, 13, 16, 7, 14, 3, 7, 5, 9, 10, 12, 20, 11, 3, 14, 1, 21, 61, 20, 4, 1, 14, 1, 5, 1};
    int nesTotal = 0, snesTotal = 0;
    for (int g = 0; g < LetterGroup::kCount; ++g) {
        SCOPED_TRACE(std::string(LetterGroup(g).caption()));
        EXPECT_EQ(cat().rowsOf(Platform::NES, LetterGroup(g)).size(), static_cast<std::size_t>(nes[g]));
        EXPECT_EQ(cat().rowsOf(Platform::SNES, LetterGroup(g)).size(), static_cast<std::size_t>(snes[g]));
        nesTotal += static_cast<int>(cat().rowsOf(Platform::NES, LetterGroup(g)).size());
        snesTotal += static_cast<int>(cat().rowsOf(Platform::SNES, LetterGroup(g)).size());
    }
    EXPECT_EQ(nesTotal, 476);
    EXPECT_EQ(snesTotal, 306);
}

// The first loop counts entries and the second counts rows. The two sets differ: NES has 477
// entries but 476 rows, because some rows open no entry and some entries have no row.
TEST(CatalogueFigures, EntriesAndTextFigures) {
    std::map<Platform, int> entries, trailing, ownTitles;
    int offRule = 0, articles = 0;
    std::size_t longestText = 0, longestKey = 0, longestCaption = 0;
    for (const auto& e : cat().entries()) {
        ++entries[e.platform];
        longestKey = std::max(longestKey, e.key.size());
        longestCaption = std::max(longestCaption, e.caption().size());
        if (fileName(e.documentPath) != fileRule(e.windowTitle)) ++offRule;
        if (e.listText) {
            std::string_view text = *e.listText;
            // One trailing space is dropped before the title comparison, since most NES rows end
            // in a space (364 by the count below).
            if (text.back() == ' ') text.remove_suffix(1);
            if (text != e.windowTitle) ++ownTitles[e.platform];
        }
    }
    for (Platform p : kPlatforms)
        for (int g = 0; g < LetterGroup::kCount; ++g)
            for (const auto& row : cat().rowsOf(p, LetterGroup(g))) {
                longestText = std::max(longestText, row.listText.size());
                if (row.listText.back() == ' ') ++trailing[p];
                if (row.listText.find(", The") != std::string_view::npos ||
                    row.listText.find(", A") != std::string_view::npos)
                    ++articles;
            }
    EXPECT_EQ(entries[Platform::NES], 477);
    EXPECT_EQ(entries[Platform::SNES], 303);
    EXPECT_EQ(trailing[Platform::NES], 364);
    EXPECT_EQ(trailing[Platform::SNES], 2);
    EXPECT_EQ(ownTitles[Platform::NES], 103);
    EXPECT_EQ(ownTitles[Platform::SNES], 60);
    EXPECT_EQ(offRule, 126);
    EXPECT_EQ(articles, 45);
    EXPECT_EQ(longestText, 53u);
    EXPECT_EQ(longestKey, 43u);
    EXPECT_EQ(longestCaption, 73u);
}

// Every row must be non-empty, sit in the group its first character picks, and not start with "The
// " or "A ". Each row that opens an entry must name a distinct key whose entry points back to the
// same platform, group, position and text.
TEST(CatalogueInvariants, RowsAndEntriesAgree) {
    std::set<std::string_view> named;
    for (Platform p : kPlatforms) {
        for (int g = 0; g < LetterGroup::kCount; ++g) {
            const auto rows = cat().rowsOf(p, LetterGroup(g));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto& row = rows[i];
                SCOPED_TRACE(std::string(row.listText));
                ASSERT_FALSE(row.listText.empty());
                EXPECT_EQ(LetterGroup::ofText(row.listText), LetterGroup(g)) << "group follows the first character";
                EXPECT_FALSE(row.listText.starts_with("The ") || row.listText.starts_with("A "));
                // Rows that open no entry still had to pass the text checks above; only the entry
                // checks are skipped.
                if (!row.opensEntry()) continue;
                EXPECT_TRUE(named.insert(row.entryKey).second) << "entry named twice";
                const CatalogueEntry* e = cat().entryByKey(row.entryKey);
                ASSERT_NE(e, nullptr);
                EXPECT_EQ(e->platform, p);
                EXPECT_EQ(e->group, LetterGroup(g));
                EXPECT_EQ(e->listPosition, static_cast<int>(i));
                EXPECT_EQ(e->listText, row.listText);
                EXPECT_TRUE(e->key.starts_with(keyPrefix(p)));
            }
        }
    }
    // 778 rows open entries, out of 477 + 303 = 780 entries, so two entries are reached without a
    // row.
    EXPECT_EQ(named.size(), 778u);
    for (const auto& e : cat().entries()) {
        EXPECT_TRUE(std::all_of(e.key.begin(), e.key.end(),
                                [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
        // Document paths use backslashes: the platform's folder, "\RTF\", the group caption, then
        // the file. nes3DBattle is the one key allowed elsewhere; its path starts with "RTF
        // Lists\#\".
        const bool inOwnTree = e.documentPath.starts_with(std::string(documentFolder(e.platform)) + "\\RTF\\" +
                                                          std::string(e.group.caption()) + "\\");
        EXPECT_TRUE(inOwnTree || e.key == "nes3DBattle") << e.documentPath;
    }
}

// Rows keep their stored order, which is not alphabetical. For example, "Pinball " comes before
// "Pin-Bot ", and "Super Return of the Jedi" comes before "Super R-Type". Anything that re-sorts
// the lists would move these positions.
TEST(CatalogueOrder, StoredOrderIsNotASortOrder) {
    const std::string_view nesNum[] = {"1942", "1943", "3D Battles of Worldrunner, The", "720 Degrees", "8 Eyes"};
    const auto rows = cat().rowsOf(Platform::NES, group("#"));
    ASSERT_EQ(rows.size(), std::size(nesNum));
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].listText, nesNum[i]);

    struct Case {
        Platform p;
        std::string_view g;
        int position;
        std::string_view text;
    };
    const Case cases[] = {
        {Platform::NES, "P", 6, "Pinball "},
        {Platform::NES, "P", 7, "Pin-Bot "},
        {Platform::NES, "X", 3, "X-Men "},
        {Platform::NES, "G", 15, "Gotcha! The Sport!"},
        {Platform::SNES, "S", 48, "Super Return of the Jedi"},
        {Platform::SNES, "S", 49, "Super R-Type"},
        {Platform::SNES, "D", 5, "D-Force"},
        {Platform::SNES, "#", 0, "7th Saga, The"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.g) + " " + std::to_string(c.position));
        EXPECT_EQ(listTextAt(c.p, c.g, c.position), c.text);
    }
    EXPECT_EQ(listTextAt(Platform::NES, "G", 0), "G.I. Joe ");
}

// resolveRow gives no value for a position outside the group on either side, including INT_MIN and
// INT_MAX. NES "O" has one row and SNES "Z" has one row, so position 1 is out of range for both.
// SNES "D" positions 0 to 3 are within range but still resolve to nothing.
TEST(CatalogueResolve, PositionsAndModes) {
    struct Case {
        Platform p;
        std::string_view g;
        int position;
        std::optional<ResolvedRow> expected;
    };
    const Case cases[] = {
        {Platform::NES, "#", 0, ResolvedRow{"nes1942", WindowMode::Modal}},
        {Platform::NES, "S", 54, ResolvedRow{"nesSwordsAndSerpents", WindowMode::Modal}},
        {Platform::NES, "O", 0, ResolvedRow{"nesOperationWolf", WindowMode::Modal}},
        {Platform::NES, "B", 0, ResolvedRow{"nesBackToTheFuture", WindowMode::Modeless}},
        {Platform::NES, "B", 1, ResolvedRow{"nesBackToTheFuture23", WindowMode::Modal}},
        {Platform::SNES, "#", 0, ResolvedRow{"sns7thSaga", WindowMode::Modal}},
        {Platform::SNES, "S", 60, ResolvedRow{"snsSyndicate", WindowMode::Modal}},
        {Platform::SNES, "P", 13, ResolvedRow{"snsPushOver", WindowMode::Modal}},
        {Platform::SNES, "D", 4, ResolvedRow{"snsDesertStrike", WindowMode::Modal}},
        {Platform::SNES, "D", 0, std::nullopt},
        {Platform::SNES, "D", 1, std::nullopt},
        {Platform::SNES, "D", 2, std::nullopt},
        {Platform::SNES, "D", 3, std::nullopt},
        {Platform::NES, "#", -1, std::nullopt},
        {Platform::NES, "#", 5, std::nullopt},
        {Platform::NES, "#", -2, std::nullopt},
        {Platform::NES, "#", INT_MIN, std::nullopt},
        {Platform::SNES, "Z", 1, std::nullopt},
        {Platform::SNES, "Z", INT_MAX, std::nullopt},
        {Platform::NES, "O", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(platformName(c.p)) + " " + std::string(c.g) + " " + std::to_string(c.position));
        EXPECT_EQ(cat().resolveRow(c.p, group(c.g), c.position), c.expected);
    }
    // Across every row of both platforms exactly one is modeless: NES "B" at position 0,
    // nesBackToTheFuture.
    int modeless = 0;
    for (Platform p : kPlatforms)
        for (int g = 0; g < LetterGroup::kCount; ++g)
            for (const auto& row : cat().rowsOf(p, LetterGroup(g))) modeless += row.mode == WindowMode::Modeless;
    EXPECT_EQ(modeless, 1);
}

// An entry carries the window mode of the row that names it, so that every
// way of opening it (its row, Find) shows it alike; an entry that no row
// names is modal.
TEST(CatalogueResolve, EveryEntryHasTheModeOfItsRow) {
    int named = 0, modeless = 0;
    for (const CatalogueEntry& entry : cat().entries()) {
        modeless += entry.mode == WindowMode::Modeless;
        // listPosition is optional; entries without one are not reached through a row, so the only
        // check is that they are modal.
        if (!entry.listPosition) {
            EXPECT_EQ(entry.mode, WindowMode::Modal) << entry.key;
            continue;
        }
        ++named;
        const auto row = cat().resolveRow(entry.platform, entry.group, *entry.listPosition);
        ASSERT_TRUE(row.has_value()) << entry.key;
        EXPECT_EQ(row->entryKey, entry.key);
        EXPECT_EQ(row->mode, entry.mode) << entry.key;
    }
    // A loose lower bound, so the loop is known to have resolved most entries through their rows.
    EXPECT_GT(named, 700);
    EXPECT_EQ(modeless, 1);
    EXPECT_EQ(cat().entryByKey("nesBackToTheFuture")->mode, WindowMode::Modeless);
}

TEST(CatalogueEntries, CaptionsPathsAndWidths) {
    struct Case {
        std::string_view key, caption, path;
        int width;
    };
    // An empty caption or path in a case means only the width is checked for that key. Captions
    // such as "[Test]" and "snsSuperBowling" are expected exactly as stored.
    const Case cases[] = {
        {"nes1942", "1942 [NES] - Quorvantis", "NES\\RTF\\#\\1942.rtf", 10850},
        {"nes3DBattle", "3D Battles of World Runner, The [NES] - Quorvantis",
         "RTF Lists\\#\\3D Battles of World Runner, The.rtf", 10850},
        {"nesAdvIsland2", "Adventure Island II [NES] - Quorvantis", "NES\\RTF\\A\\Adventure Island II.rtf", 10850},
        {"nesArchon", "Archon: The Light and the Dark [NES] - Quorvantis",
         "NES\\RTF\\A\\Archon - The Light and the Dark.rtf", 10850},
        {"nesBackToTheFuture", "Back to the Future [NES] - Quorvantis", "NES\\RTF\\B\\Back to the  Future.rtf", 10850},
        {"nesGotcha", "Gotcha!: The Sport!", "NES\\RTF\\G\\Gotcha! - The Sport!.rtf", 10850},
        {"nesLoneRanger", "Lone Ranger, The [NES] - Quorvantis", "NES\\RTF\\L\\Lone Ranger, The.rtf", 10935},
        {"nesBreakTime", "", "", 10845},
        {"nesInfiltrator", "", "", 10845},
        {"snsFinalFantasy2", "", "", 10845},
        {"nesSuperBowl", "Super Bowl [NES] - Quorvantis", "NES\\RTF\\S\\Super Bowl.rtf", 10850},
        {"snsNBAJam", "[Test]", "", 10850},
        {"snsSuperBowling", "snsSuperBowling", "", 10850},
        {"snsDonkeyKongCountry2", "Donkey Kong Country 2: Diddy Kongs Quest - Quorvantis", "", 10850},
        {"snsEVO", "EVO: Search for Eden [SNES] - Quorvnatis", "", 10850},
        {"snsTeenageMutantNinjaTurtlesTourneyFighters",
         "Teenage Mutant Ninja Turtles Tournament Fighters [SNES] - Quorvantis", "", 10850},
        {"snsCastlevaniaDraculaX", "Castlevania: Dracula X [SNES] - Quorvantis",
         "SNES\\RTF\\C\\Castlevania - Dracula X.rtf", 10850},
        {"snsRanma12", "Ranma 1/2 [SNES] - Quorvantis", "SNES\\RTF\\R\\Ranma 1,2.rtf", 10850},
        {"snsPiratesOfTheDarkWater", "Pirates of the Dark Water [SNES] - Quorvantis",
         "SNES\\RTF\\P\\Pirates of the Dark Water.rtf", 10850},
        {"sns7thSaga", "7th Saga, The [SNES] - Quorvantis", "SNES\\RTF\\#\\7th Saga.rtf", 10850},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key));
        const CatalogueEntry* e = cat().entryByKey(c.key);
        ASSERT_NE(e, nullptr);
        if (!c.caption.empty()) {
            EXPECT_EQ(e->caption(), c.caption);
        }
        if (!c.path.empty()) {
            EXPECT_EQ(e->documentPath, c.path);
        }
        EXPECT_EQ(e->viewWidth, c.width);
    }

    // Counts entries whose caption suffix is not the usual one for their platform, such as
    // nesGotcha, whose caption ends without a platform tag.
    int otherSuffix = 0;
    for (const auto& e : cat().entries())
        otherSuffix +=
            e.captionSuffix != (e.platform == Platform::NES ? " [NES] - Quorvantis" : " [SNES] - Quorvantis");
    EXPECT_EQ(otherSuffix, 15);
}

// These entries have a window title but no row, and their group still follows the title's first
// character: "Super Bowl" falls under "S".
TEST(CatalogueEntries, EntriesWithoutARow) {
    struct Case {
        std::string_view key, group;
    };
    for (const Case& c : {Case{"nesSuperBowl", "S"}, Case{"snsPiratesOfTheDarkWater", "P"}}) {
        const CatalogueEntry* e = cat().entryByKey(c.key);
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->listPosition.has_value());
        EXPECT_FALSE(e->listText.has_value());
        EXPECT_EQ(e->group, group(c.group));
        EXPECT_EQ(LetterGroup::ofText(e->windowTitle), e->group);
    }
}

// Lookup matches the exact key: a differing case, a bare prefix, an extra digit or a trailing
// space all find nothing.
TEST(CatalogueEntries, UnknownKeysFindNothing) {
    for (std::string_view key : {"", "nes", "sns", "nes19420", "NES1942", "snes7thSaga", "zzz", "nes1942 "})
        EXPECT_EQ(cat().entryByKey(key), nullptr) << key;
}

// Group 0 has caption "#" and control suffix "1Num". ofText folds lower case ("x-Men" falls under
// "X") and gives no group for empty text or text that starts with a quote. Asking for rows of
// group 27, one past "Z", gives no rows.
TEST(LetterGroups, CaptionsSuffixesAndTextRule) {
    EXPECT_EQ(LetterGroup(0).caption(), "#");
    EXPECT_EQ(LetterGroup(0).controlSuffix(), "1Num");
    EXPECT_EQ(LetterGroup(26).caption(), "Z");
    EXPECT_EQ(LetterGroup(26).controlSuffix(), "Z");
    EXPECT_EQ(LetterGroup::ofText("8 Eyes"), LetterGroup(0));
    EXPECT_EQ(LetterGroup::ofText("x-Men"), group("X"));
    EXPECT_FALSE(LetterGroup::ofText("").has_value());
    EXPECT_FALSE(LetterGroup::ofText("\"Quoted\"").has_value());
    EXPECT_FALSE(LetterGroup::fromCaption("AA").has_value());
    EXPECT_TRUE(cat().rowsOf(Platform::NES, LetterGroup(27)).empty());
}

}  // namespace
}  // namespace quorvantis
