#include "sheets/sheet_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace quorvantis::sheets {

namespace {

// Code page 1252 at 0x80 to 0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char32_t, 32> kCp1252High{0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code page 1252 byte of a character, or -1.
int cp1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    const auto it = std::find(kCp1252High.begin(), kCp1252High.end(), c);
    return it == kCp1252High.end() ? -1 : 0x80 + static_cast<int>(it - kCp1252High.begin());
}

// Decodes the UTF-8 character at text[pos]; returns its length, or 0 when the
// bytes there are not well-formed UTF-8.
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07u;
    } else
        return 0;
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(pos + i) & 0x3Fu);
    }
    const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

std::string hexEscape(int byte) {
    constexpr std::string_view kHex = "0123456789abcdef";
    return {'\\', '\'', kHex[(byte >> 4) & 0xF], kHex[byte & 0xF]};
}

std::string codePoint(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

}  // namespace

std::string rtfText(std::string_view utf8, std::string_view where, std::vector<std::string>& warnings) {
    std::string out;
    std::size_t pos = 0;
    auto unwritable = [&](const std::string& what) {
        out += '?';
        warnings.push_back(std::string(where) + ": " + what + " cannot be written in code page 1252; written as '?'");
    };
    while (pos < utf8.size()) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(utf8, pos, c);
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
            out += "\\tab ";
        } else if (c < 0x20 || c == 0x7F) {
            unwritable("control character " + codePoint(c));
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const int b = cp1252Byte(c); b >= 0) {
            out += hexEscape(b);
        } else {
            unwritable(codePoint(c));
        }
    }
    return out;
}

std::string infoLine(const std::optional<GameInfo>& info, Platform platform) {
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
            if (!last) line("\\par \\pard ");
            small = true;
        } else {
            const auto& heading = std::get<Heading>(sheet.items[i]);
            line(small ? "\\par \\b " : "\\par \\fs16\\b ", text(heading.text, where + " heading") + "\\b0 ");
            if (restart) number = 0;
            small = true;
        }
    }
    line("\\par }");
    return result;
}

}  // namespace quorvantis::sheets
