// Each export format read back by a reader that follows that emulator's own
// loader: what it would list as cheats, and the patches they make.
#include "sheets/cheat_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "cheat_fixtures.h"
#include "genie/genie.h"

namespace {

using namespace quorvantis;
using sheets::CheatFormat;
using sheets::CodeEntry;
using sheets::SheetData;
using sheets::testing::clashingNesSheet;
using sheets::testing::clashingSnesSheet;
using sheets::testing::entry;

// A cheat as an emulator lists it: its name, whether it is on, and the codes
// (or patches, as "aaaa:vv[:cc]") it holds.
struct Listed {
    std::string name;
    // The readers build their own Listed values and set this field themselves; Snes9x starts each
    // cheat off until an "enable" child appears.
    bool enabled = true;
    std::vector<std::string> codes;
    // The defaulted comparison checks name, state and codes in order. EXPECT_EQ on vectors of
    // Listed therefore also checks the order of cheats and of codes.
    bool operator==(const Listed&) const = default;
};

// Lets gtest print a Listed in failure messages, such as the one for a cheat found enabled.
std::ostream& operator<<(std::ostream& os, const Listed& l) {
    os << '{' << l.name << (l.enabled ? ", on" : ", off");
    for (const auto& c : l.codes) os << ", " << c;
    return os << '}';
}

// getline drops only a final empty piece, so "a+b+" gives {"a", "b"}, "a++b" gives {"a", "", "b"},
// and an empty text gives no parts.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// RetroArch's configuration reader: per line a comment from '#' unless it
// stands inside a quoted value, "key = value", a quoted value up to the next
// double quote, otherwise up to the first blank; the first line of a key wins.
std::vector<Listed> readRetroArch(const std::string& text) {
    std::map<std::string, std::string> values;
    for (std::string line : split(text, '\n')) {
        // A '#' at the start makes the whole line a comment. Elsewhere only the first '#' and the
        // first pair of double quotes are looked at.
        const auto hash = line.find('#');
        if (hash == 0) continue;
        if (hash != std::string::npos) {
            const auto open = line.find('"');
            const auto close = open == std::string::npos ? open : line.find('"', open + 1);
            // The line is kept whole only when that '#' falls between the quotes. For example, a
            // quoted `"on # x"` value survives, while `a = b # c` is cut to `a = b `.
            if (!(open < hash && close != std::string::npos && close > hash)) line.resize(hash);
        }
        const auto equals = line.find('=');
        // Lines without '=' are ignored.
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        std::size_t at = equals + 1;
        while (at < line.size() && line[at] == ' ') ++at;
        std::string value;
        if (at < line.size() && line[at] == '"') {
            const auto close = line.find('"', at + 1);
            // A quoted value ends at the next double quote, so an inner double quote would cut the
            // name. The expected RetroArch names accordingly show 'hard' in single quotes where
            // the sheet has double quotes.
            value = line.substr(at + 1, close == std::string::npos ? std::string::npos : close - at - 1);
        } else {
            std::size_t end = at;
            while (end < line.size() && std::isgraph(static_cast<unsigned char>(line[end]))) ++end;
            value = line.substr(at, end - at);
        }
        // emplace leaves an existing key untouched, which is how the first line of a key wins.
        values.emplace(key, value);
    }
    std::vector<Listed> cheats;
    // A missing key makes map::at throw, and a non-numeric count makes stoi throw. Either way the
    // test fails with an exception instead of a comparison.
    const int count = std::stoi(values.at("cheats"));
    for (int i = 0; i < count; ++i) {
        const std::string n = "cheat" + std::to_string(i);
        // Cheats are numbered from 0. A cheat is on only for the exact text "true", and its codes
        // are split on '+'.
        Listed cheat{values.at(n + "_desc"), values.at(n + "_enable") == "true", split(values.at(n + "_code"), '+')};
        cheats.push_back(cheat);
    }
    return cheats;
}

// FCEUX's loader: "S" a ROM patch, "C" a compare byte, ":" off; address and
// bytes by scanf, the name from a fixed offset, copied with its line end into
// a buffer of 128 bytes (which the test requires it to fit).
std::vector<Listed> readFceux(const std::string& text) {
    std::vector<Listed> cheats;
    for (const std::string& raw : split(text, '\n')) {
        // The line end is added back because the loader copies the name together with it. The
        // pop_back below removes it again.
        const std::string line = raw + "\n";
        const char* p = line.c_str();
        // Every line has to be a ROM patch; a line without 'S' is still parsed so that its other
        // fields get compared.
        EXPECT_EQ(*p, 'S') << line << "is not a ROM patch";
        if (*p == 'S') ++p;
        // The prefixes are read in a fixed order: 'S', then 'C' for a compare byte, then ':' for a
        // cheat that is off.
        const bool compare = *p == 'C';
        if (compare) ++p;
        const bool enabled = *p != ':';
        if (!enabled) ++p;
        unsigned address = 0, value = 0, cmp = 0;
        const char* name = nullptr;
        if (compare) {
            // "aaaa:vv:cc" takes 10 characters, so the name starts at offset 11, past one more
            // separator; without a compare byte it starts at 4+1+2+1 = 8. The offsets assume
            // single colons, although %*[:] would accept several. Lines that do not scan fully are
            // skipped.
            if (std::sscanf(p, "%04x%*[:]%02x%*[:]%02x", &address, &value, &cmp) != 3) continue;
            name = p + 11;
        } else {
            if (std::sscanf(p, "%04x%*[:]%02x", &address, &value) != 2) continue;
            name = p + 8;
        }
        // The length counts the "\n" added above, plus the terminator. With room left for CR LF as
        // well, the name text is limited to 125 characters.
        EXPECT_LE(std::strlen(name) + 1, 128u) << "a name that overflows the loader's buffer: " << name;
        EXPECT_LE(std::strlen(name) + 2, 128u) << "no room for a CR LF line end either: " << name;
        char patch[16];
        // Addresses and values are printed in uppercase hex to match the expected patch text.
        std::snprintf(patch, sizeof patch, compare ? "%04X:%02X:%02X" : "%04X:%02X", address, value, cmp);
        std::string n(name);
        n.pop_back();  // the line end
        cheats.push_back(Listed{n, enabled, {patch}});
    }
    return cheats;
}

// Snes9x's BML reader: "//" starts a comment anywhere, lines left empty are
// skipped, indentation gives depth; a "name: data" node's data is trimmed;
// a cheat is on when it has an "enable" child, and one with the name and the
// codes of an earlier cheat is left out.
std::vector<Listed> readSnes9x(const std::string& text) {
    std::vector<Listed> cheats;
    for (std::string line : split(text, '\n')) {
        // "//" cuts the line even inside a name, so a name can never hold it. The Snes9x test
        // therefore expects the sheet's "2//3" back as "2/3".
        if (const auto comment = line.find("//"); comment != std::string::npos) line.resize(comment);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        // Only whether the depth is zero matters; deeper nodes are treated as children of the
        // latest cheat.
        const auto depth = line.find_first_not_of(" \t");
        std::string rest = line.substr(depth);
        std::size_t nameEnd = 0;
        // A node name runs over letters, digits and '-'. Data follows only when a ':' comes right
        // after the name.
        while (nameEnd < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[nameEnd])) || rest[nameEnd] == '-'))
            ++nameEnd;
        const std::string node = rest.substr(0, nameEnd);
        std::string data;
        if (nameEnd < rest.size() && rest[nameEnd] == ':') {
            data = rest.substr(nameEnd + 1);
            // The data's leading blanks are trimmed here; its trailing blanks were already removed
            // with the line's.
            data.erase(0, data.find_first_not_of(" \t"));
        }
        // Every top-level node has to be "cheat". Each one starts a cheat that is off until an
        // "enable" child appears, and children that come before any cheat are ignored.
        if (depth == 0) {
            EXPECT_EQ(node, "cheat");
            cheats.push_back(Listed{"", false, {}});
        } else if (!cheats.empty() && node == "name") {
            cheats.back().name = data;
        } else if (!cheats.empty() && node == "code") {
            cheats.back().codes = split(data, '+');
        } else if (!cheats.empty() && node == "enable") {
            cheats.back().enabled = true;
        }
    }
    // A cheat is dropped when an earlier kept cheat has the same name and codes, whatever its
    // enable state, so the first one wins.
    std::vector<Listed> kept;
    for (const Listed& cheat : cheats) {
        const auto same = [&](const Listed& k) { return k.name == cheat.name && k.codes == cheat.codes; };
        if (std::none_of(kept.begin(), kept.end(), same)) kept.push_back(cheat);
    }
    return kept;
}

// Mesen's cheat list: {"Cheats": [...]} with the property names as declared,
// the type by name, codes one a line with blanks trimmed and empty lines left out.
std::vector<Listed> readMesen(const std::string& text, const char* type) {
    std::vector<Listed> cheats;
    // parse throws on malformed JSON, at throws on a missing property, and get throws on a wrong
    // type. All three fail the test.
    const nlohmann::json root = nlohmann::json::parse(text);
    for (const nlohmann::json& cheat : root.at("Cheats")) {
        EXPECT_EQ(cheat.at("Type").get<std::string>(), type);
        Listed listed{cheat.at("Description").get<std::string>(), cheat.at("Enabled").get<bool>(), {}};
        for (std::string code : split(cheat.at("Codes").get<std::string>(), '\n')) {
            // Each line is trimmed of blanks and CR, and lines left empty are not counted as
            // codes.
            code.erase(0, code.find_first_not_of(" \t\r"));
            code.erase(code.find_last_not_of(" \t\r") + 1);
            if (!code.empty()) listed.codes.push_back(code);
        }
        cheats.push_back(listed);
    }
    return cheats;
}

// With the "Stage 2: " prefix and a " (code n of 2)" suffix, this description is longer than the
// name FCEUX keeps, so the FCEUX test sees it cut.
const std::string kLong =
    "Start with 99 lives, 99 continues and every weapon, and keep them when the game is over; this description "
    "runs on well past what FCEUX keeps";

// The heading's text becomes a prefix on the names of the entries after it, and the note yields no
// cheat. The second description mixes double quotes, '#' and "//" to probe each reader's quoting
// and comment rules. The third entry has two alternative sets, and "YELZUGAA" is expected back in
// its canonical form "YEUZUGAA".
SheetData nesSheet() {
    SheetData sheet;
    sheet.key = "nesFixture";
    sheet.title = "Fixture";
    sheet.items = {
        entry({"SXIOPO"}, "Infinite lives"),
        sheets::Heading{"Stage 2:"},
        entry({"SLXPLOVS", "YEUZUGAA", "AAAAAA"}, "Start on \"hard\" # with 2//3 energy"),
        sheets::Note{"If a code does not work, try the other one"},
        entry({"SXSOPO"}, "Jump higher", {{"YELZUGAA", "SXIOPO"}, {"AAEAAAAA"}}),
        entry({"PASIOALE", "SXIOPO"}, kLong),
    };
    return sheet;
}

// These codes are expected back uppercased ("dd32-6dad") and with the dash inserted ("C2226DAD"
// becomes "C222-6DAD"). The single alternative is named "(alternative)" with no number.
SheetData snesSheet() {
    SheetData sheet;
    sheet.key = "snsFixture";
    sheet.title = "Fixture";
    sheet.items = {
        entry({"dd32-6dad"}, "Infinite energy"),
        entry({"C222-D4DD", "C264-64D7"}, "Start on \"hard\" # 2//3"),
        entry({"DD32-6DAD"}, "Mega jump", {{"C2226DAD"}}),
    };
    return sheet;
}

// The emulators' formats, which hold every cheat with its name and state; the
// flash carts' and MiSTer's are read back in device_formats_test.cpp.
std::vector<CheatFormat> emulatorFormats(Platform platform) {
    std::vector<CheatFormat> formats;
    for (CheatFormat format : sheets::formatsFor(platform))
        if (format <= CheatFormat::Mesen) formats.push_back(format);
    return formats;
}

// On an export error this records a failure and returns an empty text. The reader that follows
// then fails too: readRetroArch, for example, throws at the missing "cheats" key.
std::string exported(const SheetData& sheet, Platform platform, CheatFormat format) {
    const auto result = sheets::exportCheats(sheet, platform, format);
    EXPECT_TRUE(result) << result.error().message;
    return result ? result->bytes : std::string();
}

// With nothing chosen every cheat is off, and each alternative set becomes its own cheat named
// after the entry.
TEST(CheatFormats, RetroArchAndMesenListEveryCodeSetCanonicalAndOff) {
    const std::string hard = "Stage 2: Start on 'hard' # with 2//3 energy";
    const std::vector<Listed> nes = {
        {"Infinite lives", false, {"SXIOPO"}},
        {hard, false, {"SLXPLOVS", "YEUZUGAA", "AAAAAA"}},
        {"Stage 2: Jump higher", false, {"SXIOPO"}},
        {"Stage 2: Jump higher (alternative 1)", false, {"YEUZUGAA", "SXIOPO"}},
        {"Stage 2: Jump higher (alternative 2)", false, {"AAEAAAAA"}},
        {"Stage 2: " + kLong, false, {"PASIOALE", "SXIOPO"}},
    };
    EXPECT_EQ(readRetroArch(exported(nesSheet(), Platform::NES, CheatFormat::RetroArch)), nes);
    std::vector<Listed> nesMesen = nes;
    // The two formats differ only in the name with quotes: Mesen keeps the double quotes that
    // RetroArch shows as single ones.
    nesMesen[1].name = "Stage 2: Start on \"hard\" # with 2//3 energy";
    EXPECT_EQ(readMesen(exported(nesSheet(), Platform::NES, CheatFormat::Mesen), "NesGameGenie"), nesMesen);

    const std::vector<Listed> snes = {
        {"Infinite energy", false, {"DD32-6DAD"}},
        {"Start on 'hard' # 2//3", false, {"C222-D4DD", "C264-64D7"}},
        {"Mega jump", false, {"DD32-6DAD"}},
        {"Mega jump (alternative)", false, {"C222-6DAD"}},
    };
    EXPECT_EQ(readRetroArch(exported(snesSheet(), Platform::SNES, CheatFormat::RetroArch)), snes);
    std::vector<Listed> snesMesen = snes;
    snesMesen[1].name = "Start on \"hard\" # 2//3";
    EXPECT_EQ(readMesen(exported(snesSheet(), Platform::SNES, CheatFormat::Mesen), "SnesGameGenie"), snesMesen);
}

// Every code part gets its own line, and " (code k of n)" is added when a set holds more than one
// code. Six-letter codes show no compare byte: AAAAAA is pinned to 8000:00 and AAEAAAAA to
// 8000:00:00.
TEST(CheatFormats, FceuxHasOneRomPatchLineForEachCodePart) {
    const std::string text = exported(nesSheet(), Platform::NES, CheatFormat::Fceux);
    const std::vector<Listed> cheats = readFceux(text);
    const std::string hard = "Stage 2: Start on \"hard\" # with 2//3 energy";
    // 125 is the longest name text readFceux accepts, and 14 is the length of " (code 1 of 2)".
    // The blanks left at the cut are expected to be trimmed.
    std::string cut = ("Stage 2: " + kLong).substr(0, 125 - 14);
    while (cut.back() == ' ') cut.pop_back();
    const std::vector<Listed> expected = {
        {"Infinite lives", false, {"91D9:AD"}},
        {hard + " (code 1 of 3)", false, {"9123:BD:DE"}},
        {hard + " (code 2 of 3)", false, {"ACB3:07:00"}},
        {hard + " (code 3 of 3)", false, {"8000:00"}},
        {"Stage 2: Jump higher", false, {"91D9:AD"}},
        {"Stage 2: Jump higher (alternative 1) (code 1 of 2)", false, {"ACB3:07:00"}},
        {"Stage 2: Jump higher (alternative 1) (code 2 of 2)", false, {"91D9:AD"}},
        {"Stage 2: Jump higher (alternative 2)", false, {"8000:00:00"}},
        {cut + " (code 1 of 2)", false, {"D851:09:03"}},
        {cut + " (code 2 of 2)", false, {"91D9:AD"}},
    };
    EXPECT_EQ(cheats, expected);
    // Makes sure the cut lands near the limit rather than far below it.
    EXPECT_GE(cut.size() + 14, 120u);
}

TEST(CheatFormats, Snes9xCheatFile) {
    const std::vector<Listed> expected = {
        {"Infinite energy", false, {"DD32-6DAD"}},
        {"Start on \"hard\" # 2/3", false, {"C222-D4DD", "C264-64D7"}},
        {"Mega jump", false, {"DD32-6DAD"}},
        {"Mega jump (alternative)", false, {"C222-6DAD"}},
    };
    // Snes9x keeps the double quotes, but "2//3" comes back as "2/3".
    EXPECT_EQ(readSnes9x(exported(snesSheet(), Platform::SNES, CheatFormat::Snes9x)), expected);
}

// A format that does not fit the console is refused with a message naming both.
TEST(CheatFormats, FormatsThatDoNotFitTheConsoleAndBadCodesAreErrors) {
    const auto fceux = sheets::exportCheats(snesSheet(), Platform::SNES, CheatFormat::Fceux);
    ASSERT_FALSE(fceux);
    EXPECT_EQ(fceux.error().message, "FCEUX cheat files hold NES codes only; this is a SNES sheet");
    const auto snes9x = sheets::exportCheats(nesSheet(), Platform::NES, CheatFormat::Snes9x);
    ASSERT_FALSE(snes9x);
    EXPECT_EQ(snes9x.error().message, "Snes9x cheat files hold SNES codes only; this is a NES sheet");

    SheetData bad = nesSheet();
    // items[2] is the sheet's second code entry, and the error reports it as entry 2. Replacing
    // its second code with seven letters fails the whole export.
    std::get<CodeEntry>(bad.items[2]).codes[1] = "YEUZUGA";
    const auto broken = sheets::exportCheats(bad, Platform::NES, CheatFormat::RetroArch);
    ASSERT_FALSE(broken);
    EXPECT_EQ(broken.error().message, "nesFixture: entry 2: YEUZUGA: 6 or 8 letters expected, got 7");

    // A sheet whose items hold only a note has nothing to export and is refused.
    SheetData empty = nesSheet();
    empty.items = {sheets::Note{"No codes are known for this game"}};
    const auto none = sheets::exportCheats(empty, Platform::NES, CheatFormat::Mesen);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().message, "nesFixture: the sheet has no codes");

    // Cheats made elsewhere (the Play dialog's, the user's own codes).
    const auto snesCodes = *sheets::ownCheats(std::vector<std::string>{"DD32-6DAD"}, Platform::SNES);
    const struct {
        std::vector<sheets::Cheat> cheats;
        std::string error;
    } cases[] = {
        {{}, "there are no codes to write"},
        {snesCodes, "own1: DD32-6DAD is a code of the other console"},
    };
    // Every NES format, device formats included, has to refuse both an empty list and a SNES code,
    // with the same message each time.
    for (const auto& c : cases) {
        for (CheatFormat format : sheets::formatsFor(Platform::NES)) {
            const auto written = sheets::writeCheats(c.cheats, Platform::NES, format);
            ASSERT_FALSE(written);
            EXPECT_EQ(written.error().message, c.error);
        }
    }
}

// Mesen's file byte for byte, as Mesen writes its own: two spaces a level, the
// properties in its order, UTF-8 as it is, the codes canonical and one a line.
TEST(CheatFormats, MesenFileAsMesenWritesIt) {
    SheetData sheet;
    sheet.key = "nesMesen";
    // The lowercase code is expected back uppercased. The first description checks that quotes and
    // backslashes are escaped, while '/' and the non-ASCII degree sign are written as they are.
    sheet.items = {entry({"SXIOPO", "pasioale"}, "Jump \"high\" \\ 180° / spin"), entry({"SXSOPO"}, "Infinite lives")};
    // Choosing id "2" enables only the second entry.
    const auto text = sheets::exportCheats(sheet, Platform::NES, CheatFormat::Mesen, std::vector<std::string>{"2"});
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(text->bytes, R"({
  "Cheats": [
    {
      "Description": "Jump \"high\" \\ 180° / spin",
      "Type": "NesGameGenie",
      "Enabled": false,
      "Codes": "SXIOPO\nPASIOALE"
    },
    {
      "Description": "Infinite lives",
      "Type": "NesGameGenie",
      "Enabled": true,
      "Codes": "SXIOPO"
    }
  ]
}
)");
}

// Both consoles list RetroArch first and MiSTer last. Every format name has to round-trip through
// formatNamed, every format has a label, and only MiSTer is binary.
TEST(CheatFormats, FormatNamesAndTheFormatsOfEachConsole) {
    EXPECT_EQ(sheets::formatsFor(Platform::NES),
              (std::vector<CheatFormat>{CheatFormat::RetroArch, CheatFormat::Fceux, CheatFormat::Mesen,
                                        CheatFormat::EverDriveN8, CheatFormat::Mister}));
    EXPECT_EQ(sheets::formatsFor(Platform::SNES),
              (std::vector<CheatFormat>{CheatFormat::RetroArch, CheatFormat::Snes9x, CheatFormat::Mesen,
                                        CheatFormat::Fxpak, CheatFormat::EverDriveSnes, CheatFormat::Mister}));
    for (CheatFormat format : {CheatFormat::RetroArch, CheatFormat::Fceux, CheatFormat::Snes9x, CheatFormat::Mesen,
                               CheatFormat::Fxpak, CheatFormat::EverDriveN8, CheatFormat::EverDriveSnes,
                               CheatFormat::Mister}) {
        EXPECT_EQ(sheets::formatNamed(sheets::formatName(format)), format);
        EXPECT_FALSE(sheets::formatLabel(format).empty());
        EXPECT_EQ(sheets::isBinary(format), format == CheatFormat::Mister);
    }
    EXPECT_EQ(sheets::fileExtension(CheatFormat::Mesen), "json");
    EXPECT_EQ(sheets::fileExtension(CheatFormat::Snes9x), "cht");
    EXPECT_EQ(sheets::fileExtension(CheatFormat::Fxpak), "yml");
    EXPECT_EQ(sheets::fileExtension(CheatFormat::EverDriveN8), "txt");
    EXPECT_EQ(sheets::fileExtension(CheatFormat::Mister), "zip");
    EXPECT_EQ(sheets::formatNamed("everdrive-snes"), CheatFormat::EverDriveSnes);
    // An unknown format name gives an empty result.
    EXPECT_FALSE(sheets::formatNamed("zsnes"));
}

// The default case records a failure and falls through to return an empty list.
std::vector<Listed> readBack(const std::string& text, Platform platform, CheatFormat format) {
    switch (format) {
        case CheatFormat::RetroArch:
            return readRetroArch(text);
        case CheatFormat::Fceux:
            return readFceux(text);
        case CheatFormat::Snes9x:
            return readSnes9x(text);
        case CheatFormat::Mesen:
            return readMesen(text, platform == Platform::NES ? "NesGameGenie" : "SnesGameGenie");
        default:
            ADD_FAILURE() << "no reader for " << sheets::formatName(format);
    }
    return {};
}

// FCEUX lists a patch a line: the cheats as patches, in that form.
std::vector<Listed> asFceux(const std::vector<Listed>& cheats) {
    std::vector<Listed> lines;
    for (const Listed& cheat : cheats) {
        for (std::size_t k = 0; k < cheat.codes.size(); ++k) {
            // value() throws if a code does not decode, so the expected cheats must hold valid NES
            // codes.
            const genie::Patch p = genie::decode(cheat.codes[k], genie::Console::NES).value().patch;
            char text[16];
            std::snprintf(text, sizeof text, p.compare ? "%04X:%02X:%02X" : "%04X:%02X",
                          static_cast<unsigned>(p.address), p.value, p.compare.value_or(0));
            // For example, a cheat with codes {"EOTSSI", "SXIOPO"} becomes two lines, named with "
            // (code 1 of 2)" and " (code 2 of 2)".
            const std::string suffix = cheat.codes.size() > 1 ? " (code " + std::to_string(k + 1) + " of " +
                                                                    std::to_string(cheat.codes.size()) + ")"
                                                              : "";
            lines.push_back({cheat.name + suffix, cheat.enabled, {text}});
        }
    }
    return lines;
}

// Codes in one set that patch the same byte are split into one cheat per clashing code. Each such
// cheat keeps the set's other codes in set order and is named "(one of n: code)". The SNES set's
// first and fourth codes clash, giving {1st, 2nd, 3rd} and {2nd, 3rd, 4th}. SXSOPO is expected
// back as SXIOPO.
TEST(CheatFormats, CodesForOneByteSplitIntoOneCheatPerValueInEveryFormat) {
    const std::vector<Listed> nes = {
        {"Infinite lives", false, {"SXIOPO"}},
        {"Have A Frontal Assault (one of 3: EOTSSI)", false, {"EOTSSI", "SXIOPO"}},
        {"Have A Frontal Assault (one of 3: ESTSSI)", false, {"ESTSSI", "SXIOPO"}},
        {"Have A Frontal Assault (one of 3: AOTSSI)", false, {"AOTSSI", "SXIOPO"}},
        {"Jump higher", false, {"SXIOPO"}},
        {"Jump higher (alternative) (one of 2: EOTSSI)", false, {"EOTSSI"}},
        {"Jump higher (alternative) (one of 2: AOTSSI)", false, {"AOTSSI"}},
    };
    const std::vector<Listed> snes = {
        {"10 Bananas Needed For An Extra Life (one of 2: DBC1-3D6D)", false, {"DBC1-3D6D", "DCC1-34AD", "DBC9-340D"}},
        {"10 Bananas Needed For An Extra Life (one of 2: DCC1-3D6D)", false, {"DCC1-34AD", "DBC9-340D", "DCC1-3D6D"}},
        {"Infinite energy", false, {"DD32-6DAD"}},
    };
    for (const auto& [sheet, platform, expected] :
         {std::tuple{clashingNesSheet(), Platform::NES, nes}, std::tuple{clashingSnesSheet(), Platform::SNES, snes}}) {
        for (CheatFormat format : emulatorFormats(platform)) {
            SCOPED_TRACE(std::string(sheets::formatName(format)) + " " + sheet.key);
            const auto listed = readBack(exported(sheet, platform, format), platform, format);
            // FCEUX lists patches, so the expected cheats are converted into its one-line-per-code
            // form.
            EXPECT_EQ(listed, format == CheatFormat::Fceux ? asFceux(expected) : expected);
        }
    }
}

// The chosen cheats are on in every format; the ids as typed: "10a" is "10",
// letters in any case.
TEST(CheatFormats, ChosenCheatsAreEnabledInEveryFormat) {
    // The fixture numbers its entries 8 to 10. "9.2" picks the second split cheat of entry 9
    // (ESTSSI), and "10A" picks entry 10's main set.
    const std::vector<std::string> chosen = {"8", "9.2", "10A"};
    for (CheatFormat format : emulatorFormats(Platform::NES)) {
        SCOPED_TRACE(std::string(sheets::formatName(format)));
        const auto result = sheets::exportCheats(clashingNesSheet(), Platform::NES, format, chosen);
        ASSERT_TRUE(result) << result.error().message;
        std::vector<Listed> expected = {
            {"Infinite lives", true, {"SXIOPO"}},
            {"Have A Frontal Assault (one of 3: EOTSSI)", false, {"EOTSSI", "SXIOPO"}},
            {"Have A Frontal Assault (one of 3: ESTSSI)", true, {"ESTSSI", "SXIOPO"}},
            {"Have A Frontal Assault (one of 3: AOTSSI)", false, {"AOTSSI", "SXIOPO"}},
            {"Jump higher", true, {"SXIOPO"}},
            {"Jump higher (alternative) (one of 2: EOTSSI)", false, {"EOTSSI"}},
            {"Jump higher (alternative) (one of 2: AOTSSI)", false, {"AOTSSI"}},
        };
        const auto listed = readBack(result->bytes, Platform::NES, format);
        EXPECT_EQ(listed, format == CheatFormat::Fceux ? asFceux(expected) : expected);
    }
    // clashingSnesSheet sets no numbers, yet "1.2" and "2" pick its second split cheat and its
    // second entry.
    const auto snes = sheets::exportCheats(clashingSnesSheet(), Platform::SNES, CheatFormat::Snes9x,
                                           std::vector<std::string>{"1.2", "2"});
    ASSERT_TRUE(snes) << snes.error().message;
    const auto listed = readSnes9x(snes->bytes);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ((std::vector<bool>{listed[0].enabled, listed[1].enabled, listed[2].enabled}),
              (std::vector<bool>{false, true, true}));
}

}  // namespace

namespace {

// Every sheet of the catalogue in every format that fits its console: the
// emulator's reader lists one disabled cheat for each code set, holding the
// set's codes in canonical form (FCEUX: one patch for each code); a set whose
// codes patch one byte with different values (the sheets have one such byte
// a set at most) is listed once for each of those codes, with the set's
// other codes.
TEST(CheatFormats, EveryCompiledSheetReadsBackInEveryFittingFormat) {
    // Counts checked at the end, so the walk cannot silently skip sheets, alternatives or split
    // sets.
    std::size_t sheetsSeen = 0, alternativesSeen = 0, splitSets = 0;
    for (const sheets::Sheet& sheet : sheets::compiledSheets()) {
        SCOPED_TRACE(std::string(sheet.entry->key));
        const Platform platform = sheet.entry->platform;
        const auto console = platform == Platform::NES ? genie::Console::NES : genie::Console::SNES;
        std::vector<std::vector<std::string>> sets;  // canonical codes, a clashing set split
        std::vector<std::string> patches;  // FCEUX's view: one patch a code
        // Formats a patch exactly as readFceux prints it, so the two lists compare as text.
        const auto patchOf = [&](const std::string& code) {
            const genie::Patch p = genie::decode(code, console).value().patch;
            char text[16];
            std::snprintf(text, sizeof text, p.compare ? "%04X:%02X:%02X" : "%04X:%02X",
                          static_cast<unsigned>(p.address), p.value, p.compare.value_or(0));
            return std::string(text);
        };
        for (const auto& item : sheet.data.items) {
            const auto* e = std::get_if<CodeEntry>(&item);
            if (!e) continue;
            alternativesSeen += e->alternatives.size();
            std::vector<const sheets::CodeSet*> all{&e->codes};
            for (const auto& alternative : e->alternatives) all.push_back(&alternative);
            for (const auto* set : all) {
                std::vector<std::string> canonical;
                for (const auto& code : *set) {
                    const auto decoded = genie::decode(code, console);
                    ASSERT_TRUE(decoded) << code;
                    canonical.push_back(decoded->canonical);
                }
                std::vector<bool> clashing(set->size(), false);
                std::set<std::uint32_t> addresses;
                // clashes yields index pairs of codes in the set that patch one byte with
                // different values. Both codes of each pair are marked.
                for (const auto& [i, j] : genie::clashes(*set, console)) {
                    clashing[i] = clashing[j] = true;
                    addresses.insert(genie::decode((*set)[i], console).value().patch.address);
                }
                // The splitting below assumes a single clashing byte per set.
                ASSERT_LE(addresses.size(), 1u) << "a set with two clashing bytes";
                // A set with no clash becomes one cheat holding all of its codes.
                if (addresses.empty()) {
                    for (const auto& code : canonical) patches.push_back(patchOf(code));
                    sets.push_back(canonical);
                    continue;
                }
                ++splitSets;
                // Each clashing code yields one cheat: that code plus every non-clashing code, in
                // set order. For example, {A,B,C,D} with A and D clashing gives {A,B,C} and
                // {B,C,D}.
                for (std::size_t choice = 0; choice < set->size(); ++choice) {
                    if (!clashing[choice]) continue;
                    std::vector<std::string> cheat;
                    for (std::size_t k = 0; k < set->size(); ++k)
                        if (!clashing[k] || k == choice) cheat.push_back(canonical[k]);
                    for (const auto& code : cheat) patches.push_back(patchOf(code));
                    sets.push_back(cheat);
                }
            }
        }
        const auto list = sheets::cheatsOf(sheet.data, platform);
        ASSERT_TRUE(list) << list.error().message;
        std::set<std::string> ids;
        // Cheat ids have to be unique within a sheet, since chosen ids select cheats by them.
        for (const auto& cheat : *list) EXPECT_TRUE(ids.insert(cheat.id).second) << "id twice: " << cheat.id;
        for (CheatFormat format : emulatorFormats(platform)) {
            SCOPED_TRACE(std::string(sheets::formatName(format)));
            // A sheet without code sets has to fail in every format with the no-codes message.
            if (sets.empty()) {  // a sheet whose list holds only a note
                const auto none = sheets::exportCheats(sheet.data, platform, format);
                ASSERT_FALSE(none);
                EXPECT_EQ(none.error().message, sheet.data.key + ": the sheet has no codes");
                continue;
            }
            const std::string text = exported(sheet.data, platform, format);
            std::vector<Listed> listed;
            switch (format) {
                case CheatFormat::RetroArch:
                    listed = readRetroArch(text);
                    break;
                case CheatFormat::Fceux:
                    listed = readFceux(text);
                    break;
                case CheatFormat::Snes9x:
                    listed = readSnes9x(text);
                    break;
                case CheatFormat::Mesen:
                    listed = readMesen(text, platform == Platform::NES ? "NesGameGenie" : "SnesGameGenie");
                    break;
                default:
                    ADD_FAILURE() << "no reader for " << sheets::formatName(format);
            }
            std::vector<std::vector<std::string>> codes;
            for (const Listed& cheat : listed) {
                EXPECT_FALSE(cheat.enabled) << cheat;
                EXPECT_FALSE(cheat.name.empty());
                codes.push_back(cheat.codes);
            }
            // FCEUX's names carry "(code k of n)" suffixes, so only the flattened patch sequence
            // is compared here.
            if (format == CheatFormat::Fceux) {
                std::vector<std::string> flat;
                for (const auto& c : codes) flat.insert(flat.end(), c.begin(), c.end());
                EXPECT_EQ(flat, patches);
            } else {
                EXPECT_EQ(codes, sets);
            }
        }
        ++sheetsSeen;
    }
    // Pinned counts of the catalogue: the number of sheets, a floor on alternatives, and the
    // number of sets split for a clash.
    EXPECT_EQ(sheetsSeen, 780u);
    EXPECT_GT(alternativesSeen, 30u);
    EXPECT_EQ(splitSets, 9u);  // as decode --all counts the entries with clashing codes
}

}  // namespace
