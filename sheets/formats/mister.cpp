// MiSTer cheat file (NES and SNES): a zip named after the ROM in
// cheats/<core folder>/ (cheats/NES/, cheats/SNES/), as the MiSTer's main
// program and the cores read it (MiSTer-devel/Main_MiSTer, cheats.cpp:
// cheats_init, cheats_send; NES_MiSTer and SNES_MiSTer, rtl/cheatcodes.sv and
// the loader in NES.sv / SNES.sv; the MiSTer documentation's cheats page).
// Every file in the zip is a cheat, listed by its name without ".gg" (names
// are read into 256 bytes) in the order of the names, and holds one 16-byte
// record a code: four little-endian 32-bit words, flags (bit 0: compare the
// byte), the address (the NES CPU address; the SNES 24-bit bus address),
// the compare byte and the new byte. The SNES core compares against the
// last byte on the bus, not the byte the ROM holds, so SNES records go
// without compare (a SNES Game Genie code has none). Cheats start switched off;
// switched on in the core's menu, their codes are sent in the order of the
// names and a core keeps the first 32: the notes say which of the chosen
// cheats' codes that drops. The zip's entries are stored, not compressed;
// CRC-32 from zlib.
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <set>
#include <strings.h>

#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

namespace {

constexpr std::size_t kCoreCodes = 32;
constexpr std::size_t kNameBytes = 255 - 3;  // with ".gg", within 255 bytes

void put16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

std::string record(const genie::Decoded& code) {
    std::string bytes;
    const genie::Patch& patch = code.patch;
    put32(bytes, patch.compare ? 1 : 0);
    put32(bytes, patch.address);
    put32(bytes, patch.compare.value_or(0));
    put32(bytes, patch.value);
    return bytes;
}

std::string lowered(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The main program's order of the cheats: names compared without case over
// the shorter one's length, the shorter first.
bool listedBefore(const std::string& a, const std::string& b) {
    const std::size_t length = std::min(a.size(), b.size());
    const int order = strncasecmp(a.c_str(), b.c_str(), length);
    return order != 0 ? order < 0 : a.size() < b.size();
}

struct Entry {
    std::string name;  // in the zip, with ".gg"
    std::string data;
};

// A zip of stored entries, dated 1980-01-01 so that the same cheats give the
// same bytes.
std::string zipOf(const std::vector<Entry>& entries) {
    std::string zip, directory;
    for (const Entry& entry : entries) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(entry.data.data()),
                  static_cast<uInt>(entry.data.size())));
        const bool ascii = std::all_of(entry.name.begin(), entry.name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        const std::uint32_t flags = ascii ? 0 : 0x0800;  // bit 11: the name is UTF-8
        const auto offset = static_cast<std::uint32_t>(zip.size());
        const auto size = static_cast<std::uint32_t>(entry.data.size());
        const auto nameSize = static_cast<std::uint32_t>(entry.name.size());

        put32(zip, 0x04034B50);  // local file header
        put16(zip, 10);  // version needed: 1.0, stored
        put16(zip, flags);
        put16(zip, 0);  // stored
        put16(zip, 0);  // time
        put16(zip, 0x0021);  // date: 1980-01-01
        put32(zip, crc);
        put32(zip, size);
        put32(zip, size);
        put16(zip, nameSize);
        put16(zip, 0);  // no extra field
        zip += entry.name;
        zip += entry.data;

        put32(directory, 0x02014B50);  // central directory header
        put16(directory, 0x0314);  // made by: Unix, 2.0
        put16(directory, 10);
        put16(directory, flags);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0x0021);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, nameSize);
        put16(directory, 0);  // extra field
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0100644u << 16);  // external attributes: a plain file, rw-r--r--
        put32(directory, offset);
        directory += entry.name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(zip.size());
    zip += directory;
    put32(zip, 0x06054B50);  // end of central directory
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put16(zip, static_cast<std::uint32_t>(entries.size()));
    put32(zip, static_cast<std::uint32_t>(directory.size()));
    put32(zip, directoryOffset);
    put16(zip, 0);  // no comment
    return zip;
}

}  // namespace

ExportedCheats writeMister(std::span<const Cheat> cheats, genie::Console) {
    std::vector<Entry> entries;
    std::vector<const Cheat*> of;  // the cheat of each entry
    std::set<std::string> taken;  // the names so far, in lower case
    for (const Cheat& cheat : cheats) {
        // A name is a file's name: no folders.
        std::string base = cutUtf8(replaceAll(replaceAll(cheat.name, "/", "-"), "\\", "-"), kNameBytes);
        std::string name = base + ".gg";
        for (int n = 2; taken.contains(lowered(name)); ++n) {
            const std::string suffix = " (" + std::to_string(n) + ")";
            name = cutUtf8(base, kNameBytes - suffix.size()) + suffix + ".gg";
        }
        taken.insert(lowered(name));
        Entry entry{name, {}};
        for (const genie::Decoded& code : cheat.codes) entry.data += record(code);
        entries.push_back(std::move(entry));
        of.push_back(&cheat);
    }

    ExportedCheats file;
    file.bytes = zipOf(entries);

    // The chosen cheats in the order the main program sends them.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (of[i]->enabled) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return listedBefore(entries[a].name, entries[b].name); });
    std::vector<std::string> on, dropped;
    std::size_t sent = 0;
    for (const std::size_t i : order) {
        const Cheat& cheat = *of[i];
        on.push_back(cheat.id);
        const std::span<const genie::Decoded> codes(cheat.codes);
        if (sent + codes.size() > kCoreCodes)
            dropped.push_back(cheatAndCodes(cheat, codes.subspan(sent >= kCoreCodes ? 0 : kCoreCodes - sent)));
        sent += codes.size();
    }
    if (!on.empty())
        file.notes.push_back("MiSTer cheat files keep no on/off state: switch on " + listed(on) +
                             " in the core's Cheats menu");
    if (!dropped.empty())
        file.notes.push_back("a MiSTer core keeps 32 codes; switched on together, these would be dropped: " +
                             listed(dropped));
    return file;
}

}  // namespace quorvantis::sheets::formats
