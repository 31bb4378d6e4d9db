// The cheats of a sheet: ids, the split of codes that patch one byte with
// different values, and what can be chosen.
#include "sheets/cheat_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "genie/genie.h"
#include "sheets/cheat_formats.h"
#include "cheat_fixtures.h"

namespace {

using namespace quorvantis;
using sheets::Cheat;
using sheets::SheetData;
using sheets::testing::clashingNesSheet;
using sheets::testing::entry;

std::vector<std::string> idsOf(const std::vector<Cheat>& cheats) {
    std::vector<std::string> ids;
    for (const Cheat& cheat : cheats) ids.push_back(cheat.id);
    return ids;
}

TEST(CheatList, SplitSetsHaveAnIdForEachChoice) {
    const auto cheats = sheets::cheatsOf(clashingNesSheet(), Platform::NES);
    ASSERT_TRUE(cheats) << cheats.error().message;
    EXPECT_EQ(idsOf(*cheats), (std::vector<std::string>{"8", "9.1", "9.2", "9.3", "10", "10b.1", "10b.2"}));
    const Cheat& split = (*cheats)[2];
    EXPECT_EQ(split.number, 9);
    EXPECT_EQ(split.choice, 2);
    EXPECT_EQ(split.choices, 3);
    EXPECT_EQ(split.description, "Have A Frontal Assault");
}

// A NES code for a patch of the byte at `address`.
std::string code(std::uint32_t address, std::uint8_t value, std::optional<std::uint8_t> compare = std::nullopt) {
    return genie::encode(genie::Patch{genie::Console::NES, address, value, compare});
}

// Sets the catalogue does not have: several bytes patched with different
// values, the same patch twice, codes linked by a clash with a third. A
// cheat takes one patch of each byte (the first byte varying slowest) and
// every code that clashes with none.
TEST(CheatList, EachWayToChooseAmongClashingCodesIsACheat) {
    const std::string a1 = code(0x9000, 1), a2 = code(0x9000, 2), b3 = code(0xA000, 3), b4 = code(0xA000, 4),
                      c = code(0xB000, 5);
    const std::string x1 = code(0xC000, 1, 0x10), x2 = code(0xC000, 2, 0x20), x3 = code(0xC000, 3);
    const struct {
        std::vector<std::string> codes;
        std::vector<std::vector<std::string>> cheats;  // the codes of each cheat, in set order
    } cases[] = {
        {{a1, b3, c, a2, b4, a1}, {{a1, b3, c, a1}, {a1, c, b4, a1}, {b3, c, a2}, {c, a2, b4}}},
        // Two compare bytes that differ do not clash, but both clash with the third code.
        {{x1, x2, x3}, {{x1}, {x2}, {x3}}},
    };
    for (const auto& c : cases) {
        SheetData sheet;
        sheet.items = {entry(c.codes, "Several bytes")};
        const auto cheats = sheets::cheatsOf(sheet, Platform::NES);
        ASSERT_TRUE(cheats) << cheats.error().message;
        ASSERT_EQ(cheats->size(), c.cheats.size());
        for (std::size_t i = 0; i < cheats->size(); ++i) {
            const Cheat& cheat = (*cheats)[i];
            std::vector<std::string> codes;
            for (const genie::Decoded& d : cheat.codes) codes.push_back(d.canonical);
            EXPECT_EQ(codes, c.cheats[i]) << cheat.id;
            EXPECT_EQ(cheat.id, "1." + std::to_string(i + 1));
            EXPECT_EQ(cheat.choices, static_cast<int>(c.cheats.size()));
        }
    }
    SheetData twoBytes;
    twoBytes.items = {entry({a1, b3, c, a2, b4, a1}, "Two bytes")};
    const auto named = sheets::cheatsOf(twoBytes, Platform::NES);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->front().name, "Two bytes (one of 4: " + a1 + " + " + b3 + " + " + a1 + ")");
    EXPECT_EQ(named->back().name, "Two bytes (one of 4: " + a2 + " + " + b4 + ")");

    // Six bytes of two values each are 64 choices; a seventh is too many.
    std::vector<std::string> many;
    for (std::uint32_t byte = 0; byte < 7; ++byte) {
        many.push_back(code(0x8000 + byte, 1));
        many.push_back(code(0x8000 + byte, 2));
        SheetData sheet;
        sheet.items = {entry(many, "Many bytes")};
        const auto cheats = sheets::cheatsOf(sheet, Platform::NES);
        if (byte < 6) {
            ASSERT_TRUE(cheats);
            EXPECT_EQ(cheats->size(), std::size_t{2} << byte);
        } else {
            ASSERT_FALSE(cheats);
            EXPECT_EQ(cheats.error().message, "entry 1: more than 64 combinations of codes that exclude each other");
        }
    }
}

// What cannot be chosen is refused with a message and no file.
TEST(CheatList, ChoicesThatCannotWorkAreRefused) {
    const struct {
        std::vector<std::string> ids;
        std::string error;
    } cases[] = {
        {{"11"}, "nesClash: no cheat 11 on this sheet"},
        {{"9"}, "nesClash: entry 9 has codes that exclude each other: choose one of 9.1, 9.2, 9.3"},
        {{"10b"}, "nesClash: entry 10b has codes that exclude each other: choose one of 10b.1, 10b.2"},
        {{"9.1", "9.3"}, "nesClash: 9.1 (EOTSSI) and 9.3 (AOTSSI) patch $DDED with different values: choose one"},
        {{"9.2", "10b.1"}, "nesClash: 9.2 (ESTSSI) and 10b.1 (EOTSSI) patch $DDED with different values: choose one"},
        {{"9.1", "10b.1"}, ""},  // the same patch twice takes effect as one
    };
    for (const auto& c : cases) {
        const auto result =
            sheets::exportCheats(clashingNesSheet(), Platform::NES, sheets::CheatFormat::RetroArch, c.ids);
        EXPECT_EQ(result ? "" : result.error().message, c.error);
        EXPECT_EQ(result && !result->bytes.empty(), c.error.empty());
    }
    EXPECT_EQ(*sheets::parseCheatIds("3, 9.2,10b"), (std::vector<std::string>{"3", "9.2", "10b"}));
    EXPECT_FALSE(sheets::parseCheatIds("3,,4"));
    EXPECT_FALSE(sheets::parseCheatIds(""));

    // The user's own codes: decoded, named, and a clash with a chosen entry refused.
    const std::vector<std::string> own = {"sxiopo", "ESTSSI"};
    auto cheats = *sheets::cheatsOf(clashingNesSheet(), Platform::NES);
    const auto mine = sheets::ownCheats(own, Platform::NES);
    ASSERT_TRUE(mine) << mine.error().message;
    ASSERT_EQ(mine->size(), 2u);
    EXPECT_EQ(mine->at(0).id, "own1");
    EXPECT_EQ(mine->at(0).name, "Own code: SXIOPO");
    cheats.insert(cheats.end(), mine->begin(), mine->end());
    const std::vector<std::string> clash = {"9.1", "own2"};
    const Status refused = sheets::enableCheats(cheats, clash);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "9.1 (EOTSSI) and own2 (ESTSSI) patch $DDED with different values: choose one");
    EXPECT_TRUE(std::none_of(cheats.begin(), cheats.end(), [](const auto& c) { return c.enabled; }));
    const std::vector<std::string> bad = {"SXIOP", "DD32-6DAD", "AEAEAE"};
    const auto wrong = sheets::ownCheats(bad, Platform::NES);
    ASSERT_FALSE(wrong);
    EXPECT_EQ(wrong.error().message,
              "SXIOP: 6 or 8 letters expected, got 5; DD32-6DAD: 'D' at position 1 is not a NES Game Genie letter");
}

}  // namespace
