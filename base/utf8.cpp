/*
 * Converts between code points and UTF-8: appendUtf8 writes through the header's encodeUtf8, and
 * decodeUtf8 returns 0 for anything that is not well-formed.
 */
#include "base/utf8.h"

namespace quorvantis {

void appendUtf8(std::string& out, char32_t cp) {
    char bytes[4];
    out.append(bytes, encodeUtf8(cp, bytes));
}

std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Precondition: pos < text.size(), since the lead byte is read without a bounds check.
    const unsigned char lead = byte(pos);
    std::size_t length;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    // Leads C0, C1 and F5 and up begin no valid sequence, so they fall through to the 0 return.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
    } else {
        return 0;
    }
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(pos + i) & 0x3Fu);
    }
    // This rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800, so the function
    // returns 0.
    const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

}  // namespace quorvantis
