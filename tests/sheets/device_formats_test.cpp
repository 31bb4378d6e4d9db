// The flash carts' and MiSTer's cheat files read back by readers that follow
// each device's own loader, field by field, and the limits of each device
// told in the notes, never cut silently.
#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "cheat_fixtures.h"
#include "genie/genie.h"
#include "sheets/cheat_formats.h"

namespace {

using namespace quorvantis;
using sheets::Cheat;
using sheets::CheatFormat;
using sheets::ExportedCheats;
using sheets::testing::entry;

struct Listed {
    std::string name;
    bool enabled = false;
    std::vector<std::string> codes;
    bool operator==(const Listed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Listed& l) {
    os << '{' << l.name << (l.enabled ? ", on" : ", off");
    for (const auto& c : l.codes) os << ", " << c;
    return os << '}';
}

std::vector<std::string> lines(const std::string& text, const std::string& end) {
    std::vector<std::string> out;
    std::size_t at = 0;
    for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size())
        out.push_back(text.substr(at, next - at));
    EXPECT_EQ(at, text.size()) << "the last line has no line end";
    return out;
}

std::size_t indentOf(const std::string& line) { return line.find_first_not_of(' '); }

// The FXPAK Pro's reader: lines of at most 255 bytes; "---" first; an item
// per "- " in column 0 with the keys Name, Enabled and Code; a value runs to
// the line's end, a quoted one to the next double quote; Enabled true, yes,
// on or y; Code's list lines "- " indented as far as the key, with nothing
// after "Code:"; 40 codes a cheat.
std::vector<Listed> readFxpak(const std::string& text) {
    std::vector<Listed> cheats;
    const std::vector<std::string> all = lines(text, "\n");
    EXPECT_FALSE(all.empty());
    if (all.empty()) return cheats;
    EXPECT_EQ(all[0], "---");
    std::size_t codeIndent = std::string::npos;
    std::vector<bool> seen;  // Name, Enabled, Code of the last item
    for (std::size_t i = 1; i < all.size(); ++i) {
        const std::string& line = all[i];
        EXPECT_LE(line.size() + 1, 255u) << "a line the reader's buffer splits: " << line;
        std::string rest = line;
        std::size_t indent = indentOf(line);
        if (line.starts_with("- ")) {
            if (!cheats.empty()) {
                EXPECT_EQ(seen, std::vector<bool>(3, true)) << "an item without every key";
            }
            cheats.push_back({});
            seen.assign(3, false);
            codeIndent = std::string::npos;
            rest = line.substr(2);
            indent = 2;
        } else if (codeIndent != std::string::npos && indent >= codeIndent && line.substr(indent).starts_with("- ")) {
            std::string value = line.substr(indent + 2);
            EXPECT_TRUE(value.size() >= 2 && value.front() == '"' && value.back() == '"') << line;
            value = value.substr(1, value.size() - 2);
            EXPECT_EQ(value.size(), 9u) << value;
            EXPECT_EQ(value[4], '-') << value;
            if (cheats.back().codes.size() < 40) cheats.back().codes.push_back(value);
            continue;
        } else {
            rest = line.substr(indent);
        }
        if (cheats.empty()) {
            ADD_FAILURE() << "a line before the first item: " << line;
            continue;
        }
        const auto colon = rest.find(':');
        EXPECT_NE(colon, std::string::npos) << line;
        const std::string key = rest.substr(0, colon);
        std::string value = rest.substr(colon + 1);
        if (key == "Code") {
            EXPECT_EQ(value, "") << "something after Code: reads as a code";
            seen[2] = true;
            codeIndent = indent;
            continue;
        }
        value.erase(0, value.find_first_not_of(' '));
        if (key == "Name") {
            EXPECT_EQ(value.front(), '"');
            const auto close = value.find('"', 1);
            EXPECT_EQ(close, value.size() - 1) << "a name the reader ends early: " << value;
            cheats.back().name = value.substr(1, close - 1);
            seen[0] = true;
        } else if (key == "Enabled") {
            EXPECT_TRUE(value == "true" || value == "false") << value;
            cheats.back().enabled = value == "true";
            seen[1] = true;
        } else {
            ADD_FAILURE() << "unknown key " << key;
        }
    }
    if (!cheats.empty()) {
        EXPECT_EQ(seen, std::vector<bool>(3, true));
    }
    return cheats;
}

// The EverDrive N8 PRO's reader (ggParse, ggGetCode): the first 512 bytes;
// a run of 6 or 8 of the Game Genie's upper-case letters and '-' is a slot,
// its flag 9 bytes after the run's start ('0' off, anything else on); 8
// slots. A slot's code is its letters up to the first '-'.
struct Slot {
    std::string code;
    bool on = true;
    bool operator==(const Slot&) const = default;
};

std::vector<Slot> readEverDriveN8(const std::string& file) {
    std::string data = file.substr(0, 512);
    data.resize(512 + 16, '\0');
    const auto valid = [](char c) { return c == '-' || (c >= 'A' && c <= 'Z' && std::strchr("AEGIKLNOPSTUVXYZ", c)); };
    std::vector<Slot> slots;
    std::size_t at = 0, len = 512;
    while (len && slots.size() < 8) {
        while (!valid(data[at])) {
            ++at;
            --len;
            if (len < 6) break;
        }
        std::size_t run = 0;
        while (run < 9 && run < len && valid(data[at + run])) ++run;
        if (run != 6 && run != 8) {
            ++at;
            --len;
            continue;
        }
        Slot slot{data.substr(at, run), data[at + 9] != '0'};
        slot.code = slot.code.substr(0, slot.code.find('-'));
        slots.push_back(slot);
        at += run;
        len -= run;
    }
    return slots;
}

// A zip as MiSTer's main program lists it: every entry a file (stored here,
// its CRC-32 right), named without ".gg", in the program's order; a file of
// 16-byte records: flags, address, compare, new byte, little-endian words.
struct Record {
    std::uint32_t flags, address, compare, value;
    bool operator==(const Record&) const = default;
};

std::uint32_t word(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(k)));
    return value;
}

std::uint32_t half(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes.at(at)) | static_cast<unsigned char>(bytes.at(at + 1)) << 8;
}

std::vector<std::pair<std::string, std::vector<Record>>> readMister(const std::string& zip) {
    std::vector<std::pair<std::string, std::vector<Record>>> cheats;
    const std::size_t end = zip.size() - 22;
    EXPECT_EQ(word(zip, end), 0x06054B50u);
    const std::uint32_t count = half(zip, end + 10);
    std::size_t central = word(zip, end + 16);
    // As the MiSTer's zip library reads it: the central directory says where
    // each entry lies, its method, size and CRC-32.
    for (std::uint32_t n = 0; n < count; ++n) {
        EXPECT_EQ(word(zip, central), 0x02014B50u);
        EXPECT_EQ(half(zip, central + 10), 0u) << "not stored";
        const std::uint32_t crc = word(zip, central + 16);
        const std::size_t size = word(zip, central + 20);
        const std::size_t centralName = half(zip, central + 28), centralExtra = half(zip, central + 30),
                          comment = half(zip, central + 32);
        const std::size_t local = word(zip, central + 42);
        EXPECT_EQ(word(zip, local), 0x04034B50u);
        const std::size_t nameSize = half(zip, local + 26), extra = half(zip, local + 28);
        const std::string name = zip.substr(local + 30, nameSize);
        EXPECT_EQ(name, zip.substr(central + 46, centralName));
        const std::string data = zip.substr(local + 30 + nameSize + extra, size);
        EXPECT_EQ(crc, crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        EXPECT_LT(name.size(), 256u);
        EXPECT_TRUE(name.ends_with(".gg")) << name;
        EXPECT_TRUE(!data.empty() && data.size() % 16 == 0) << name;
        std::vector<Record> records;
        for (std::size_t at = 0; at + 16 <= data.size(); at += 16)
            records.push_back({word(data, at), word(data, at + 4), word(data, at + 8), word(data, at + 12)});
        cheats.emplace_back(name.substr(0, name.size() - 3), records);
        central += 46 + centralName + centralExtra + comment;
    }
    std::stable_sort(cheats.begin(), cheats.end(), [](const auto& a, const auto& b) {
        const std::size_t n = std::min(a.first.size(), b.first.size());
        const int order = strncasecmp(a.first.c_str(), b.first.c_str(), n);
        return order ? order < 0 : a.first.size() < b.first.size();
    });
    return cheats;
}

Cheat cheatOf(std::string id, std::vector<std::string> codes, bool enabled, genie::Console console) {
    Cheat cheat;
    cheat.id = id;
    cheat.name = "Cheat " + id;
    for (const std::string& code : codes) cheat.codes.push_back(genie::decode(code, console).value());
    cheat.enabled = enabled;
    return cheat;
}

// n SNES codes, each a ROM patch at its own address.
std::vector<std::string> snesCodes(int n, std::uint32_t first = 0x008000) {
    std::vector<std::string> codes;
    for (int i = 0; i < n; ++i)
        codes.push_back(genie::encode({genie::Console::SNES, first + static_cast<std::uint32_t>(i), 0xEA, {}}));
    return codes;
}

std::vector<std::string> nesCodes(int n) {
    std::vector<std::string> codes;
    for (int i = 0; i < n; ++i)
        codes.push_back(genie::encode({genie::Console::NES, 0x8000 + static_cast<std::uint32_t>(i), 0xEA, {}}));
    return codes;
}

ExportedCheats written(std::span<const Cheat> cheats, Platform platform, CheatFormat format) {
    const auto result = sheets::writeCheats(cheats, platform, format);
    EXPECT_TRUE(result) << result.error().message;
    return result ? *result : ExportedCheats{};
}

sheets::SheetData snesSheet() {
    sheets::SheetData sheet;
    sheet.key = "snsFixture";
    sheet.items = {
        entry({"dd32-6dad"}, "Infinite energy"),
        entry({"C222-D4DD", "C264-64D7"}, "Start on \"hard\" # 2: 3"),
        entry({"DD32-6DAD"}, "Mega jump", {{"C2226DAD"}}),
    };
    return sheet;
}

TEST(DeviceFormats, FxpakListsEveryCheatAsItsReaderDoes) {
    const auto file = sheets::exportCheats(snesSheet(), Platform::SNES, CheatFormat::Fxpak, std::vector<std::string>{"2"});
    ASSERT_TRUE(file) << file.error().message;
    const std::vector<Listed> expected = {
        {"Infinite energy", false, {"DD32-6DAD"}},
        {"Start on 'hard' # 2: 3", true, {"C222-D4DD", "C264-64D7"}},
        {"Mega jump", false, {"DD32-6DAD"}},
        {"Mega jump (alternative)", false, {"C222-6DAD"}},
    };
    EXPECT_EQ(readFxpak(file->bytes), expected);
    EXPECT_EQ(file->notes, std::vector<std::string>{});

    // A long name is cut to what the reader's line holds.
    Cheat longName = cheatOf("1", {"DD32-6DAD"}, false, genie::Console::SNES);
    longName.name = std::string(300, 'x');
    const auto cut = readFxpak(written(std::vector{longName}, Platform::SNES, CheatFormat::Fxpak).bytes);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].name, std::string(244, 'x'));
}

// Only the first 6 ROM patches of the switched-on cheats are applied: a cheat
// that would go past them is written switched off, and the note names it; a
// later one that fits is kept. A cheat of more than 40 codes loses the rest,
// named too.
TEST(DeviceFormats, FxpakLimitsAreTold) {
    const auto codes = snesCodes(50);
    const std::vector<Cheat> cheats = {
        cheatOf("1", {codes[0], codes[1], codes[2]}, true, genie::Console::SNES),
        cheatOf("2", {codes[3], codes[4]}, true, genie::Console::SNES),
        cheatOf("3", {codes[5], codes[6]}, true, genie::Console::SNES),
        cheatOf("4", {codes[7]}, true, genie::Console::SNES),
        cheatOf("5", std::vector<std::string>(codes.begin() + 8, codes.begin() + 50), false, genie::Console::SNES),
    };
    const ExportedCheats file = written(cheats, Platform::SNES, CheatFormat::Fxpak);
    const auto listed = readFxpak(file.bytes);
    ASSERT_EQ(listed.size(), 5u);
    std::vector<bool> on;
    std::size_t applied = 0;
    for (const Listed& cheat : listed) {
        on.push_back(cheat.enabled);
        if (cheat.enabled) applied += cheat.codes.size();
    }
    EXPECT_EQ(on, (std::vector<bool>{true, true, false, true, false}));
    EXPECT_EQ(applied, 6u);
    EXPECT_EQ(listed[4].codes, std::vector<std::string>(codes.begin() + 8, codes.begin() + 48));
    ASSERT_EQ(file.notes.size(), 2u);
    EXPECT_EQ(file.notes[0], "the FXPAK Pro reads 40 codes a cheat; left out: 5 (" + codes[48] + ", " + codes[49] + ")");
    EXPECT_EQ(file.notes[1],
              "the FXPAK Pro applies only the first 6 ROM patches of the cheats switched on; written switched off: 3 (" +
                  codes[5] + ", " + codes[6] + ")");
}

// The N8 PRO's slots: the code padded to 8, its flag read; no names; the
// switched-on cheats first, then whole cheats while slots last, in sheet
// order; what is left out is named.
TEST(DeviceFormats, EverDriveN8SlotsAndTheCheatsLeftOut) {
    const auto file = sheets::exportCheats(sheets::testing::clashingNesSheet(), Platform::NES, CheatFormat::EverDriveN8,
                                           std::vector<std::string>{"10", "9.2"});
    ASSERT_TRUE(file) << file.error().message;
    const std::vector<Slot> expected = {{"SXIOPO", false}, {"EOTSSI", false}, {"SXIOPO", false}, {"ESTSSI", true},
                                        {"SXIOPO", true},  {"AOTSSI", false}, {"SXIOPO", false}, {"SXIOPO", true}};
    EXPECT_EQ(readEverDriveN8(file->bytes), expected);
    EXPECT_EQ(file->notes, std::vector<std::string>{"the EverDrive N8 PRO holds 8 codes; left out: 10b.1 (EOTSSI), "
                                                    "10b.2 (AOTSSI)"});
    EXPECT_LE(file->bytes.size(), 512u);

    // Switched on, but more than the slots: the ninth is told apart.
    const auto codes = nesCodes(9);
    std::vector<Cheat> many;
    for (int i = 0; i < 9; ++i) many.push_back(cheatOf(std::to_string(i + 1), {codes[static_cast<std::size_t>(i)]}, true, genie::Console::NES));
    const ExportedCheats full = written(many, Platform::NES, CheatFormat::EverDriveN8);
    const auto slots = readEverDriveN8(full.bytes);
    ASSERT_EQ(slots.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(slots[i], (Slot{codes[i], true}));
    EXPECT_EQ(full.notes, std::vector<std::string>{"the EverDrive N8 PRO holds 8 codes; left out although switched on: 9 (" +
                                                   codes[8] + ")"});
}

TEST(DeviceFormats, SuperEverDriveListsACodeALine) {
    const auto file =
        sheets::exportCheats(snesSheet(), Platform::SNES, CheatFormat::EverDriveSnes, std::vector<std::string>{"3b"});
    ASSERT_TRUE(file) << file.error().message;
    std::vector<std::pair<std::string, std::string>> read;
    for (const std::string& line : lines(file->bytes, "\n")) {
        const auto blank = line.find(' ');
        read.emplace_back(line.substr(0, blank), line.substr(blank + 1));
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"DD32-6DAD", "Infinite energy"},
        {"C222-D4DD", "Start on \"hard\" # 2: 3 (1 of 2)"},
        {"C264-64D7", "Start on \"hard\" # 2: 3 (2 of 2)"},
        {"DD32-6DAD", "Mega jump"},
        {"C222-6DAD", "Mega jump (alternative)"},
    };
    EXPECT_EQ(read, expected);
    EXPECT_EQ(file->notes, std::vector<std::string>{
                               "Super EverDrive cheat lists keep no on/off state: switch on 3b in the cart's menu"});
}

// MiSTer: a file a cheat, named after it, of the records the core loads: NES
// codes with their compare byte, SNES codes without; the on/off state, which
// the zip cannot keep, and the codes past a core's 32 are told.
TEST(DeviceFormats, MisterZipOfRecordFiles) {
    const auto nes = sheets::exportCheats(sheets::testing::clashingNesSheet(), Platform::NES, CheatFormat::Mister);
    ASSERT_TRUE(nes) << nes.error().message;
    const auto nesFiles = readMister(nes->bytes);
    std::vector<std::string> names;
    for (const auto& [name, records] : nesFiles) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Have A Frontal Assault (one of 3: AOTSSI)",
                                               "Have A Frontal Assault (one of 3: EOTSSI)",
                                               "Have A Frontal Assault (one of 3: ESTSSI)", "Infinite lives",
                                               "Jump higher", "Jump higher (alternative) (one of 2: AOTSSI)",
                                               "Jump higher (alternative) (one of 2: EOTSSI)"}));
    EXPECT_TRUE(nes->notes.empty());
    ASSERT_EQ(nesFiles.size(), 7u);
    EXPECT_EQ(nesFiles[3].second, (std::vector<Record>{{0, 0x91D9, 0, 0xAD}}));  // SXIOPO
    const std::vector<Cheat> compare = {cheatOf("1", {"PASIOALE", "SXIOPO"}, false, genie::Console::NES)};
    EXPECT_EQ(readMister(written(compare, Platform::NES, CheatFormat::Mister).bytes).at(0).second,
              (std::vector<Record>{{1, 0xD851, 0x03, 0x09}, {0, 0x91D9, 0, 0xAD}}));

    const auto snes = sheets::exportCheats(snesSheet(), Platform::SNES, CheatFormat::Mister, std::vector<std::string>{"1"});
    ASSERT_TRUE(snes) << snes.error().message;
    const auto snesFiles = readMister(snes->bytes);
    ASSERT_EQ(snesFiles.size(), 4u);
    EXPECT_EQ(snesFiles[0].first, "Infinite energy");
    EXPECT_EQ(snesFiles[0].second, (std::vector<Record>{{0, 0x00E2D3, 0, 0x00}}));  // DD32-6DAD
    EXPECT_EQ(snesFiles[3].first, "Start on \"hard\" # 2: 3");
    EXPECT_EQ(snesFiles[3].second.size(), 2u);
    EXPECT_EQ(snes->notes,
              std::vector<std::string>{"MiSTer cheat files keep no on/off state: switch on 1 in the core's Cheats menu"});

    // Names a file system takes, each once; 33 codes switched on: the one a
    // core drops, in the order the cheats are sent, is named.
    const auto codes = snesCodes(33);
    std::vector<Cheat> many = {cheatOf("1", std::vector<std::string>(codes.begin(), codes.begin() + 31), true,
                                       genie::Console::SNES),
                               cheatOf("2", {codes[31], codes[32]}, true, genie::Console::SNES)};
    many[0].name = "B/slash";
    many[1].name = "A same";
    many.push_back(cheatOf("3", {"DD32-6DAD"}, false, genie::Console::SNES));
    many.back().name = "a SAME";
    const ExportedCheats limited = written(many, Platform::SNES, CheatFormat::Mister);
    names.clear();
    for (const auto& [name, records] : readMister(limited.bytes)) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"A same", "a SAME (2)", "B-slash"}));
    ASSERT_EQ(limited.notes.size(), 2u);
    EXPECT_EQ(limited.notes[1],
              "a MiSTer core keeps 32 codes; switched on together, these would be dropped: 1 (" + codes[30] + ")");
}

}  // namespace
