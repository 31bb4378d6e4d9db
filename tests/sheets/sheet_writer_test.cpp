/*
 * Checks the sheet writer against exact expected RTF: a whole small NES sheet, the info line of
 * each platform, and code lists built from notes, headings and alternatives, each appended to the
 * fixed head that `head` builds. It also checks text escaping into code page 1252, which turns
 * each character that cannot be written into '?' and adds a warning naming where it was. Last, it
 * checks loadSheetData, which parses a JSON array of sheets into SheetData and rejects malformed
 * input with a message that begins with the sheet's key. The `entry` and `sheet` helpers fix the
 * title and info, so each case differs only in its items.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sheets/sheet_data.h"
#include "sheets/sheet_writer.h"

namespace {

using namespace quorvantis::sheets;
using quorvantis::Platform;

// The lines every sheet begins with, up to the blank line after "Game Genie Codes:".
std::string head(const std::string& title, const std::string& info, bool symbolFont = false) {
    // Builds the fixed lines every sheet starts with. The Symbol font f1 is declared in the font
    // table only when symbolFont is set, since note lines take their bullet from it (\f1\'b7).
    return std::string(
               "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1033{\\fonttbl"
               "{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}") +
           (symbolFont ? "{\\f1\\froman\\fprq2\\fcharset2 Symbol;}" : "") +
           "}\r\n"
           "\\viewkind4\\uc1\\pard\\qc\\ul\\b\\f0\\fs20 " +
           title +
           "\r\n"
           "\\par \\pard\\ulnone\\b0 \r\n"
           "\\par \\ul Game Info:\r\n"
           "\\par \\ulnone\\fs16 " +
           info +
           "\r\n"
           "\\par \\fs20 \r\n"
           "\\par \\ul Game Genie Codes:\r\n"
           "\\par \\ulnone \r\n";
}

// Number and paragraph stay at their defaults; the expected output shows the writer numbering
// entries from their order among the items.
CodeEntry entry(std::vector<std::string> codes, std::string description, std::vector<CodeSet> alternatives = {}) {
    return CodeEntry{std::move(codes), std::move(alternatives), std::move(description)};
}

// Every test sheet has the title "Test Game", NES-style info with no publisher, and an empty
// source.
SheetData sheet(std::string key, std::vector<SheetItem> items) {
    return SheetData{std::move(key), "Test Game", GameInfo{"", "1985", "1 - 2", "40KB"}, std::move(items), ""};
}

TEST(SheetWriterTest, WritesSmallNesSheetByteForByte) {
    const SheetData data =
        sheet("nesTest", {entry({"PASIOALE"}, "Infinite lives"), entry({"PEKVIZYA", "SXOOUKVK"}, "Start on level 5")});
    const WrittenSheet written = writeSheet(data, Platform::NES);
    // Entries are separated by a blank paragraph with none after the last, and the document ends
    // with "\par }". Only the first entry line carries \fs16.
    const std::string expected =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "Verdana;}}\r\n"
        "\\viewkind4\\uc1\\pard\\qc\\ul\\b\\f0\\fs20 Test Game\r\n"
        "\\par \\pard\\ulnone\\b0 \r\n"
        "\\par \\ul Game Info:\r\n"
        "\\par \\ulnone\\fs16 Year: 1985 | Players: 1 - 2 | Cart Size: 40KB\r\n"
        "\\par \\fs20 \r\n"
        "\\par \\ul Game Genie Codes:\r\n"
        "\\par \\ulnone \r\n"
        "\\par \\fs16 1.) PASIOALE\r\n"
        "\\par Infinite lives\r\n"
        "\\par \r\n"
        "\\par 2.) PEKVIZYA + SXOOUKVK\r\n"
        "\\par Start on level 5\r\n"
        "\\par }\r\n";
    EXPECT_EQ(written.rtf, expected);
    EXPECT_TRUE(written.warnings.empty());
}

TEST(SheetWriterTest, InfoLineOfEachPlatform) {
    // The NES line has no publisher field, while SNES puts it first.
    EXPECT_EQ(infoLine(GameInfo{"", "1985", "1 - 2", "40KB"}, Platform::NES),
              "Year: 1985 | Players: 1 - 2 | Cart Size: 40KB");
    EXPECT_EQ(infoLine(GameInfo{"Enix", "1993", "1", "12MB"}, Platform::SNES),
              "Publisher: Enix | Year: 1993 | Players: 1 | Cart Size: 12MB");
    // Missing info is written as "[Unknown]" on either platform.
    EXPECT_EQ(infoLine(std::nullopt, Platform::NES), "[Unknown]");
    EXPECT_EQ(infoLine(std::nullopt, Platform::SNES), "[Unknown]");
}

// The code list of a sheet: everything after its head.
struct ListCase {
    const char* name;
    Platform platform;
    const char* key;
    std::vector<SheetItem> items;
    // The expected bytes after the head, from the first item to the closing brace.
    std::string list;
};

TEST(SheetWriterTest, WritesCodeListsInCanonicalForm) {
    // A note is followed by a "\pard" paragraph. When the note comes first, it carries \fs16
    // itself, and the entry after it still repeats \fs16. The first heading carries \fs16 and
    // later ones only \b. On the compilation key nesQuattroAdv numbering restarts at each heading;
    // on others it runs on.
    const ListCase cases[] = {
        {"NES alternatives",
         Platform::NES,
         "nesTest",
         {entry({"AAEIPPPA"}, "Infinite continues", {{"AASIUAPA"}}),
          entry({"AEXEPPZA", "SXOOUKVK"}, "No continues", {{"AAUAGZZA", "SXOOUKVK"}, {"GGGGGG"}})},
         "\\par \\fs16 1.) AAEIPPPA -OR- AASIUAPA\r\n"
         "\\par Infinite continues\r\n"
         "\\par \r\n"
         "\\par 2.) AEXEPPZA + SXOOUKVK -OR- AAUAGZZA + SXOOUKVK -OR- GGGGGG\r\n"
         "\\par No continues\r\n"
         "\\par }\r\n"},
        {"SNES alternatives",
         Platform::SNES,
         "snsTest",
         {entry({"7417-87AD", "C2B7-3914"}, "Infinite lives", {{"D0C3-4F6D"}})},
         "\\par \\fs16 1.) 7417-87AD + C2B7-3914 OR D0C3-4F6D\r\n"
         "\\par Infinite lives\r\n"
         "\\par }\r\n"},
        {"note between entries",
         Platform::NES,
         "nesTest",
         {entry({"PASIOALE"}, "Infinite lives"), Note{"Use only one"}, entry({"GZKOSPVG"}, "Mega jump")},
         "\\par \\fs16 1.) PASIOALE\r\n"
         "\\par Infinite lives\r\n"
         "\\par \r\n"
         "\\par \\pard\\fi-360\\li720\\tx720\\f1\\'b7\\tab\\f0 Use only one\r\n"
         "\\par \\pard \r\n"
         "\\par 2.) GZKOSPVG\r\n"
         "\\par Mega jump\r\n"
         "\\par }\r\n"},
        {"note first: 8 pt from the note on",
         Platform::NES,
         "nesTest",
         {Note{"Try the other code"}, entry({"PASIOALE"}, "Infinite lives")},
         "\\par \\pard\\fi-360\\li720\\tx720\\f1\\fs16\\'b7\\tab\\f0 Try the other code\r\n"
         "\\par \\pard \r\n"
         "\\par \\fs16 1.) PASIOALE\r\n"
         "\\par Infinite lives\r\n"
         "\\par }\r\n"},
        {"only a note",
         Platform::NES,
         "nesTest",
         {Note{"No codes are known"}},
         "\\par \\pard\\fi-360\\li720\\tx720\\f1\\fs16\\'b7\\tab\\f0 No codes are known\r\n"
         "\\par }\r\n"},
        {"note last",
         Platform::SNES,
         "snsTest",
         {entry({"7417-87AD"}, "Infinite lives"), Note{"Ends here"}},
         "\\par \\fs16 1.) 7417-87AD\r\n"
         "\\par Infinite lives\r\n"
         "\\par \r\n"
         "\\par \\pard\\fi-360\\li720\\tx720\\f1\\'b7\\tab\\f0 Ends here\r\n"
         "\\par }\r\n"},
        {"headings: numbering runs on",
         Platform::NES,
         "nesTest",
         {Heading{"Level 1"}, entry({"PASIOALE"}, "Infinite lives"), Heading{"Level 2"},
          entry({"GZKOSPVG"}, "Mega jump")},
         "\\par \\fs16\\b Level 1\\b0 \r\n"
         "\\par \\fs16 1.) PASIOALE\r\n"
         "\\par Infinite lives\r\n"
         "\\par \r\n"
         "\\par \\b Level 2\\b0 \r\n"
         "\\par 2.) GZKOSPVG\r\n"
         "\\par Mega jump\r\n"
         "\\par }\r\n"},
        {"compilation: numbering restarts per game",
         Platform::NES,
         "nesQuattroAdv",
         {Heading{"Boomerang Kid"}, entry({"PASIOALE"}, "Infinite lives"), entry({"PASIOALA"}, "More lives"),
          Heading{"Super Robin Hood"}, entry({"GZKOSPVG"}, "Mega jump")},
         "\\par \\fs16\\b Boomerang Kid\\b0 \r\n"
         "\\par \\fs16 1.) PASIOALE\r\n"
         "\\par Infinite lives\r\n"
         "\\par \r\n"
         "\\par 2.) PASIOALA\r\n"
         "\\par More lives\r\n"
         "\\par \r\n"
         "\\par \\b Super Robin Hood\\b0 \r\n"
         "\\par 1.) GZKOSPVG\r\n"
         "\\par Mega jump\r\n"
         "\\par }\r\n"},
    };
    for (const ListCase& c : cases) {
        SheetData data = sheet(c.key, c.items);
        std::string info = infoLine(data.info, c.platform);
        // SNES info needs a publisher, so one is set on the sheet's info and the expected info
        // line is made again from it.
        if (c.platform == Platform::SNES) {
            data.info->publisher = "Enix";
            info = infoLine(data.info, c.platform);
        }
        // Whether the expected head declares the Symbol font depends on the sheet having any note.
        const bool notes = std::any_of(c.items.begin(), c.items.end(),
                                       [](const SheetItem& i) { return std::holds_alternative<Note>(i); });
        const WrittenSheet written = writeSheet(data, c.platform);
        EXPECT_EQ(written.rtf, head("Test Game", info, notes) + c.list) << c.name;
        EXPECT_TRUE(written.warnings.empty()) << c.name;
    }
}

TEST(SheetWriterTest, EscapesSpecialAndNonAsciiCharacters) {
    std::vector<std::string> warnings;
    // Backslash and braces are escaped. Characters in code page 1252 become \'hh of their byte
    // there, e.g. the euro sign as \'80 and the em dash as \'97. A tab becomes "\tab" followed by
    // a space.
    EXPECT_EQ(rtfText("a\\b {c}", "t", warnings), "a\\\\b \\{c\\}");
    EXPECT_EQ(rtfText("180\xC2\xB0 Spin", "t", warnings), "180\\'b0 Spin");  // U+00B0
    EXPECT_EQ(rtfText("Viacom\xC2\xA0New", "t", warnings), "Viacom\\'a0New");  // no-break space
    EXPECT_EQ(rtfText("\xE2\x82\xAC 5 \xE2\x80\x94 \xC5\xA0", "t", warnings),
              "\\'80 5 \\'97 \\'8a");  // cp1252 0x80-0x9F
    EXPECT_EQ(rtfText("a\tb", "t", warnings), "a\\tab b");
    EXPECT_TRUE(warnings.empty());

    // Characters outside code page 1252 become '?', with one warning each that starts with the
    // given location and names the code point. The four-byte emoji counts as one character.
    EXPECT_EQ(rtfText("ok \xE2\x9C\x93 \xF0\x9F\x98\x80", "title", warnings), "ok ? ?");
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0], "title: U+2713 cannot be written in code page 1252; written as '?'");
    EXPECT_NE(warnings[1].find("U+1F600"), std::string::npos);

    warnings.clear();
    // The invalid byte 0xFF and the newline each become '?' with a warning, giving two.
    EXPECT_EQ(rtfText("x\xFFy\nz", "note", warnings), "x?y?z");
    EXPECT_EQ(warnings.size(), 2u);
}

TEST(SheetWriterTest, EscapesEveryTextOfTheSheetAndReportsWhere) {
    SheetData data = sheet("nesTest", {Note{"Use {both}"}, entry({"PASIOALE"}, "Back\\slash \xE2\x9C\x93")});
    data.title = "Caf\xC3\xA9";
    const WrittenSheet written = writeSheet(data, Platform::NES);
    EXPECT_NE(written.rtf.find("\\fs20 Caf\\'e9\r\n"), std::string::npos);
    EXPECT_NE(written.rtf.find("\\f0 Use \\{both\\}\r\n"), std::string::npos);
    EXPECT_NE(written.rtf.find("\\par Back\\\\slash ?\r\n"), std::string::npos);
    ASSERT_EQ(written.warnings.size(), 1u);
    // Warnings locate text as "item N description", counting items from 1 with the note as item 1.
    // The title's é was written as \'e9, with no warning.
    EXPECT_EQ(written.warnings[0].rfind("item 2 description: U+2713", 0), 0u) << written.warnings[0];
}

TEST(SheetDataTest, LoadsEveryKindOfItem) {
    // Item kinds are told apart by their member: "note", "heading", or "codes" with an optional
    // "or" of alternative sets and a "description". A null "info" loads as an empty optional.
    const auto loaded = loadSheetData(R"([
      {"key": "nesA", "title": "A", "info": {"year": "1985", "players": "1 - 2", "cartSize": "40KB"},
       "items": [{"note": "n"}, {"heading": "h"},
                 {"codes": ["AAAAAA", "GGGGGG"], "or": [["PPPPPP"]], "description": "d"}],
       "source": "s"},
      {"key": "nesB", "title": "B", "info": null, "items": [{"note": "none"}], "source": "s"}])",
                                      Platform::NES);
    ASSERT_TRUE(loaded) << loaded.error().message;
    const auto& sheets = *loaded;
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].info->cartSize, "40KB");
    ASSERT_EQ(sheets[0].items.size(), 3u);
    EXPECT_EQ(std::get<Note>(sheets[0].items[0]).text, "n");
    EXPECT_EQ(std::get<Heading>(sheets[0].items[1]).text, "h");
    const auto& e = std::get<CodeEntry>(sheets[0].items[2]);
    EXPECT_EQ(e.codes, (CodeSet{"AAAAAA", "GGGGGG"}));
    EXPECT_EQ(e.alternatives, (std::vector<CodeSet>{{"PPPPPP"}}));
    EXPECT_EQ(e.description, "d");
    EXPECT_FALSE(sheets[1].info.has_value());
}

TEST(SheetDataTest, RejectsMalformedEntriesNamingWhere) {
    struct Case {
        const char* json;
        Platform platform;
        const char* message;
    };
    // Each message starts with the sheet key, and items are counted from 1. The rules checked: an
    // NES key must begin with "nes", and "codes" must be non-empty. A note may not carry "codes",
    // SNES info needs "publisher", the title must be a string, and a key may not repeat.
    const Case cases[] = {
        {R"([{"key": "snsA", "title": "A", "info": null, "items": []}])", Platform::NES,
         "snsA: key does not begin with \"nes\""},
        {R"([{"key": "nesA", "title": "A", "info": null, "items": [{"codes": [], "description": "d"}]}])",
         Platform::NES, "nesA: item 1: \"codes\" must be a non-empty array"},
        {R"([{"key": "nesA", "title": "A", "info": null, "items": [{"codes": ["AAAAAA"]}]}])", Platform::NES,
         "nesA: item 1: missing \"description\""},
        {R"([{"key": "nesA", "title": "A", "info": null, "items": [{"note": "n", "codes": ["AAAAAA"]}]}])",
         Platform::NES, "nesA: item 1: unexpected member \"codes\""},
        {R"([{"key": "snsA", "title": "A", "info": {"year": "1993", "players": "1", "cartSize": "8MB"}, "items": []}])",
         Platform::SNES, "snsA: missing \"publisher\""},
        {R"([{"key": "nesA", "title": 5, "info": null, "items": []}])", Platform::NES,
         "nesA: \"title\" must be a string, not a number"},
        {R"([{"key": "nesA", "title": "A", "info": null, "items": []},
             {"key": "nesA", "title": "A", "info": null, "items": []}])",
         Platform::NES, "nesA: key repeated"},
    };
    for (const Case& c : cases) {
        const auto loaded = loadSheetData(c.json, c.platform);
        ASSERT_FALSE(loaded) << "accepted: " << c.json;
        // Only a fragment of the message is compared, so the wording around it may vary.
        EXPECT_NE(loaded.error().message.find(c.message), std::string::npos) << loaded.error().message;
    }
}

}  // namespace
