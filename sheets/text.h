// Small text helpers that the sheet checker and the sheet reader share.
#pragma once

#include <string_view>
#include <vector>

namespace quorvantis::sheets {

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

}  // namespace quorvantis::sheets
