// Which release a ROM is: its content's CRC-32 and size against the records of
// the known releases of every catalogue entry's game (No-Intro's records,
// compiled in from "ROM Lists/releases.tsv" and read on first use, never at
// start-up), falling back to the file name and the SNES internal title.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rom/rom_image.h"

namespace quorvantis::rom {

// One release of an entry's game.
struct ReleaseRecord {
    std::string key;  // the catalogue entry key ("nes1942", "snsSuperMetroid")
    std::string name;  // the No-Intro name: "1942 (Japan, USA) (En)"
    std::uint32_t size = 0;  // of the content, bytes
    std::uint32_t crc32 = 0;  // of the content
    bool codes = false;  // the sheet's codes were made for this release

    Console console() const;  // by the key's prefix: "nes" NES, "sns" SNES
    bool operator==(const ReleaseRecord&) const = default;
};

// The table text: one header line
//   key<TAB>name<TAB>size<TAB>crc32<TAB>codes
// then one line a release, sorted by key, the releases of a key in the data's
// order; size in decimal, crc32 as 8 upper-case hex digits, codes 1 or 0.
inline constexpr std::string_view kReleaseTableHeader = "key\tname\tsize\tcrc32\tcodes";

// Writes records as the table text (what `quorvantis-sheets releases` writes).
std::string writeReleaseTable(std::span<const ReleaseRecord> records);
// Reads the table text; an Error names the line and the fault.
Result<std::vector<ReleaseRecord>> readReleaseTable(std::string_view text);

// The compiled-in records, read on first use and kept for the life of the program.
std::span<const ReleaseRecord> compiledReleases();

// CRC-32 (zlib's) of bytes.
std::uint32_t crc32Of(std::span<const std::uint8_t> bytes);

enum class MatchKind : std::uint8_t {
    None,  // nothing matched
    Checksum,  // CRC-32 and size of the content
    Name,  // the file name or the SNES internal title only: the copy may differ
};

// "checksum", "name", "none".
std::string_view matchKindName(MatchKind kind);

struct ReleaseMatch {
    std::string key;  // the catalogue entry to open
    std::string name;  // the release's No-Intro name
    bool codes = false;  // the sheet's codes were made for this release

    bool operator==(const ReleaseMatch&) const = default;
};

struct Identification {
    Console console = Console::NES;  // the ROM's console
    MatchKind kind = MatchKind::None;
    // Every match: releases the codes were made for first, then in the
    // table's order (by key). One release may belong to two entries of the
    // same game (then both are listed, same name). Empty when kind is None.
    std::vector<ReleaseMatch> matches;

    bool identified() const { return !matches.empty(); }
    // The release's No-Intro name, or "unknown".
    std::string releaseName() const;
    // One line for people: "Mega Man 2 (USA), the release the codes were made
    // for (by checksum)", "Mega Man 2 (USA) (by name only: the file may be
    // another copy)", "an unknown NES ROM".
    std::string summary() const;
};

// Identifies an image among records (compiledReleases() unless given). By
// checksum: every record of the image's console with the content's size and
// CRC-32. Otherwise by name: the file name without folder and extension
// against the release names (ignoring case), then its title part (before the
// first " (") against the releases' title parts, then (SNES) the internal
// title against the same, both compared by letters and digits only. Records
// of the other console never match. fileName is normally image.fileName.
Identification identify(const RomImage& image, std::string_view fileName);
Identification identify(const RomImage& image, std::string_view fileName, std::span<const ReleaseRecord> records);

}  // namespace quorvantis::rom
