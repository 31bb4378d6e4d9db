/*
 * Gives the RTF document model its few behaviours. Numbering::label renders a paragraph's number
 * in its notation, falling back to decimal when that notation cannot show it. Paragraph::text
 * joins the runs, and Document::font finds a font by its RTF number.
 */
#include "rtf/document.h"

#include <array>
#include <utility>

namespace quorvantis::rtf {

namespace {

// A, B, ... Z, AA, AB, ... (bijective base 26, so the length grows with log n).
std::string letters(int n, char first) {
    // Example: n = 28 becomes 27, giving 'B' and n = 1, then 0, giving 'A', so "AB". Zero or a
    // negative n gives an empty string, which label replaces with decimal.
    std::string out;
    while (n > 0) {
        --n;
        out.insert(out.begin(), static_cast<char>(first + n % 26));
        n /= 26;
    }
    return out;
}

std::string roman(int n, bool upper) {
    static constexpr std::array<std::pair<int, const char*>, 13> kDigits{{{1000, "m"},
                                                                          {900, "cm"},
                                                                          {500, "d"},
                                                                          {400, "cd"},
                                                                          {100, "c"},
                                                                          {90, "xc"},
                                                                          {50, "l"},
                                                                          {40, "xl"},
                                                                          {10, "x"},
                                                                          {9, "ix"},
                                                                          {5, "v"},
                                                                          {4, "iv"},
                                                                          {1, "i"}}};
    // The table is consumed greedily from largest to smallest, so 1994 becomes m, cm, xc, iv,
    // giving "mcmxciv".
    std::string out;
    for (const auto& [value, text] : kDigits) {
        for (; n >= value; n -= value) out += text;
    }
    if (upper) {
        // Subtracting works because every table entry is lower-case.
        for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

}  // namespace

std::string Numbering::label() const {
    // A bullet ignores textBefore and textAfter.
    if (kind == Kind::Bullet) return bulletText;
    std::string n;
    switch (kind) {
        case Kind::UpperAlpha:
        case Kind::LowerAlpha:
            if (number > 0) n = letters(number, kind == Kind::UpperAlpha ? 'A' : 'a');
            break;
        case Kind::UpperRoman:
        case Kind::LowerRoman:
            // 4000 and above, zero and negatives fall through to decimal, so 4000 shows "4000".
            if (number > 0 && number < 4000) n = roman(number, kind == Kind::UpperRoman);
            break;
        default:
            break;
    }
    if (n.empty()) n = std::to_string(number);  // decimal, and what the other notations cannot show
    return textBefore + n + textAfter;
}

std::string Paragraph::text() const {
    std::size_t size = 0;
    for (const Run& r : runs) size += r.text.size();
    std::string out;
    // Sizing first lets the concatenation allocate once.
    out.reserve(size);
    for (const Run& r : runs) out += r.text;
    return out;
}

const Font* Document::font(int n) const {
    // A linear search where the first font with the number wins if the table repeats it.
    for (const Font& f : fonts) {
        if (f.number == n) return &f;
    }
    return nullptr;
}

}  // namespace quorvantis::rtf
