// Writing Game Genie codes into a ROM: the patched ROM a console without a
// Game Genie (an emulator without cheats, a flash cart, a mini console) plays
// with the codes on.
//
//   NES, eight-letter code: the value is written in every 8 KiB PRG bank that
//     holds the compare byte at the code's address (the Game Genie's own
//     condition); with a fixed mapping (32 KiB of PRG or less) exactly at the
//     address. No bank holds it: refused.
//   NES, six-letter code: written when the mapping is fixed; on a
//     bank-switched ROM refused, offering its eight-letter forms for this ROM
//     (eightLetterForms below).
//   SNES: written at the ROM offset the address maps to under the ROM's
//     mapping (LoROM, HiROM, ExHiROM); an address that is not ROM is refused.
//     The internal checksum and its complement are set again.
//   Headers (iNES, trainer, copier) are kept as they were.
//
// A patched ROM differs from the cartridge with a Game Genie: the Game Genie
// changes a byte only when the CPU reads it through the code's address; the
// patched ROM holds the new byte wherever it is read from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "genie/genie.h"
#include "rom/code_check.h"
#include "rom/rom_image.h"

namespace quorvantis::rom {

// A ROM file as it lies on disk: every byte, and what was read from them.
struct RomFile {
    std::string bytes;
    RomImage image;
};

// Reads a ROM file whole (as readRom refuses, the same messages); with a
// member, that ROM of the archive at path (as readArchiveMember refuses).
Result<RomFile> readRomFile(const std::filesystem::path& path, std::string_view member = {});
Result<RomFile> romFileOf(std::string_view name, std::string bytes);

// Where the content starts in the file: after the iNES header and trainer, or
// the SNES copier header.
std::size_t headerSize(const RomImage& image);

// An eight-letter form of a six-letter NES code for one ROM: the code that
// compares with the byte the ROM holds at the address, and the 8 KiB PRG banks
// that hold it (all banks, when the mapping is fixed or every bank agrees).
struct EightLetterForm {
    std::string code;
    std::uint8_t compare = 0;
    std::vector<int> banks;
    int bankCount = 0;

    bool operator==(const EightLetterForm&) const = default;
};

// The eight-letter forms of a six-letter NES code's patch: one for each
// distinct byte at the address, in the order of the first bank holding it.
// None for a patch with a compare byte, a SNES patch, an address outside PRG
// ROM or an image whose PRG cannot be told from CHR (no header).
std::vector<EightLetterForm> eightLetterForms(const RomImage& image, const genie::Patch& patch);

// "SXIOPOVG", or "AAAAAAAA ($12, banks 0-3, 6), ..." when the banks disagree.
std::string describeForms(std::span<const EightLetterForm> forms);

// "eight-letter form for this ROM: SXSOPPAE" (or "forms ... X ($10, banks
// 0-3), Y ($20, banks 4-15)") for a six-letter NES code; empty for any other
// code, or when the ROM cannot tell (no header, an address outside PRG).
std::string eightLetterNote(const RomImage& image, std::string_view code);
// Adds the note to the detail of every six-letter NES code of a sheet's check
// ("no compare byte; $CE there; eight-letter form for this ROM: ...").
void noteEightLetterForms(const RomImage& image, SheetCheck& check);

// Why a code cannot be written into the ROM.
enum class Refusal : std::uint8_t {
    NotDecoded,  // the code is not one of the ROM's console
    NoHeader,  // a NES image without a header: PRG cannot be told from CHR
    NotPrg,  // a NES address outside $8000-$FFFF
    SixLetterBankSwitched,  // a six-letter code on a bank-switched NES ROM
    CompareAbsent,  // no 8 KiB bank holds the compare byte at the address
    NotRom,  // a SNES address that is RAM, registers or unmapped
    PastEnd,  // a SNES address past the end of this ROM
    Clash,  // patches a byte another chosen code patches with another value
};

// The reason in words, for every refusal: "the PRG ROM is bank-switched: a
// six-letter code would change every bank".
std::string_view refusalReason(Refusal refusal);

struct CodeRefusal {
    std::string code;  // as given
    Refusal refusal = Refusal::NotDecoded;
    std::string detail;  // what was found ("no bank holds $CE at $D851")
    std::vector<EightLetterForm> forms;  // offered for a six-letter NES code

    // "SXIOPO: the PRG ROM is bank-switched ...; use ...".
    std::string message() const;
};

// One byte to write: where in the file, and the value.
struct ByteWrite {
    std::size_t offset = 0;
    std::uint8_t value = 0;
    bool operator==(const ByteWrite&) const = default;
};

// The codes' writes into one ROM file, or every code refused and why.
struct PatchPlan {
    std::vector<ByteWrite> writes;  // in the codes' order
    std::vector<CodeRefusal> refusals;

    bool ok() const { return refusals.empty(); }
    // One line a refusal.
    std::string refusalText() const;
};

PatchPlan planPatch(const RomFile& rom, std::span<const std::string> codes);

// The patched file: the writes made, and the SNES checksum set again. Refused
// when any code is: the Error's message holds one line a refusal.
Result<std::string> patchRom(const RomFile& rom, std::span<const std::string> codes);

// The SNES internal checksum of a content (the byte sum, the part past the
// largest power of two mirrored up to the next one).
std::uint16_t snesChecksum(std::span<const std::uint8_t> content);

}  // namespace quorvantis::rom
