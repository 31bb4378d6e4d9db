#include "sheets/cheat_list.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace quorvantis::sheets {

namespace {

using genie::Console;
using genie::Decoded;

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

// Whether two patches leave one byte with different values: the same address,
// different values, and not two compare bytes that differ (those select
// different banks behind the address, so both take effect).
bool patchesClash(const genie::Patch& a, const genie::Patch& b) {
    if (a.address != b.address || a.value == b.value) return false;
    return !(a.compare && b.compare && *a.compare != *b.compare);
}

// "12", "12b", ...: the id of an entry's code set.
std::string setId(int number, std::size_t alternative) {
    std::string id = std::to_string(number);
    if (alternative == 0) return id;
    if (alternative < 26) return id + static_cast<char>('a' + alternative);
    return id + "-" + std::to_string(alternative);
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

// Splitting a code set whose codes patch one byte with different values.
//
// Codes that clash are linked; the codes linked to each other, directly or
// through others, form a clash group, of which a working cheat can take only
// the codes of one patch: one option. A set is split into one cheat for each
// way to take one option of every group, with every code outside the groups.

using CodePlace = std::size_t;  // a code's place in its set
using Places = std::vector<CodePlace>;  // in set order

// The codes of a group that make one and the same patch.
struct Option {
    Places codes;
};

// Codes linked by clashes, as options in the order of their first code.
struct ClashGroup {
    std::vector<Option> options;
};

// One cheat of a split set: the options it takes.
struct Choice {
    Places taken;  // the codes of the chosen options, in set order
};

// The clash groups of a set, in the order of their first code; none when no
// codes clash.
std::vector<ClashGroup> clashGroupsOf(const std::vector<Decoded>& codes) {
    // Each code starts in a group of its own; a clash puts the second code's
    // group into the first's.
    std::vector<std::size_t> groupOf(codes.size());
    for (CodePlace i = 0; i < codes.size(); ++i) groupOf[i] = i;
    std::vector<bool> clashes(codes.size(), false);
    for (CodePlace i = 0; i < codes.size(); ++i) {
        for (CodePlace j = i + 1; j < codes.size(); ++j) {
            if (!patchesClash(codes[i].patch, codes[j].patch)) continue;
            clashes[i] = clashes[j] = true;
            const std::size_t from = groupOf[j], into = groupOf[i];
            std::replace(groupOf.begin(), groupOf.end(), from, into);
        }
    }
    std::vector<ClashGroup> groups;
    std::map<std::size_t, std::size_t> placeOfGroup;  // groupOf's label -> place in groups
    for (CodePlace i = 0; i < codes.size(); ++i) {
        if (!clashes[i]) continue;
        const auto [at, added] = placeOfGroup.try_emplace(groupOf[i], groups.size());
        if (added) groups.emplace_back();
        std::vector<Option>& options = groups[at->second].options;
        const auto samePatch = std::find_if(options.begin(), options.end(), [&](const Option& option) {
            return codes[option.codes.front()].patch == codes[i].patch;
        });
        if (samePatch == options.end())
            options.push_back(Option{{i}});
        else
            samePatch->codes.push_back(i);
    }
    return groups;
}

// An entry with thousands of combinations is not a choice anyone makes.
constexpr std::size_t kMaxChoices = 64;

// Every way to take one option of each group, the first group varying slowest.
Result<std::vector<Choice>> choicesOf(const std::vector<ClashGroup>& groups) {
    std::size_t count = 1;
    for (const ClashGroup& group : groups) {
        count *= group.options.size();
        if (count > kMaxChoices)
            return errorOf("more than " + std::to_string(kMaxChoices) +
                           " combinations of codes that exclude each other");
    }
    std::vector<Choice> choices{Choice{}};
    for (const ClashGroup& group : groups) {
        std::vector<Choice> longer;
        for (const Choice& choice : choices) {
            for (const Option& option : group.options) {
                Choice next = choice;
                next.taken.insert(next.taken.end(), option.codes.begin(), option.codes.end());
                longer.push_back(std::move(next));
            }
        }
        choices = std::move(longer);
    }
    for (Choice& choice : choices) std::sort(choice.taken.begin(), choice.taken.end());
    return choices;
}

// The cheats of one code set: one cheat (`set` as it is), or one for each
// choice when codes of the set patch one byte with different values.
Status addCodeSet(std::vector<Decoded> codes, const Cheat& set, std::vector<Cheat>& out) {
    const std::vector<ClashGroup> groups = clashGroupsOf(codes);
    if (groups.empty()) {
        Cheat cheat = set;
        cheat.codes = std::move(codes);
        out.push_back(std::move(cheat));
        return {};
    }
    const Result<std::vector<Choice>> choices = choicesOf(groups);
    if (!choices) return choices.error();

    std::vector<bool> grouped(codes.size(), false);
    for (const ClashGroup& group : groups)
        for (const Option& option : group.options)
            for (CodePlace i : option.codes) grouped[i] = true;

    const int count = static_cast<int>(choices->size());
    for (int n = 1; n <= count; ++n) {
        const Choice& choice = (*choices)[static_cast<std::size_t>(n - 1)];
        std::string label;
        for (CodePlace i : choice.taken) label += (label.empty() ? "" : " + ") + codes[i].canonical;
        Cheat cheat = set;
        cheat.choice = n;
        cheat.choices = count;
        cheat.id = set.id + "." + std::to_string(n);
        cheat.name += " (one of " + std::to_string(count) + ": " + label + ")";
        for (CodePlace i = 0; i < codes.size(); ++i)
            if (!grouped[i] || std::binary_search(choice.taken.begin(), choice.taken.end(), i))
                cheat.codes.push_back(codes[i]);
        out.push_back(std::move(cheat));
    }
    return {};
}

}  // namespace

// The sheet's entries as cheats in sheet order: each entry's codes, then each
// of its alternative code sets under a name that says so. A group heading
// before an entry goes before its name ("Stage 2: Infinite time").
Result<std::vector<Cheat>> cheatsOf(const SheetData& sheet, Platform platform) {
    const Console console = consoleOf(platform);
    std::vector<Cheat> cheats;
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
            Cheat set = base;
            set.alternative = static_cast<int>(s);
            set.id = setId(number, s);
            if (s > 0)
                set.name +=
                    entry->alternatives.size() == 1 ? " (alternative)" : " (alternative " + std::to_string(s) + ")";
            std::vector<Decoded> codes;
            for (const std::string& code : *sets[s]) {
                auto decoded = genie::decode(code, console);
                if (!decoded) return errorOf("entry " + std::to_string(number) + ": " + code + ": " + decoded.error().message);
                codes.push_back(std::move(*decoded));
            }
            if (codes.empty()) continue;
            if (Status added = addCodeSet(std::move(codes), set, cheats); !added)
                return errorOf("entry " + std::to_string(number) + ": " + added.error().message);
        }
    }
    return cheats;
}

Result<std::vector<Cheat>> ownCheats(std::span<const std::string> codes, Platform platform, int firstNumber) {
    std::vector<Cheat> cheats;
    std::string wrong;  // every code that does not decode
    for (const std::string& code : codes) {
        auto decoded = genie::decode(code, consoleOf(platform));
        if (!decoded) {
            wrong += (wrong.empty() ? "" : "; ") + code + ": " + decoded.error().message;
            continue;
        }
        Cheat cheat;
        cheat.id = "own" + std::to_string(firstNumber + static_cast<int>(cheats.size()));
        cheat.description = "Own code: " + decoded->canonical;
        cheat.name = cheat.description;
        cheat.codes.push_back(std::move(*decoded));
        cheats.push_back(std::move(cheat));
    }
    if (!wrong.empty()) return errorOf(std::move(wrong));
    return cheats;
}

const Cheat* findCheat(std::span<const Cheat> cheats, std::string_view id) {
    const std::string normal = normalId(id);
    for (const Cheat& cheat : cheats)
        if (cheat.id == normal) return &cheat;
    return nullptr;
}

Status enableCheats(std::vector<Cheat>& cheats, std::span<const std::string> ids) {
    std::vector<Cheat> chosen = cheats;
    for (Cheat& cheat : chosen) cheat.enabled = false;
    for (const std::string& id : ids) {
        if (const Cheat* cheat = findCheat(chosen, id)) {
            chosen[static_cast<std::size_t>(cheat - chosen.data())].enabled = true;
            continue;
        }
        const std::string prefix = normalId(id) + ".";
        std::string choices;
        for (const Cheat& cheat : cheats)
            if (cheat.id.starts_with(prefix)) choices += (choices.empty() ? "" : ", ") + cheat.id;
        if (!choices.empty())
            return errorOf("entry " + id + " has codes that exclude each other: choose one of " + choices);
        return errorOf("no cheat " + id + " on this sheet");
    }
    if (Status fits = checkClashes(chosen); !fits) return fits;
    cheats = std::move(chosen);
    return {};
}

Result<std::vector<std::string>> parseCheatIds(std::string_view list) {
    const std::string whole(list);
    std::vector<std::string> ids;
    for (;;) {
        const std::size_t comma = list.find(',');
        std::string_view part = list.substr(0, comma);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (part.empty()) return errorOf("an empty entry in '" + whole + "'");
        ids.emplace_back(part);
        if (comma == std::string_view::npos) return ids;
        list.remove_prefix(comma + 1);
    }
}

Status checkClashes(std::span<const Cheat> cheats) {
    for (std::size_t a = 0; a < cheats.size(); ++a) {
        if (!cheats[a].enabled) continue;
        for (std::size_t b = a; b < cheats.size(); ++b) {
            if (!cheats[b].enabled) continue;
            for (std::size_t i = 0; i < cheats[a].codes.size(); ++i) {
                for (std::size_t j = a == b ? i + 1 : 0; j < cheats[b].codes.size(); ++j) {
                    const Decoded &x = cheats[a].codes[i], &y = cheats[b].codes[j];
                    if (!patchesClash(x.patch, y.patch)) continue;
                    const int digits = x.patch.console == Console::NES ? 4 : 6;
                    const std::string where = "$" + genie::hex(x.patch.address, digits);
                    const std::string first = cheats[a].id + " (" + x.canonical + ")";
                    const std::string second = a == b ? y.canonical : cheats[b].id + " (" + y.canonical + ")";
                    return errorOf(first + " and " + second + " patch " + where + " with different values: choose one");
                }
            }
        }
    }
    return {};
}

}  // namespace quorvantis::sheets
