// UTF-8 both ways, one code point at a time, and which code points are
// control characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvantis {

// Writes the UTF-8 form of a code point (at most U+10FFFF; the caller keeps
// surrogates out) to out, which has room for 4 bytes; returns its length.
constexpr std::size_t encodeUtf8(char32_t cp, char* out) {
    const auto put = [&out](std::size_t i, char32_t v) { out[i] = static_cast<char>(v); };
    if (cp < 0x80) {
        put(0, cp);
        return 1;
    }
    if (cp < 0x800) {
        put(0, 0xC0 | (cp >> 6));
        put(1, 0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        put(0, 0xE0 | (cp >> 12));
        put(1, 0x80 | ((cp >> 6) & 0x3F));
        put(2, 0x80 | (cp & 0x3F));
        return 3;
    }
    put(0, 0xF0 | (cp >> 18));
    put(1, 0x80 | ((cp >> 12) & 0x3F));
    put(2, 0x80 | ((cp >> 6) & 0x3F));
    put(3, 0x80 | (cp & 0x3F));
    return 4;
}

// Appends the UTF-8 form of a code point, as encodeUtf8 writes it.
void appendUtf8(std::string& out, char32_t cp);

// Decodes the UTF-8 character at text[pos] into cp; returns its length, or 0
// when the bytes there are not well-formed UTF-8 (overlong forms, surrogates
// and code points above U+10FFFF included).
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& cp);

// Whether a character is a control character: C0 (below U+0020), DEL or C1
// (U+0080 to U+009F). Tab and line feed are control characters too; callers
// that allow them say so.
constexpr bool isControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F); }

}  // namespace quorvantis
