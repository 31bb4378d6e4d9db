// The bit layouts of both consoles' codes.
//
// NES: each letter of APZLGITYEOXUKSVN stands for a nibble 0 to 15. With the
// nibbles of a code n0..n7 and bit 3 of a nibble its high bit:
//   address = $8000 | (n3 & 7) << 12 | (n5 & 7) << 8 | (n4 & 8) << 8
//                   | (n2 & 7) << 4  | (n1 & 8) << 4 | (n4 & 7) | (n3 & 8)
//   value   = (n1 & 7) << 4 | (n0 & 8) << 4 | (n0 & 7) | (last & 8)
//   compare = (n7 & 7) << 4 | (n6 & 8) << 4 | (n6 & 7) | (n5 & 8)
// where last is n5 for six letters and n7 for eight. The high bit of n2 is
// the length bit: clear for six letters, set for eight.
//
// SNES: each character of DF4709156BC8A23E stands for a nibble; the eight
// nibbles make a 32-bit word whose top byte is the value and whose low 24 bits
// are the address with its nibbles and bit pairs shuffled (see snesAddress).
#include "genie/genie.h"

#include <array>
#include <cstdio>

namespace quorvantis::genie {

namespace {

constexpr std::string_view kNesLetters = "APZLGITYEOXUKSVN";
constexpr std::string_view kSnesDigits = "DF4709156BC8A23E";

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

int nesNibble(char c) {
    const auto at = kNesLetters.find(upper(c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int snesNibble(char c) {
    const auto at = kSnesDigits.find(upper(c));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Printable form of a character for a message: 'B', or a byte as \xNN.
std::string shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) return std::string("'") + c + "'";
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "\\x%02X", u);
    return std::string("'") + buffer + "'";
}

std::string nesCode(const std::array<int, 8>& n, std::size_t length) {
    std::string code;
    for (std::size_t i = 0; i < length; ++i) code += kNesLetters[static_cast<std::size_t>(n[i])];
    return code;
}

Result<Decoded> decodeNes(std::string_view code) {
    std::array<int, 8> n{};
    for (std::size_t i = 0; i < code.size(); ++i) {
        const int nibble = nesNibble(code[i]);
        if (nibble < 0) {
            return errorOf(shown(code[i]) + " at position " + std::to_string(i + 1) + " is not a NES Game Genie letter");
        }
        if (i < n.size()) n[i] = nibble;
    }
    if (code.size() != 6 && code.size() != 8) {
        return errorOf("6 or 8 letters expected, got " + std::to_string(code.size()));
    }
    const bool eight = code.size() == 8;
    Patch patch;
    patch.console = Console::NES;
    patch.address = 0x8000u | static_cast<std::uint32_t>((n[3] & 7) << 12 | (n[5] & 7) << 8 | (n[4] & 8) << 8 |
                                                         (n[2] & 7) << 4 | (n[1] & 8) << 4 | (n[4] & 7) | (n[3] & 8));
    const int last = eight ? n[7] : n[5];
    patch.value = static_cast<std::uint8_t>((n[1] & 7) << 4 | (n[0] & 8) << 4 | (n[0] & 7) | (last & 8));
    if (eight) patch.compare = static_cast<std::uint8_t>((n[7] & 7) << 4 | (n[6] & 8) << 4 | (n[6] & 7) | (n[5] & 8));

    Decoded decoded;
    decoded.patch = patch;
    decoded.isCanonical = ((n[2] & 8) != 0) == eight;
    decoded.canonical = encode(patch);
    return decoded;
}

std::uint32_t snesAddress(std::uint32_t raw) {
    return (raw & 0x003C00) << 10 | (raw & 0x00003C) << 14 | (raw & 0xF00000) >> 8 | (raw & 0x000003) << 10 |
           (raw & 0x00C000) >> 6 | (raw & 0x0F0000) >> 12 | (raw & 0x0003C0) >> 6;
}

std::uint32_t snesRaw(std::uint32_t address) {
    return (address & 0xF00000) >> 10 | (address & 0x0F0000) >> 14 | (address & 0x00F000) << 8 |
           (address & 0x000C00) >> 10 | (address & 0x000300) << 6 | (address & 0x0000F0) << 12 |
           (address & 0x00000F) << 6;
}

Result<Decoded> decodeSnes(std::string_view code) {
    // The hyphen belongs after the fourth digit; anywhere else it is a stray character.
    const bool hyphenated = code.size() > 4 && code[4] == '-';
    std::uint32_t word = 0;
    std::size_t digits = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (hyphenated && i == 4) continue;
        const int nibble = snesNibble(code[i]);
        if (nibble < 0) {
            return errorOf(shown(code[i]) + " at position " + std::to_string(i + 1) + " is not a hexadecimal digit");
        }
        word = word << 4 | static_cast<std::uint32_t>(nibble);
        ++digits;
    }
    if (digits != 8) {
        return errorOf("8 hexadecimal digits expected (XXXX-XXXX), got " + std::to_string(digits));
    }
    Patch patch;
    patch.console = Console::SNES;
    patch.value = static_cast<std::uint8_t>(word >> 24);
    patch.address = snesAddress(word & 0xFFFFFF);
    Decoded decoded;
    decoded.patch = patch;
    decoded.canonical = encode(patch);
    // Every SNES code is canonical; only its spelling may differ (case, hyphen).
    decoded.isCanonical = true;
    return decoded;
}

}  // namespace

std::string hex(std::uint32_t value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", digits, static_cast<unsigned>(value));
    return buffer;
}

Result<Decoded> decode(std::string_view code, Console console) {
    return console == Console::NES ? decodeNes(code) : decodeSnes(code);
}

Result<Decoded> decode(std::string_view code) {
    if (code.empty()) return errorOf("empty code");
    // A hyphen or a digit is SNES; otherwise the reading with fewer characters
    // foreign to it, so that a mistyped letter is named in the right alphabet.
    std::size_t notNes = 0, notSnes = 0;
    for (char c : code) {
        if (c == '-' || (c >= '0' && c <= '9')) return decodeSnes(code);
        notNes += nesNibble(c) < 0;
        notSnes += snesNibble(c) < 0;
    }
    return notSnes < notNes ? decodeSnes(code) : decodeNes(code);
}

std::string encode(const Patch& patch) {
    if (patch.console == Console::SNES) {
        const std::uint32_t word = static_cast<std::uint32_t>(patch.value) << 24 | snesRaw(patch.address & 0xFFFFFF);
        std::string code;
        for (int shift = 28; shift >= 0; shift -= 4) {
            code += kSnesDigits[(word >> shift) & 0xF];
            if (shift == 16) code += '-';
        }
        return code;
    }
    const unsigned a = patch.address & 0x7FFF;
    const unsigned v = patch.value;
    const bool eight = patch.compare.has_value();
    const unsigned c = eight ? *patch.compare : 0;
    std::array<int, 8> n{};
    n[0] = static_cast<int>((v & 7) | (v >> 4 & 8));
    n[1] = static_cast<int>((v >> 4 & 7) | (a >> 4 & 8));
    n[2] = static_cast<int>((a >> 4 & 7) | (eight ? 8 : 0));
    n[3] = static_cast<int>((a >> 12 & 7) | (a & 8));
    n[4] = static_cast<int>((a & 7) | (a >> 8 & 8));
    if (eight) {
        n[5] = static_cast<int>((a >> 8 & 7) | (c & 8));
        n[6] = static_cast<int>((c & 7) | (c >> 4 & 8));
        n[7] = static_cast<int>((c >> 4 & 7) | (v & 8));
    } else {
        n[5] = static_cast<int>((a >> 8 & 7) | (v & 8));
    }
    return nesCode(n, eight ? 8 : 6);
}

std::string describe(const Patch& patch) {
    const bool nes = patch.console == Console::NES;
    // Appended piece by piece: "$" + a temporary string makes GCC 12 warn
    // (-Wrestrict) about an overlap that cannot happen.
    std::string text = "$";
    text += hex(patch.address, nes ? 4 : 6);
    text += " = $";
    text += hex(patch.value, 2);
    if (patch.compare) {
        text += " if $";
        text += hex(*patch.compare, 2);
    }
    return text;
}

std::vector<std::pair<std::size_t, std::size_t>> clashes(const std::vector<std::string>& codes, Console console) {
    std::vector<std::optional<Patch>> patches;
    patches.reserve(codes.size());
    for (const std::string& code : codes) {
        auto result = decode(code, console);
        patches.push_back(result ? std::optional<Patch>(result->patch) : std::nullopt);
    }
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        for (std::size_t j = i + 1; j < patches.size(); ++j) {
            if (!patches[i] || !patches[j]) continue;
            const Patch& a = *patches[i];
            const Patch& b = *patches[j];
            if (a.address != b.address || a.value == b.value) continue;
            // Two compare bytes that differ select different banks behind the
            // address, so both patches can take effect.
            if (a.compare && b.compare && *a.compare != *b.compare) continue;
            pairs.emplace_back(i, j);
        }
    }
    return pairs;
}

}  // namespace quorvantis::genie
