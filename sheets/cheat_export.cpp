// Each format follows what that emulator's loader accepts:
// - RetroArch .cht: "key = value" lines; a quoted value runs to the next double
//   quote (there is no escape), and the first line with a key wins.
// - FCEUX .cht: one line a patch, "S" (a read substitution: a ROM patch), "C"
//   when a compare byte follows, ":" for a disabled cheat, then
//   aaaa:vv[:cc]: and the name; the loader copies the name with its line end
//   into a buffer of 128 bytes, so a name is cut to 125 bytes.
// - Snes9x .cht: BML nodes "cheat" with "name:", "code:" (codes joined by "+")
//   and a child "enable" when enabled; "//" starts a comment anywhere on a line
//   and blanks around a value are trimmed.
// - Mesen: JSON {"Cheats": [{"Description", "Type", "Enabled", "Codes"}]},
//   property names as written, the type by its enum name, the codes one a line.
#include "sheets/cheat_export.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "genie/genie.h"

namespace quorvantis::sheets {

namespace {

using genie::Console;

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

// Whether two patches leave one byte with different values: the same address,
// different values, and not two compare bytes that differ (those select
// different banks behind the address, so both take effect).
bool patchesClash(const genie::Patch& a, const genie::Patch& b) {
    if (a.address != b.address || a.value == b.value) return false;
    return !(a.compare && b.compare && *a.compare != *b.compare);
}

// An entry with thousands of combinations is not a choice anyone makes.
constexpr std::size_t kMaxChoices = 64;

// "12", "12b", ...: the id of an entry's code set.
std::string setId(int number, std::size_t alternative) {
    std::string id = std::to_string(number);
    if (alternative == 0) return id;
    if (alternative < 26) return id + static_cast<char>('a' + alternative);
    return id + "-" + std::to_string(alternative);
}

// The cheats of one code set: one cheat, or one per choice when codes of the
// set patch one byte with different values. Every code that clashes with
// another belongs to a group (codes linked by clashes); a choice takes one
// patch of each group (codes with the same patch together) and every code
// outside the groups.
std::string splitSet(const std::vector<genie::Decoded>& codes, const Cheat& base, std::vector<Cheat>& out) {
    const std::size_t n = codes.size();
    std::vector<std::size_t> group(n);
    for (std::size_t i = 0; i < n; ++i) group[i] = i;
    const auto root = [&group](std::size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    bool anyClash = false;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (patchesClash(codes[i].patch, codes[j].patch)) {
                group[root(j)] = root(i);
                anyClash = true;
            }
    if (!anyClash) {
        Cheat cheat = base;
        cheat.codes = codes;
        out.push_back(std::move(cheat));
        return {};
    }
    // The groups in the order of their first code; each a list of options, an
    // option the codes of one patch.
    std::vector<std::size_t> roots;
    std::vector<std::vector<std::vector<std::size_t>>> groups;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = root(i);
        bool grouped = false;
        for (std::size_t j = 0; j < n && !grouped; ++j) grouped = j != i && root(j) == r;
        if (!grouped) continue;
        auto at = std::find(roots.begin(), roots.end(), r);
        if (at == roots.end()) {
            roots.push_back(r);
            groups.emplace_back();
            at = roots.end() - 1;
        }
        auto& options = groups[static_cast<std::size_t>(at - roots.begin())];
        auto same = std::find_if(options.begin(), options.end(),
                                 [&](const std::vector<std::size_t>& o) { return codes[o[0]].patch == codes[i].patch; });
        if (same == options.end())
            options.push_back({i});
        else
            same->push_back(i);
    }
    std::size_t total = 1;
    for (const auto& options : groups) {
        total *= options.size();
        if (total > kMaxChoices) return "more than " + std::to_string(kMaxChoices) + " combinations of codes that exclude each other";
    }
    const std::string baseId = base.id;
    for (std::size_t c = 0; c < total; ++c) {
        std::vector<bool> keep(n, true);
        for (std::size_t i = 0; i < n; ++i)
            if (std::find(roots.begin(), roots.end(), root(i)) != roots.end()) keep[i] = false;
        std::string label;
        std::size_t rest = c;
        std::vector<std::size_t> chosen;
        for (std::size_t g = groups.size(); g-- > 0;) {  // the first group varies slowest
            const auto& options = groups[g];
            for (std::size_t i : options[rest % options.size()]) chosen.push_back(i);
            rest /= options.size();
        }
        std::sort(chosen.begin(), chosen.end());
        for (std::size_t i : chosen) {
            keep[i] = true;
            if (!label.empty()) label += " + ";
            label += codes[i].canonical;
        }
        Cheat cheat = base;
        cheat.choice = static_cast<int>(c + 1);
        cheat.choices = static_cast<int>(total);
        cheat.id = baseId + "." + std::to_string(c + 1);
        cheat.name += " (one of " + std::to_string(total) + ": " + label + ")";
        for (std::size_t i = 0; i < n; ++i)
            if (keep[i]) cheat.codes.push_back(codes[i]);
        out.push_back(std::move(cheat));
    }
    return {};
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

std::string retroArch(std::span<const Cheat> cheats) {
    std::string text = "cheats = " + std::to_string(cheats.size()) + "\n";
    for (std::size_t i = 0; i < cheats.size(); ++i) {
        const std::string n = "cheat" + std::to_string(i);
        const std::string codes = joinedCodes(cheats[i], "+");
        text += "\n" + n + "_desc = \"" + replaceAll(cheats[i].name, "\"", "'") + "\"\n";
        text += n + "_code = \"" + codes + "\"\n";
        text += n + "_enable = " + (cheats[i].enabled ? "true" : "false") + "\n";
    }
    return text;
}

constexpr std::size_t kFceuxNameBytes = 125;

std::string fceux(std::span<const Cheat> cheats) {
    std::string text;
    for (const Cheat& cheat : cheats) {
        const std::size_t parts = cheat.codes.size();
        for (std::size_t p = 0; p < parts; ++p) {
            const genie::Patch& patch = cheat.codes[p].patch;
            const std::string suffix =
                parts > 1 ? " (code " + std::to_string(p + 1) + " of " + std::to_string(parts) + ")" : "";
            const std::string name = cutUtf8(cheat.name, kFceuxNameBytes - suffix.size()) + suffix;
            text += patch.compare ? "SC" : "S";
            if (!cheat.enabled) text += ':';
            text += hexLower(patch.address, 4) + ":" + hexLower(patch.value, 2) + ":";
            if (patch.compare) text += hexLower(*patch.compare, 2) + ":";
            text += name + "\n";
        }
    }
    return text;
}

std::string snes9x(std::span<const Cheat> cheats) {
    std::string text;
    for (const Cheat& cheat : cheats) {
        std::string name = cheat.name;
        while (name.find("//") != std::string::npos) name = replaceAll(name, "//", "/");
        const std::string codes = joinedCodes(cheat, "+");
        text += "cheat\n  name: " + name + "\n  code: " + codes + "\n";
        if (cheat.enabled) text += "  enable\n";
        text += "\n";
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

std::string mesen(std::span<const Cheat> cheats, Console console) {
    std::string text = "{\n  \"Cheats\": [";
    for (std::size_t i = 0; i < cheats.size(); ++i) {
        const std::string codes = joinedCodes(cheats[i], "\n");
        text += i ? ",\n    {\n" : "\n    {\n";
        text += "      \"Description\": " + jsonString(cheats[i].name) + ",\n";
        text +=
            std::string("      \"Type\": \"") + (console == Console::NES ? "NesGameGenie" : "SnesGameGenie") + "\",\n";
        text += std::string("      \"Enabled\": ") + (cheats[i].enabled ? "true" : "false") + ",\n";
        text += "      \"Codes\": " + jsonString(codes) + "\n    }";
    }
    text += cheats.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}

// An id as typed, in the form cheats carry: lower case, "12a" as "12".
std::string normalId(std::string_view id) {
    std::string normal;
    for (char c : id) normal += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::size_t digits = 0;
    while (digits < normal.size() && std::isdigit(static_cast<unsigned char>(normal[digits]))) ++digits;
    if (digits > 0 && digits < normal.size() && normal[digits] == 'a' &&
        (digits + 1 == normal.size() || normal[digits + 1] == '.'))
        normal.erase(digits, 1);
    return normal;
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

// The sheet's entries as cheats in sheet order: each entry's codes, then each
// of its alternative code sets under a name that says so. A group heading
// before an entry goes before its name ("Stage 2: Infinite time").
CheatList cheatsOf(const SheetData& sheet, Platform platform) {
    const Console console = consoleOf(platform);
    CheatList result;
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
        Cheat base;
        base.number = number;
        base.description = oneLine(entry->description);
        base.name = base.description.empty() ? "Code " + std::to_string(number) : base.description;
        if (!heading.empty()) base.name = heading + ": " + base.name;

        std::vector<const CodeSet*> sets{&entry->codes};
        for (const CodeSet& alternative : entry->alternatives) sets.push_back(&alternative);
        for (std::size_t s = 0; s < sets.size(); ++s) {
            Cheat cheat = base;
            cheat.alternative = static_cast<int>(s);
            cheat.id = setId(number, s);
            if (s > 0)
                cheat.name +=
                    entry->alternatives.size() == 1 ? " (alternative)" : " (alternative " + std::to_string(s) + ")";
            std::vector<genie::Decoded> codes;
            for (const std::string& code : *sets[s]) {
                auto decoded = genie::decode(code, console);
                if (!decoded) {
                    result.cheats.clear();
                    result.error = "entry " + std::to_string(number) + ": " + code + ": " + decoded.error().message;
                    return result;
                }
                codes.push_back(std::move(*decoded));
            }
            if (codes.empty()) continue;
            if (std::string error = splitSet(codes, cheat, result.cheats); !error.empty()) {
                result.cheats.clear();
                result.error = "entry " + std::to_string(number) + ": " + error;
                return result;
            }
        }
    }
    return result;
}

CheatList ownCheats(std::span<const std::string> codes, Platform platform, int firstNumber) {
    CheatList result;
    for (const std::string& code : codes) {
        auto decoded = genie::decode(code, consoleOf(platform));
        if (!decoded) {
            if (!result.error.empty()) result.error += "; ";
            result.error += code + ": " + decoded.error().message;
            continue;
        }
        Cheat cheat;
        cheat.id = "own" + std::to_string(firstNumber + static_cast<int>(result.cheats.size()));
        cheat.description = "Own code: " + decoded->canonical;
        cheat.name = cheat.description;
        cheat.codes.push_back(std::move(*decoded));
        result.cheats.push_back(std::move(cheat));
    }
    if (!result.error.empty()) result.cheats.clear();
    return result;
}

const Cheat* findCheat(std::span<const Cheat> cheats, std::string_view id) {
    const std::string normal = normalId(id);
    for (const Cheat& cheat : cheats)
        if (cheat.id == normal) return &cheat;
    return nullptr;
}

std::string enableCheats(std::vector<Cheat>& cheats, std::span<const std::string> ids) {
    std::vector<bool> on(cheats.size(), false);
    for (const std::string& id : ids) {
        if (const Cheat* cheat = findCheat(cheats, id)) {
            on[static_cast<std::size_t>(cheat - cheats.data())] = true;
            continue;
        }
        const std::string prefix = normalId(id) + ".";
        std::string choices;
        for (const Cheat& cheat : cheats)
            if (cheat.id.starts_with(prefix)) choices += (choices.empty() ? "" : ", ") + cheat.id;
        if (!choices.empty())
            return "entry " + id + " has codes that exclude each other: choose one of " + choices;
        return "no cheat " + id + " on this sheet";
    }
    std::vector<Cheat> chosen = cheats;
    for (std::size_t i = 0; i < chosen.size(); ++i) chosen[i].enabled = on[i];
    if (std::string clash = enabledClash(chosen); !clash.empty()) return clash;
    cheats = std::move(chosen);
    return {};
}

std::optional<std::vector<std::string>> parseCheatIds(std::string_view list) {
    std::vector<std::string> ids;
    for (;;) {
        const std::size_t comma = list.find(',');
        std::string_view part = list.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (part.empty()) return std::nullopt;
        ids.emplace_back(part);
        if (comma == std::string_view::npos) return ids;
        list.remove_prefix(comma + 1);
    }
}

std::string enabledClash(std::span<const Cheat> cheats) {
    for (std::size_t a = 0; a < cheats.size(); ++a) {
        if (!cheats[a].enabled) continue;
        for (std::size_t b = a; b < cheats.size(); ++b) {
            if (!cheats[b].enabled) continue;
            for (std::size_t i = 0; i < cheats[a].codes.size(); ++i) {
                for (std::size_t j = a == b ? i + 1 : 0; j < cheats[b].codes.size(); ++j) {
                    const genie::Decoded &x = cheats[a].codes[i], &y = cheats[b].codes[j];
                    if (!patchesClash(x.patch, y.patch)) continue;
                    const int digits = x.patch.console == Console::NES ? 4 : 6;
                    const std::string where = "$" + genie::hex(x.patch.address, digits);
                    const std::string first = cheats[a].id + " (" + x.canonical + ")";
                    const std::string second = a == b ? y.canonical : cheats[b].id + " (" + y.canonical + ")";
                    return first + " and " + second + " patch " + where + " with different values: choose one";
                }
            }
        }
    }
    return {};
}

// Not empty: the format does not fit the console.
std::string misfit(Platform platform, CheatFormat format) {
    if (format == CheatFormat::Fceux && platform != Platform::NES)
        return "FCEUX cheat files hold NES codes only; this is a SNES sheet";
    if (format == CheatFormat::Snes9x && platform != Platform::SNES)
        return "Snes9x cheat files hold SNES codes only; this is a NES sheet";
    return {};
}

CheatExport writeCheats(std::span<const Cheat> cheats, Platform platform, CheatFormat format) {
    CheatExport result;
    if (result.error = misfit(platform, format); !result.error.empty()) return result;
    if (cheats.empty()) {
        // RetroArch refuses a file of no cheats, and an empty list helps nobody.
        result.error = "there are no codes to write";
        return result;
    }
    for (const Cheat& cheat : cheats) {
        for (const genie::Decoded& code : cheat.codes) {
            if (code.patch.console != consoleOf(platform)) {
                result.error = cheat.id + ": " + code.canonical + " is a code of the other console";
                return result;
            }
        }
    }
    if (result.error = enabledClash(cheats); !result.error.empty()) return result;
    switch (format) {
        case CheatFormat::RetroArch:
            result.text = retroArch(cheats);
            break;
        case CheatFormat::Fceux:
            result.text = fceux(cheats);
            break;
        case CheatFormat::Snes9x:
            result.text = snes9x(cheats);
            break;
        case CheatFormat::Mesen:
            result.text = mesen(cheats, consoleOf(platform));
            break;
    }
    return result;
}

CheatExport exportCheats(const SheetData& sheet, Platform platform, CheatFormat format,
                         std::span<const std::string> enabled) {
    CheatExport result;
    if (result.error = misfit(platform, format); !result.error.empty()) return result;
    CheatList list = cheatsOf(sheet, platform);
    if (!list.error.empty()) {
        result.error = sheet.key + ": " + list.error;
        return result;
    }
    if (list.cheats.empty()) {
        result.error = sheet.key + ": the sheet has no codes";
        return result;
    }
    if (std::string error = enableCheats(list.cheats, enabled); !error.empty()) {
        result.error = sheet.key + ": " + error;
        return result;
    }
    return writeCheats(list.cheats, platform, format);
}

}  // namespace quorvantis::sheets
