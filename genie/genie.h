// Game Genie codes of the NES and the SNES: decoding to the patch that a code
// makes (address, value and, for eight-letter NES codes, the compare byte),
// encoding a patch to its canonical code, and finding codes that patch the
// same byte with different values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quorvantis::genie {

enum class Console : std::uint8_t { NES, SNES };

struct Patch {
    Console console = Console::NES;
    std::uint32_t address = 0;  // NES: 0x8000 to 0xFFFF; SNES: 24 bits
    std::uint8_t value = 0;
    std::optional<std::uint8_t> compare;  // NES eight-letter codes only
    bool operator==(const Patch&) const = default;
};

struct Decoded {
    Patch patch;
    std::string canonical;  // the code a real Game Genie takes for this patch
    bool isCanonical = true;  // false: the code as given has the length bit of its third letter wrong
};

// Decodes a code of the given console, or fails with an Error naming the
// fault ("6 or 8 letters expected, got 7", "'B' at position 3 is not a NES
// Game Genie letter", ...). NES: 6 or 8 letters of
// APZLGITYEOXUKSVN, any case. SNES: XXXX-XXXX over DF4709156BC8A23E, any case;
// the hyphen may be left out.
Result<Decoded> decode(std::string_view code, Console console);
// The console by the code's form: a hyphen or a digit makes it SNES; a code of
// letters only is read in the alphabet that has more of its letters (NES on a
// tie), so that "SXBOPO" is a NES code with a wrong third letter.
Result<Decoded> decode(std::string_view code);

// The canonical code of a patch (NES: eight letters when it has a compare byte).
std::string encode(const Patch& patch);

// `value` in upper-case hexadecimal, zero-padded to `digits` digits.
std::string hex(std::uint32_t value, int digits);

// "$D851 = $09 if $03" (NES), "$7E0DBE = $05" (SNES): upper-case hex, NES
// addresses 4 digits, SNES 6.
std::string describe(const Patch& patch);

// Codes entered together that patch one address with different values, so
// that only one of them can take effect: every such pair of indices into
// codes, (i, j) with i < j. Codes that do not decode are passed over.
std::vector<std::pair<std::size_t, std::size_t>> clashes(const std::vector<std::string>& codes, Console console);

}  // namespace quorvantis::genie
