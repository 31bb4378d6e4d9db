// The data loader's JSON handling: what the parser accepts and how it names
// what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "sheets/sheet_data.h"

namespace {

using quorvantis::Platform;
using quorvantis::sheets::loadSheetData;

// Every load is for the NES platform, and success comes back as "accepted", so a test that looks
// for an error fragment fails and prints the input beside what it got.
std::string errorOf(const std::string& json) {
    const auto loaded = loadSheetData(json, Platform::NES);
    return loaded ? "accepted" : loaded.error().message;
}

// One valid NES entry with a single note item. It serves as the first element wherever a later
// entry must carry the fault.
constexpr const char* kEntry = R"({"key": "nesA", "title": "A", "info": null, "items": [{"note": "n"}]})";

TEST(JsonTest, AcceptsByteOrderMarkAndEscapes) {
    const std::string bom = "\xEF\xBB\xBF";
    // The byte order mark in front of the array is skipped, leaving exactly one sheet.
    EXPECT_EQ(loadSheetData(bom + "[" + kEntry + "]", Platform::NES).value().size(), 1u);
    const auto loaded = loadSheetData(
        R"([{"key": "nesA", "title": "caf\u00e9 \ud83d\ude00 \"q\" \\", "info": null, "items": []}])", Platform::NES);
    ASSERT_TRUE(loaded) << loaded.error().message;
    const auto& sheets = *loaded;
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].title, "caf\xC3\xA9 \xF0\x9F\x98\x80 \"q\" \\");
}

TEST(JsonTest, RefusesMalformedTextNamingLineAndColumn) {
    struct Case {
        std::string json;
        const char* message;
    };
    const Case cases[] = {
        {"[1,]", "line 1, column 4"},
        {"[\n  1,\n  tru\n]", "line 4, column"},
        {"\"abc", "parse error"},
        {"", "parse error"},
        {"\xEF\xBB[]", "BOM"},
        {"[\"\xFF\"]", "UTF-8"},
        {"[\"a\tb\"]", "control character"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(c.json);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
        // The wording must be the loader's own, never the raw exception tag.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
}

TEST(JsonTest, RefusesRepeatedMembersNamingWhere) {
    struct Case {
        std::string json;
        const char* message;
    };
    // An entry with a key is named by that key. An entry without one is named by its position
    // ("entry 1"). Items count from 1, so the second item is "item 2". A repeat is reported even
    // for a top-level object.
    const Case cases[] = {
        {R"([{"key": "nesA", "title": "A", "title": "B", "info": null, "items": []}])",
         "nesA: member \"title\" repeated"},
        {R"([{"title": "A", "title": "B"}])", "entry 1: member \"title\" repeated"},
        {std::string("[") + kEntry + R"(, {"key": "nesB", "title": "B", "info": null,
          "items": [{"note": "n"}, {"codes": ["AAAAAA"], "description": "d", "description": "e"}]}])",
         "nesB: item 2: member \"description\" repeated"},
        {R"({"a": 1, "a": 2})", "member \"a\" repeated"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(c.json);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
    }
}

// The repeat check looks each key up once; 200,000 members take well under a
// second, where comparing every pair took more than a minute.
TEST(JsonTest, ChecksManyMembersForRepeats) {
    std::string members;
    for (int i = 0; i < 200000; ++i) members += "\"k" + std::to_string(i) + "\": 0, ";
    const std::string unique = "[{" + members + "\"key\": \"nesA\"}]";
    // The key comes last, but with no repeat the entry is still named by it, and the next
    // complaint is the unexpected "k" members.
    EXPECT_NE(errorOf(unique).find("nesA: unexpected member"), std::string::npos);
    // 123456 is below 200000, so this key repeats one already listed. With no "key" member, the
    // entry is named by position.
    const std::string repeated = "[{" + members + "\"k123456\": 1}]";
    EXPECT_NE(errorOf(repeated).find("entry 1: member \"k123456\" repeated"), std::string::npos);
}

TEST(JsonTest, RefusesNestingTooDeep) {
    // 100,000 open brackets hit the depth limit instead of being parsed.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_NE(errorOf(deep).find("nesting deeper than"), std::string::npos);
    // Twenty levels are within the limit. They pass the parser and fail only the shape check,
    // which wants each element to be an object.
    EXPECT_NE(errorOf(std::string(20, '[') + std::string(20, ']')).find("entry 1: an entry must be an object"),
              std::string::npos);
}

}  // namespace
