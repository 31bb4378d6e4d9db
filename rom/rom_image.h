// A NES or SNES ROM image as the user has it: the file read within bounds, its
// header understood, and the bytes that identify the release (the content)
// set apart from headers that copiers and dumpers add.
//
//   NES   iNES and NES 2.0 headers (PRG and CHR sizes, NES 2.0's exponent
//         form included, the 512-byte trainer, the mapper number), or a
//         headerless image whose size fits (a whole number of 8 KiB banks).
//         The content is PRG ROM then CHR ROM: no header, no trainer.
//   SNES  an optional 512-byte copier header (file size modulo 1024 is 512) is
//         stripped; the mapping (LoROM, HiROM, ExHiROM) is found from the
//         internal header by its checksum and complement, its map mode byte
//         and its reset vector; the internal title is read from it. The
//         content is the image without the copier header.
//
// Which console a file is for: a file starting "NES" 0x1A is NES; otherwise
// the extension decides (.nes .unh .unf -> NES; .sfc .smc .swc .fig -> SNES),
// and a file with neither is SNES when a valid internal header is found.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "genie/genie.h"

namespace quorvantis::rom {

using genie::Console;

// The largest file read as a ROM (SNES cartridges go up to 6 MiB, NES 2.0
// images may be larger; nothing real comes near this).
inline constexpr std::size_t kMaxRomBytes = std::size_t{16} << 20;

// "NES" or "SNES".
std::string_view consoleName(Console console);

enum class NesHeader : std::uint8_t {
    None,  // a headerless image
    INes,  // iNES (the archaic form counts as iNES)
    Nes20,  // NES 2.0
};

struct NesLayout {
    NesHeader header = NesHeader::None;
    bool trainer = false;  // a 512-byte trainer stood between header and PRG
    std::size_t prgSize = 0;  // bytes; headerless: the whole content
    std::size_t chrSize = 0;  // bytes; headerless: 0 (PRG and CHR cannot be told apart)
    int mapper = 0;  // iNES / NES 2.0 mapper number; headerless: -1 (unknown)

    // PRG and CHR are told apart (the image had a header).
    bool knownLayout() const { return header != NesHeader::None; }
    // The CPU sees the PRG ROM at $8000-$FFFF without bank switching: a header
    // announces at most 32 KiB of PRG (16 KiB appear twice).
    bool fixedMapping() const { return knownLayout() && prgSize > 0 && prgSize <= 0x8000; }
};

enum class SnesMapping : std::uint8_t { LoROM, HiROM, ExHiROM };

// "LoROM", "HiROM", "ExHiROM".
std::string_view mappingName(SnesMapping mapping);

struct SnesLayout {
    SnesMapping mapping = SnesMapping::LoROM;
    bool copierHeader = false;  // a 512-byte copier header was stripped
    bool internalHeader = false;  // false: no plausible internal header; LoROM is assumed
    bool checksumValid = false;  // checksum and complement add up to $FFFF
    std::string title;  // the internal title, trailing spaces removed; bytes other than printable ASCII read '?'
    std::uint8_t mapMode = 0;  // the map mode byte ($FFD5 on HiROM)
};

struct RomImage {
    Console console = Console::NES;
    std::string fileName;  // the file name as given, without its folder (a member's, for an archive member)
    std::string archiveMember;  // the member's path inside its archive; empty for a plain file
    std::uint64_t fileSize = 0;  // the whole file, headers included
    std::vector<std::uint8_t> content;  // the bytes that are hashed (see above)
    NesLayout nes;  // console NES only
    SnesLayout snes;  // console SNES only

    // NES: the PRG ROM, the start of the content (the whole content when headerless).
    std::span<const std::uint8_t> prg() const;
};

// The extension of a file name (after its last dot, folders left off) in
// lower case; empty when there is none ("x.NES" -> "nes", ".hidden" -> "").
std::string lowerExtension(std::string_view name);

// Whether the name ends in a ROM's extension (.nes .unh .unf .sfc .smc .swc
// .fig, in any case): the extensions that say which console a file is for.
bool hasRomExtension(std::string_view name);

// "NES, iNES, mapper 0, 32 KiB PRG + 8 KiB CHR", "SNES, HiROM, 4 MiB, "SUPER METROID"".
std::string describe(const RomImage& image);

// Reads a ROM file, or the one ROM of an archive (rom/archive.h: an archive
// holding several is an Error naming them): refuses a folder, a FIFO or device (before opening it, so
// nothing blocks), a missing or unreadable file, a file over kMaxRomBytes, an
// empty or too small file and sizes that do not add up. The Error's message
// names the file and the fault ("Mega Man 2 (USA).nes: the iNES header
// announces 262144 bytes of PRG and CHR ROM but the file holds 131072"; a
// file that cannot be read: "cannot read PATH: CAUSE"), its cause is the fault
// alone, for a message that names the file its own way.
Result<RomImage> readRom(const std::filesystem::path& path);

// The same for bytes already in memory; name is the file name used for the
// console by extension and in messages (tests and the fuzz target use this).
Result<RomImage> readRomBytes(std::string_view name, std::span<const std::uint8_t> bytes);
Result<RomImage> readRomBytes(std::string_view name, std::string_view bytes);

}  // namespace quorvantis::rom
