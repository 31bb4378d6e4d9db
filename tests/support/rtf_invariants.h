// What every document the RTF reader returns must satisfy, whatever the
// input: shared by the reader's tests and its fuzz target.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "rtf/document.h"

namespace quorvantis::rtf {

// Classifies each lead byte by its high bits: 0xxxxxxx starts a one-byte sequence, 110xxxxx two,
// 1110xxxx three, 11110xxx four. Any other lead, such as a lone continuation byte 10xxxxxx, gives
// n == 0 and fails. For example, "\xC3\xA9" passes because 0xC3 >> 5 == 6 and 0xA9 & 0xC0 == 0x80.
inline bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // The length check comes before the continuation loop, so a sequence cut off at the end of
        // the string fails here instead of reading past it.
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += n;
    }
    return true;
}

// The first invariant that the document breaks, or "" when it keeps them all.
inline std::string documentFault(const Document& doc, std::size_t inputSize) {
    // The checks run in this order, so the message names the first broken rule of the first
    // offending paragraph, and later faults are not reported.
    for (const auto& p : doc.paragraphs) {
        if (p.tabStops.size() > 64) return "more than 64 tab stops";
        for (std::size_t i = 0; i < p.runs.size(); ++i) {
            const Run& run = p.runs[i];
            if (run.text.empty()) return "empty run";
            if (!validUtf8(run.text)) return "run text is not UTF-8";
            for (std::size_t k = 0; k < run.text.size(); ++k) {
                const auto b = static_cast<unsigned char>(run.text[k]);
                // A 0xC2 byte followed by 0x80–0x9F is the UTF-8 form of U+0080–U+009F, so those
                // C1 controls count as control characters just like bytes below 0x20.
                const bool c1 = b == 0xC2 && k + 1 < run.text.size() &&
                                (static_cast<unsigned char>(run.text[k + 1]) & 0xE0) == 0x80;
                if ((b < 0x20 && b != '\t' && b != '\n') || b == 0x7F || c1) return "control character in run text";
            }
            // Neighbouring runs with equal formats must already be merged into one run, so
            // equality with the previous run is a fault.
            if (i > 0 && run.format == p.runs[i - 1].format) return "unmerged runs";
            // Sizes are kept in half points, so the accepted range 1–3276 means 0.5 pt to 1638 pt.
            if (run.format.halfPoints < 1 || run.format.halfPoints > 3276) return "font size out of range";
        }
        if (p.numbering && !validUtf8(p.numbering->label())) return "numbering label is not UTF-8";
    }
    for (const auto& f : doc.fonts)
        if (!validUtf8(f.name)) return "font name is not UTF-8";
    for (const auto& problem : doc.problems)
        if (problem.offset > inputSize) return "problem offset past the input";
    return {};
}

}  // namespace quorvantis::rtf
