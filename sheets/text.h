// Small text helpers and markers that the sheet checker and the sheet reader share.
#pragma once

#include <string_view>
#include <vector>

namespace quorvantis::sheets {

// What a bullet note begins with: U+2022 and a tab, as the RTF reader gives the bullet.
inline constexpr std::string_view kBulletTab = "\xE2\x80\xA2\t";

// Whether the text holds nothing but spaces and tabs.
inline bool isBlankText(std::string_view s) { return s.find_first_not_of(" \t") == std::string_view::npos; }

// The parts of s between the separators, empty parts included.
inline std::vector<std::string_view> split(std::string_view s, std::string_view separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + separator.size());
    }
}

// Whether a paragraph is taken for an entry line, well formed or not: it
// begins with a number after any spaces.
inline bool looksLikeEntry(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first != std::string_view::npos && text[first] >= '0' && text[first] <= '9';
}

}  // namespace quorvantis::sheets
