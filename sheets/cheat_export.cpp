// Each format follows what that emulator's loader accepts:
// - RetroArch .cht: "key = value" lines; a quoted value runs to the next double
//   quote (there is no escape), and the first line with a key wins.
// - FCEUX .cht: one line a patch, "S" (a read substitution: a ROM patch), "C"
//   when a compare byte follows, ":" for a disabled cheat, then
//   aaaa:vv[:cc]: and the name; the loader copies the name with its line end
//   into a buffer of 128 bytes, so a name is cut to 125 bytes.
// - Snes9x .cht: BML nodes "cheat" with "name:", "code:" (codes joined by "+")
//   and "enable" when enabled; "//" starts a comment anywhere on a line and
//   blanks around a value are trimmed.
// - Mesen: JSON {"Cheats": [{"Description", "Type", "Enabled", "Codes"}]},
//   property names as written, the type by its enum name, the codes one a line.
#include "sheets/cheat_export.h"

#include <cstdio>

#include "genie/genie.h"

namespace quorvantis::sheets {

namespace {

using genie::Console;

// One cheat of the file: a name and the canonical codes entered together.
struct Cheat {
    std::string name;
    std::vector<genie::Decoded> codes;
};

// Whitespace and control characters as single spaces, none at either end.
std::string oneLine(std::string_view text) {
    std::string line;
    for (char c : text) {
        const bool blank = static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == 0x7F;
        if (blank) {
            if (!line.empty() && line.back() != ' ') line += ' ';
        } else {
            line += c;
        }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// text cut to at most maxBytes without splitting a UTF-8 sequence.
std::string cutUtf8(std::string text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Built by appending, never by replacing in place.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t done = 0;
    for (std::size_t at; (at = text.find(from, done)) != std::string_view::npos; done = at + from.size()) {
        out.append(text.substr(done, at - done));
        out.append(to);
    }
    out.append(text.substr(done));
    return out;
}

struct Cheats {
    std::vector<Cheat> cheats;
    std::string error;
};

// The sheet's entries as cheats in sheet order: each entry's codes, then each
// of its alternative code sets under a name that says so. A group heading
// before an entry goes before its name ("Stage 2: Infinite time").
Cheats collectCheats(const SheetData& sheet, Console console) {
    Cheats result;
    std::string heading;
    int index = 0;
    for (const SheetItem& item : sheet.items) {
        if (const auto* h = std::get_if<Heading>(&item)) {
            heading = oneLine(h->text);
            while (!heading.empty() && (heading.back() == ':' || heading.back() == ' ')) heading.pop_back();
            continue;
        }
        const auto* entry = std::get_if<CodeEntry>(&item);
        if (!entry) continue;
        ++index;
        const int number = entry->number > 0 ? entry->number : index;
        std::string name = oneLine(entry->description);
        if (name.empty()) name = "Code " + std::to_string(number);
        if (!heading.empty()) name = heading + ": " + name;

        std::vector<const CodeSet*> sets{&entry->codes};
        for (const CodeSet& alternative : entry->alternatives) sets.push_back(&alternative);
        for (std::size_t s = 0; s < sets.size(); ++s) {
            Cheat cheat;
            cheat.name = name;
            if (s > 0)
                cheat.name +=
                    entry->alternatives.size() == 1 ? " (alternative)" : " (alternative " + std::to_string(s) + ")";
            for (const std::string& code : *sets[s]) {
                auto decoded = genie::decode(code, console);
                if (!decoded) {
                    result.error = "entry " + std::to_string(number) + ": " + code + ": " + decoded.error;
                    return result;
                }
                cheat.codes.push_back(std::move(*decoded.code));
            }
            if (!cheat.codes.empty()) result.cheats.push_back(std::move(cheat));
        }
    }
    return result;
}

std::string hexLower(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*x", digits, value);
    return buffer;
}

// The canonical codes of a cheat, joined by separator.
std::string joinedCodes(const Cheat& cheat, std::string_view separator) {
    std::string joined;
    for (const genie::Decoded& code : cheat.codes) {
        if (!joined.empty()) joined += separator;
        joined += code.canonical;
    }
    return joined;
}

std::string retroArch(const std::vector<Cheat>& cheats) {
    std::string text = "cheats = " + std::to_string(cheats.size()) + "\n";
    for (std::size_t i = 0; i < cheats.size(); ++i) {
        const std::string n = "cheat" + std::to_string(i);
        const std::string codes = joinedCodes(cheats[i], "+");
        text += "\n" + n + "_desc = \"" + replaceAll(cheats[i].name, "\"", "'") + "\"\n";
        text += n + "_code = \"" + codes + "\"\n";
        text += n + "_enable = false\n";
    }
    return text;
}

constexpr std::size_t kFceuxNameBytes = 125;

std::string fceux(const std::vector<Cheat>& cheats) {
    std::string text;
    for (const Cheat& cheat : cheats) {
        const std::size_t parts = cheat.codes.size();
        for (std::size_t p = 0; p < parts; ++p) {
            const genie::Patch& patch = cheat.codes[p].patch;
            const std::string suffix =
                parts > 1 ? " (code " + std::to_string(p + 1) + " of " + std::to_string(parts) + ")" : "";
            const std::string name = cutUtf8(cheat.name, kFceuxNameBytes - suffix.size()) + suffix;
            text += patch.compare ? "SC:" : "S:";
            text += hexLower(patch.address, 4) + ":" + hexLower(patch.value, 2) + ":";
            if (patch.compare) text += hexLower(*patch.compare, 2) + ":";
            text += name + "\n";
        }
    }
    return text;
}

std::string snes9x(const std::vector<Cheat>& cheats) {
    std::string text;
    for (const Cheat& cheat : cheats) {
        std::string name = cheat.name;
        while (name.find("//") != std::string::npos) name = replaceAll(name, "//", "/");
        const std::string codes = joinedCodes(cheat, "+");
        text += "cheat\n  name: " + name + "\n  code: " + codes + "\n\n";
    }
    return text;
}

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    quoted += "\\u" + hexLower(static_cast<unsigned char>(c), 4);
                else
                    quoted += c;
        }
    }
    return quoted + "\"";
}

std::string mesen(const std::vector<Cheat>& cheats, Console console) {
    std::string text = "{\n  \"Cheats\": [";
    for (std::size_t i = 0; i < cheats.size(); ++i) {
        const std::string codes = joinedCodes(cheats[i], "\n");
        text += i ? ",\n    {\n" : "\n    {\n";
        text += "      \"Description\": " + jsonString(cheats[i].name) + ",\n";
        text +=
            std::string("      \"Type\": \"") + (console == Console::NES ? "NesGameGenie" : "SnesGameGenie") + "\",\n";
        text += "      \"Enabled\": false,\n";
        text += "      \"Codes\": " + jsonString(codes) + "\n    }";
    }
    text += cheats.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}

}  // namespace

std::string_view formatName(CheatFormat format) {
    switch (format) {
        case CheatFormat::RetroArch:
            return "retroarch";
        case CheatFormat::Fceux:
            return "fceux";
        case CheatFormat::Snes9x:
            return "snes9x";
        case CheatFormat::Mesen:
            return "mesen";
    }
    return "";
}

std::string_view formatLabel(CheatFormat format) {
    switch (format) {
        case CheatFormat::RetroArch:
            return "RetroArch cheat file";
        case CheatFormat::Fceux:
            return "FCEUX cheat file";
        case CheatFormat::Snes9x:
            return "Snes9x cheat file";
        case CheatFormat::Mesen:
            return "Mesen cheat file";
    }
    return "";
}

std::string_view fileExtension(CheatFormat format) { return format == CheatFormat::Mesen ? "json" : "cht"; }

std::vector<CheatFormat> formatsFor(Platform platform) {
    if (platform == Platform::NES) return {CheatFormat::RetroArch, CheatFormat::Fceux, CheatFormat::Mesen};
    return {CheatFormat::RetroArch, CheatFormat::Snes9x, CheatFormat::Mesen};
}

std::optional<CheatFormat> formatNamed(std::string_view name) {
    for (CheatFormat format : {CheatFormat::RetroArch, CheatFormat::Fceux, CheatFormat::Snes9x, CheatFormat::Mesen}) {
        if (formatName(format) == name) return format;
    }
    return std::nullopt;
}

CheatExport exportCheats(const SheetData& sheet, Platform platform, CheatFormat format) {
    CheatExport result;
    if (format == CheatFormat::Fceux && platform != Platform::NES) {
        result.error = "FCEUX cheat files hold NES codes only; this is a SNES sheet";
        return result;
    }
    if (format == CheatFormat::Snes9x && platform != Platform::SNES) {
        result.error = "Snes9x cheat files hold SNES codes only; this is a NES sheet";
        return result;
    }
    const Console console = consoleOf(platform);
    Cheats cheats = collectCheats(sheet, console);
    if (!cheats.error.empty()) {
        result.error = sheet.key + ": " + cheats.error;
        return result;
    }
    if (cheats.cheats.empty()) {
        // RetroArch refuses a file of no cheats, and an empty list helps nobody.
        result.error = sheet.key + ": the sheet has no codes";
        return result;
    }
    switch (format) {
        case CheatFormat::RetroArch:
            result.text = retroArch(cheats.cheats);
            break;
        case CheatFormat::Fceux:
            result.text = fceux(cheats.cheats);
            break;
        case CheatFormat::Snes9x:
            result.text = snes9x(cheats.cheats);
            break;
        case CheatFormat::Mesen:
            result.text = mesen(cheats.cheats, console);
            break;
    }
    return result;
}

}  // namespace quorvantis::sheets
