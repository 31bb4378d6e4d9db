/*
 * Turns a SheetData into the RTF layout that readSheet parses back: a fixed head of seven
 * paragraphs (title, blank, info heading, info line, blank, codes heading, blank), then the items
 * in sheet order, closed by "\par }". Every piece of user text goes through rtfText, which escapes
 * it for code page 1252 and adds a warning to the WrittenSheet for each character it turns into
 * '?'. Writing never fails. writeSheet carries the font-size state and the entry number from item
 * to item, so the items must be written in order.
 */
#include "sheets/sheet_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "base/utf8.h"
#include "rtf/encoding.h"

namespace quorvantis::sheets {

namespace {

// Gives a lowercase RTF hex escape and uses only the low eight bits, so 0xE9 gives \'e9.
std::string hexEscape(int byte) {
    constexpr std::string_view kHex = "0123456789abcdef";
    return {'\\', '\'', kHex[(byte >> 4) & 0xF], kHex[byte & 0xF]};
}

// Names a code point for warnings with at least four hex digits: 0x1F gives "U+001F" and 0x1F600
// gives "U+1F600".
std::string codePoint(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

std::string rtfText(std::string_view utf8, std::string_view where, std::vector<std::string>& warnings) {
    std::string out;
    std::size_t pos = 0;
    // Each character or byte that cannot be written adds exactly one '?' to the text and one
    // warning, and the warning is prefixed by where.
    auto unwritable = [&](const std::string& what) {
        out += '?';
        warnings.push_back(std::string(where) + ": " + what + " cannot be written in code page 1252; written as '?'");
    };
    while (pos < utf8.size()) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(utf8, pos, c);
        // A byte that does not decode is replaced and skipped on its own, so decoding starts again
        // at the next byte.
        if (length == 0) {
            unwritable("a byte that is not UTF-8");
            ++pos;
            continue;
        }
        pos += length;
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\t') {
            // The trailing space ends the control word, so a letter after the tab is not read as
            // part of it.
            out += "\\tab ";
        } else if (isControl(c)) {
            unwritable("control character " + codePoint(c));
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const int b = rtf::toCp1252(c); b >= 0) {
            out += hexEscape(b);
        } else {
            unwritable(codePoint(c));
        }
    }
    return out;
}

std::string infoLine(const std::optional<GameInfo>& info, Platform platform) {
    // Uses the field order and the " | " separators that parseInfo in the reader splits on.
    if (!info) return "[Unknown]";
    std::string line;
    if (platform == Platform::SNES) line = "Publisher: " + info->publisher + " | ";
    line += "Year: " + info->year + " | Players: " + info->players + " | Cart Size: " + info->cartSize;
    return line;
}

bool restartsNumberingPerGroup(std::string_view key) { return key == "nesQuattroAdv" || key == "nesQuattroArcade"; }

WrittenSheet writeSheet(const SheetData& sheet, Platform platform) {
    WrittenSheet result;
    std::string& rtf = result.rtf;
    auto line = [&](std::string_view head, std::string_view text = {}) {
        rtf.append(head).append(text).append("\r\n");
    };
    auto text = [&](std::string_view utf8, const std::string& where) { return rtfText(utf8, where, result.warnings); };

    // The Symbol font is declared as \f1 only when a note will use it for the character before its
    // tab.
    const bool hasNotes = std::any_of(sheet.items.begin(), sheet.items.end(),
                                      [](const SheetItem& item) { return std::holds_alternative<Note>(item); });
    line(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\\deflangfe1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
        "Verdana;}",
        hasNotes ? "{\\f1\\froman\\fprq2\\fcharset2 Symbol;}}" : "}");
    line("\\viewkind4\\uc1\\pard\\qc\\ul\\b\\f0\\fs20 ", text(sheet.title, "title"));
    line("\\par \\pard\\ulnone\\b0 ");
    line("\\par \\ul Game Info:");
    line("\\par \\ulnone\\fs16 ", text(infoLine(sheet.info, platform), "info line"));
    line("\\par \\fs20 ");
    line("\\par \\ul Game Genie Codes:");
    line("\\par \\ulnone ");

    // The code list is in 8 pt. The first entry line sets the size; a note or
    // a heading standing before it sets it itself.
    bool small = false;
    // small records whether \fs16 is already in force. firstEntry records whether an entry line
    // has been written yet. number counts entries, and it restarts at a heading only for the keys
    // that restartsNumberingPerGroup names.
    bool firstEntry = true;
    int number = 0;
    const bool restart = restartsNumberingPerGroup(sheet.key);
    for (std::size_t i = 0; i < sheet.items.size(); ++i) {
        const bool last = i + 1 == sheet.items.size();
        const std::string where = "item " + std::to_string(i + 1);
        if (const auto* entry = std::get_if<CodeEntry>(&sheet.items[i])) {
            ++number;
            line(firstEntry ? "\\par \\fs16 " : "\\par ",
                 std::to_string(number) + ".) " + text(codesText(*entry, platform), where + " codes"));
            line("\\par ", text(entry->description, where + " description"));
            if (!last) line("\\par ");
            firstEntry = false;
            small = true;
        } else if (const auto* note = std::get_if<Note>(&sheet.items[i])) {
            line(small ? "\\par \\pard\\fi-360\\li720\\tx720\\f1\\'b7\\tab\\f0 "
                       : "\\par \\pard\\fi-360\\li720\\tx720\\f1\\fs16\\'b7\\tab\\f0 ",
                 text(note->text, where + " note"));
            // A note that is not the last item is followed by a blank paragraph with \pard, so its
            // hanging indent does not carry into the next item.
            if (!last) line("\\par \\pard ");
            small = true;
        } else {
            const auto& heading = std::get<Heading>(sheet.items[i]);
            // A heading gets no blank paragraph after it. With a restarting key, the items
            // Heading, Entry, Entry, Heading, Entry are numbered 1, 2, then 1 again.
            line(small ? "\\par \\b " : "\\par \\fs16\\b ", text(heading.text, where + " heading") + "\\b0 ");
            if (restart) number = 0;
            small = true;
        }
    }
    line("\\par }");
    return result;
}

}  // namespace quorvantis::sheets
