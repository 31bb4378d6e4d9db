// Whether a Game Genie code fits a copy of the game: its patch checked against
// the ROM's own bytes.
//
//   NES, eight-letter code (compare byte): the code fits when the compare byte
//     stands at the code's address in at least one 8 KiB PRG bank (the address
//     modulo 8 KiB within each bank, which covers the common mappers); with a
//     fixed mapping (at most 32 KiB of PRG, as on NROM) exactly at the address.
//   NES, six-letter code: cannot be checked; with a fixed mapping the byte
//     that the code replaces is shown.
//   SNES: the 24-bit address is mapped into the ROM under its mapping
//     (LoROM, HiROM, ExHiROM): the code fits and the replaced byte is shown
//     ("was $CE"), or the address lies past the end of this ROM and the code
//     does not fit. An address that is not cartridge ROM on any copy (console
//     RAM $7E-$7F, registers and the low system area, cartridge RAM) cannot
//     be checked: no copy of the game decides it.
//   A code of the other console, or one that does not decode, cannot be
//   checked either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "genie/genie.h"
#include "rom/rom_image.h"
#include "sheets/sheet_model.h"

namespace quorvantis::rom {

enum class Fit : std::uint8_t { Fits, DoesNotFit, Unchecked };

// "fits", "does-not-fit", "unchecked" (the command's words).
std::string_view fitName(Fit fit);
// "fits", "does not fit", "cannot be checked" (for people).
std::string_view fitText(Fit fit);
// The sign that marks a verdict, in UTF-8: a check mark, a ballot x, "?".
std::string_view fitSign(Fit fit);

struct CodeVerdict {
    Fit fit = Fit::Unchecked;
    // What was found, for people: "compare byte $CE in 3 of 16 banks", "$D851
    // holds $12, not $CE", "no compare byte; $CE there", "was $CE",
    // "$3F8000 is past the end of this 1 MiB LoROM ROM".
    std::string detail;
    int banks = 0;  // NES with compare byte: the 8 KiB banks holding it
    int bankCount = 0;  // NES: the 8 KiB banks looked at
    std::optional<std::size_t> offset;  // where the patched byte lies in the content
    std::optional<std::uint8_t> replaced;  // the byte there (fixed mapping / SNES)

    bool operator==(const CodeVerdict&) const = default;
};

CodeVerdict checkPatch(const RomImage& image, const genie::Patch& patch);

// Where a SNES bus address lies in the ROM under the mapping: its offset into
// the content (which may lie past the end of a small ROM), or none when the
// address is RAM, registers or unmapped under that mapping.
std::optional<std::size_t> snesRomOffset(SnesMapping mapping, std::uint32_t address);
// Decodes the code in the image's console first.
CodeVerdict checkCode(const RomImage& image, std::string_view code);

// One code part of a sheet and its verdict.
struct CodeCheck {
    std::size_t item = 0;  // index into SheetData::items
    int number = 0;  // the entry's number on the sheet (0 for data not read from a sheet)
    std::size_t set = 0;  // 0: the entry's codes; 1, 2...: its alternative sets
    std::size_t part = 0;  // index of the code within its set
    std::string code;
    CodeVerdict verdict;
};

struct SheetCheck {
    std::vector<CodeCheck> codes;  // every code part, in sheet order
    std::size_t fits = 0, doesNotFit = 0, unchecked = 0;

    std::size_t checkable() const { return fits + doesNotFit; }
    // "41 of 44 checkable codes fit; 12 cannot be checked", "1 of 1 checkable
    // code fits", "no code can be checked (12 codes)".
    std::string summary() const;
    // The verdicts of one entry (item index), in order of set then part.
    std::vector<const CodeCheck*> ofItem(std::size_t item) const;
};

// Checks every code part of a sheet (codes and alternatives of every entry).
// A sheet of the other console: every code is unchecked.
SheetCheck checkSheet(const RomImage& image, const sheets::SheetData& sheet, Platform platform);

}  // namespace quorvantis::rom
