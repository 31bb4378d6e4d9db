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
// cheats' codes that drops. The zip's entries are stored, not compressed.
#include <archive.h>
#include <archive_entry.h>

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

// The zip of the entries, written by libarchive: each entry stored as a
// plain file (rw-r--r--) dated 1980-01-01, so that the same cheats give the
// same bytes.
Result<std::string> zipOf(const std::vector<Entry>& entries) {
    std::string zip;
    struct archive* a = archive_write_new();
    if (!a) return errorOf("the zip cannot be made: out of memory");
    const auto fail = [&]() -> Result<std::string> {
        Error error = errorOf(std::string("the zip cannot be made: ") +
                              (archive_error_string(a) ? archive_error_string(a) : "libarchive failed"));
        archive_write_free(a);
        return error;
    };
    const auto append = [](struct archive*, void* out, const void* bytes, size_t size) -> la_ssize_t {
        static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
        return static_cast<la_ssize_t>(size);
    };
    if (archive_write_set_format_zip(a) != ARCHIVE_OK || archive_write_set_options(a, "zip:compression=store") != ARCHIVE_OK ||
        archive_write_set_bytes_per_block(a, 0) != ARCHIVE_OK ||
        archive_write_open(a, &zip, nullptr, append, nullptr) != ARCHIVE_OK)
        return fail();
    for (const Entry& entry : entries) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, entry.name.c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, static_cast<la_int64_t>(entry.data.size()));
        archive_entry_set_mtime(e, 315532800, 0);  // 1980-01-01, the first date a zip holds
        const bool written = archive_write_header(a, e) == ARCHIVE_OK &&
                             archive_write_data(a, entry.data.data(), entry.data.size()) ==
                                 static_cast<la_ssize_t>(entry.data.size());
        archive_entry_free(e);
        if (!written) return fail();
    }
    if (archive_write_close(a) != ARCHIVE_OK) return fail();
    archive_write_free(a);
    return zip;
}

}  // namespace

Result<ExportedCheats> writeMister(std::span<const Cheat> cheats, genie::Console) {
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

    Result<std::string> zip = zipOf(entries);
    if (!zip) return zip.error();
    ExportedCheats file;
    file.bytes = std::move(*zip);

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
