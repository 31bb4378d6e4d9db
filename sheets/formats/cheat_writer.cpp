/*
 * Small text helpers the cheat file writers share: joining a cheat's canonical codes, naming a
 * cheat with its codes for a note, listing names, cutting text to a byte limit on a UTF-8
 * boundary, and replacing substrings.
 */
#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

std::string joinedCodes(const Cheat& cheat, std::string_view separator) {
    std::string joined;
    for (const genie::Decoded& code : cheat.codes) {
        // The separator goes only between codes; a cheat without codes gives an empty string.
        if (!joined.empty()) joined += separator;
        joined += code.canonical;
    }
    return joined;
}

std::string cheatAndCodes(const Cheat& cheat, std::span<const genie::Decoded> codes) {
    std::string text = cheat.id + " (";
    for (std::size_t i = 0; i < codes.size(); ++i) text += (i ? ", " : "") + codes[i].canonical;
    return text + ")";
}

std::string listed(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string cutUtf8(std::string text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    // Searching resumes after each match, so matches do not overlap: replacing "aa" in "aaa"
    // replaces once and keeps the last "a".
    for (std::size_t at; (at = text.find(from, done)) != std::string_view::npos; done = at + from.size()) {
        out.append(text.substr(done, at - done));
        out.append(to);
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace quorvantis::sheets::formats
