/*
 * Builds the program's catalogue once from the compiled-in tables. For each platform it walks the
 * index rows one letter group at a time and keeps each group's rows as a span into a single row
 * vector. Every row that names a key, and every loose entry, becomes a CatalogueEntry with its
 * caption suffix, view width, document path and embedded document bytes. The entries are then
 * sorted by key so that entryByKey can binary-search them. Callers reach all of this through
 * instance(), which returns the same object for the life of the process.
 */
#include "catalogue/catalogue.h"

#include <algorithm>
#include <cassert>

#include "catalogue/tables.h"

namespace quorvantis {

namespace {

// Indexed by group order: 0 is the digits group "#", and 1 to 26 are A to Z.
constexpr std::string_view kCaptions[LetterGroup::kCount] = {"#", "A", "B", "C", "D", "E", "F", "G", "H",
                                                             "I", "J", "K", "L", "M", "N", "O", "P", "Q",
                                                             "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

// Entries whose caption is not "<window title> [NES|SNES] - Quorvantis".
struct CaptionException {
    std::string_view key;
    std::string_view suffix;
};
// Searched in order by captionSuffixOf, first match wins; an empty suffix makes the caption the
// window title alone.
constexpr CaptionException kCaptionExceptions[] = {
    {"nesBaseballSim1000", ""},
    {"nesDoubleDragon3", ""},
    {"nesGolgo13Mafat", ""},
    {"nesGotcha", ""},
    {"snsBestOfTheBest", ""},
    {"snsLawnmowerMan", ""},
    {"snsSimpsonsBartsNightmare", ""},
    {"snsSuperBowling", ""},
    {"snsNBAJam", ""},
    {"snsPrinceOfPersia", ""},
    {"snsDonkeyKongCountry2", " - Quorvantis"},
    // "Quorvnatis" (sic): these four captions are shown misspelt, as stored.
    {"snsEVO", " [SNES] - Quorvnatis"},
    {"snsSuperMarioWorld", " [SNES] - Quorvnatis"},
    {"snsSuperStarWars", " [SNES] - Quorvnatis"},
    {"snsSuperTurrican2", " [SNES] - Quorvnatis"},
};

// Sheet views that are not 10850 twips wide.
struct ViewWidthException {
    std::string_view key;
    int width;
};
constexpr ViewWidthException kViewWidthExceptions[] = {
    {"nesBreakTime", 10845},
    {"nesInfiltrator", 10845},
    {"snsFinalFantasy2", 10845},
    {"nesLoneRanger", 10935},
};
constexpr int kViewWidth = 10850;

// Example: "nesGotcha" gives "", so its caption is just its title, while a NES key not in the
// table gives " [NES] - Quorvantis".
std::string_view captionSuffixOf(std::string_view key, Platform p) {
    for (const auto& e : kCaptionExceptions)
        if (e.key == key) return e.suffix;
    return p == Platform::NES ? " [NES] - Quorvantis" : " [SNES] - Quorvantis";
}

// Same linear lookup as captionSuffixOf; keys not listed get kViewWidth.
int viewWidthOf(std::string_view key) {
    for (const auto& e : kViewWidthExceptions)
        if (e.key == key) return e.width;
    return kViewWidth;
}

// Removes at most one space, so "Zelda  " becomes "Zelda ".
std::string_view withoutTrailingSpace(std::string_view s) {
    if (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// "<folder>\RTF\<letter>\<file>", the file being the window title with every
// ":" written " -" unless the table names it; a table value with a backslash
// is already the whole path.
std::string documentPathOf(Platform p, LetterGroup g, std::string_view title, std::string_view file) {
    if (file.find('\\') != std::string_view::npos) return std::string(file);
    std::string path;
    path.append(documentFolder(p)).append("\\RTF\\").append(g.caption()).append("\\");
    if (!file.empty()) {
        path.append(file);
        return path;
    }
    // Example: NES, group A, title "Foo: Bar" and no file give "NES\RTF\A\Foo - Bar.rtf"; for
    // group 0 the folder is "#".
    for (char c : title) {
        if (c == ':')
            path.append(" -");
        else
            path.push_back(c);
    }
    path.append(".rtf");
    return path;
}

std::string_view documentOf(std::string_view path) {
    // The embedded table is keyed by forward-slash paths and must be sorted by path for
    // lower_bound to work; a path with no document gives an empty view instead of an error.
    std::string slashed(path);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    const auto docs = tables::embeddedDocuments();
    const auto it =
        std::lower_bound(docs.begin(), docs.end(), slashed,
                         [](const tables::EmbeddedDocument& d, const std::string& s) { return d.path < s; });
    if (it != docs.end() && it->path == slashed) return it->bytes;
    return {};
}

}  // namespace

std::string_view keyPrefix(Platform p) { return p == Platform::NES ? "nes" : "sns"; }
std::string_view platformName(Platform p) { return p == Platform::NES ? "NES" : "SNES"; }
std::string_view controlInfix(Platform p) { return p == Platform::NES ? "" : "_snes"; }
std::string_view documentFolder(Platform p) { return p == Platform::NES ? "NES" : "SNES"; }
std::string_view panelHeading(Platform p) {
    return p == Platform::NES ? "Nintendo Entertainment System" : "Super Nintendo Entertainment System";
}

// Only the first character counts: "3x3" goes to group 0, and "zelda" goes to 26 like "Zelda";
// empty text, or text starting with any other character, has no group.
std::optional<LetterGroup> LetterGroup::ofText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char c = text.front();
    if (c >= '0' && c <= '9') return LetterGroup(0);
    if (c >= 'A' && c <= 'Z') return LetterGroup(c - 'A' + 1);
    if (c >= 'a' && c <= 'z') return LetterGroup(c - 'a' + 1);
    return std::nullopt;
}

std::optional<LetterGroup> LetterGroup::fromCaption(std::string_view caption) {
    for (int i = 0; i < kCount; ++i)
        if (kCaptions[i] == caption) return LetterGroup(i);
    return std::nullopt;
}

std::string_view LetterGroup::caption() const { return kCaptions[order_]; }
std::string_view LetterGroup::controlSuffix() const { return order_ == 0 ? "1Num" : kCaptions[order_]; }

std::string CatalogueEntry::caption() const {
    std::string c;
    c.reserve(windowTitle.size() + captionSuffix.size());
    c.append(windowTitle).append(captionSuffix);
    return c;
}

const Catalogue& Catalogue::instance() {
    // Never taken apart: everything the program shows points into it, up
    // to the end of the process.
    static const Catalogue& catalogue = *new Catalogue;
    return catalogue;
}

Catalogue::Catalogue() {
    struct PlatformTables {
        Platform platform;
        std::span<const tables::RowRecord> rows;
        std::span<const tables::LooseEntryRecord> loose;
    };
    const PlatformTables all[] = {
        {Platform::NES,
         {tables::kNesRows, tables::kNesRowCount},
         {tables::kNesLooseEntries, tables::kNesLooseEntryCount}},
        {Platform::SNES,
         {tables::kSnesRows, tables::kSnesRowCount},
         {tables::kSnesLooseEntries, tables::kSnesLooseEntryCount}},
    };

    // The totals are counted first so that the reservations are exact; rows_ must not move once a
    // group's span points into it, and paths_ must not move once an entry's documentPath refers to
    // it.
    std::size_t rowCount = 0, entryCount = 0;
    for (const auto& t : all) {
        rowCount += t.rows.size();
        entryCount += t.rows.size() + t.loose.size();
    }
    rows_.reserve(rowCount);
    entries_.reserve(entryCount);
    paths_.reserve(entryCount);

    auto addEntry = [this](Platform p, LetterGroup g, std::optional<int> position,
                           std::optional<std::string_view> listText, std::string_view key, std::string_view title,
                           std::string_view file, WindowMode mode) {
        paths_.push_back(documentPathOf(p, g, title, file));
        CatalogueEntry e;
        e.key = key;
        e.platform = p;
        e.group = g;
        e.listPosition = position;
        e.listText = listText;
        e.windowTitle = title;
        e.captionSuffix = captionSuffixOf(key, p);
        e.documentPath = paths_.back();  // paths_ never reallocates: reserved above
        e.viewWidth = viewWidthOf(key);
        e.document = documentOf(e.documentPath);
        e.mode = mode;
        entries_.push_back(e);
    };

    for (const auto& t : all) {
        const auto p = static_cast<std::size_t>(t.platform);
        std::size_t i = 0;
        for (int order = 0; order < LetterGroup::kCount; ++order) {
            const LetterGroup g(order);
            const std::size_t first = rows_.size();
            // Rows are taken in table order for as long as their group letter matches this group.
            // A group with no rows gets an empty span. Rows that are out of group order are left
            // unconsumed, and the assert after the loop catches them.
            for (; i < t.rows.size() && t.rows[i].group == g.caption().front(); ++i) {
                const auto& r = t.rows[i];
                // The position is the row's index within its group, counting rows that open
                // nothing, so it matches rowsOf(p, g)[position] in resolveRow.
                const int position = static_cast<int>(rows_.size() - first);
                rows_.push_back(IndexRow{r.listText, r.entryKey, r.mode});
                if (!r.entryKey.empty()) {
                    // With no stored title, the title is the list text minus one trailing space.
                    const auto title = r.windowTitle.empty() ? withoutTrailingSpace(r.listText) : r.windowTitle;
                    addEntry(t.platform, g, position, r.listText, r.entryKey, title, r.documentFile, r.mode);
                }
            }
            groups_[p][static_cast<std::size_t>(order)] =
                std::span<const IndexRow>(rows_.data() + first, rows_.size() - first);
        }
        assert(i == t.rows.size() && "index rows must be grouped in group order");
        // Loose entries have no list row, so they get no position and no list text, and they are
        // always Modal. Their one-character group must be a valid caption, because the optional is
        // dereferenced directly.
        for (const auto& l : t.loose)
            addEntry(t.platform, *LetterGroup::fromCaption(std::string_view(&l.group, 1)), std::nullopt, std::nullopt,
                     l.key, l.windowTitle, l.documentFile, WindowMode::Modal);
    }
    // Sorting only moves the entries; their paths stay in paths_, so each documentPath still
    // holds. entryByKey depends on this order.
    std::sort(entries_.begin(), entries_.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
}

std::span<const IndexRow> Catalogue::rowsOf(Platform p, LetterGroup g) const {
    if (g.order() < 0 || g.order() >= LetterGroup::kCount) return {};
    // The & 1 keeps the platform index inside the two tables, and a group order outside 0 to 26
    // gives an empty span.
    return groups_[static_cast<std::size_t>(p) & 1][static_cast<std::size_t>(g.order())];
}

std::optional<ResolvedRow> Catalogue::resolveRow(Platform p, LetterGroup g, int position) const {
    const auto rows = rowsOf(p, g);
    // Returns nothing for a position outside the group's rows, and also for a row that opens no
    // entry.
    if (position < 0 || static_cast<std::size_t>(position) >= rows.size()) return std::nullopt;
    const IndexRow& row = rows[static_cast<std::size_t>(position)];
    if (!row.opensEntry()) return std::nullopt;
    return ResolvedRow{row.entryKey, row.mode};
}

const CatalogueEntry* Catalogue::entryByKey(std::string_view key) const {
    // A binary search over the key-sorted entries; an unknown key gives nullptr.
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const CatalogueEntry& e, std::string_view k) { return e.key < k; });
    if (it != entries_.end() && it->key == key) return &*it;
    return nullptr;
}

}  // namespace quorvantis
