/*
 * Folds text for case- and accent-blind matching, and searches sheet titles and code entries for
 * every word of a query. fold lowercases ASCII, maps Latin-1 letters and a few code page 1252
 * letters to base letters, and can record which source bytes each folded byte came from;
 * matchRanges uses this to map hits back to the original text. SearchIndex puts sheets in
 * catalogue order and keeps two folded texts with one newline-ended line per name or code:
 * titleText_, cut into spans per sheet by titleEnds_, and entryText_, cut per code entry by
 * entryEnds_. places narrows the results word by word, and search turns the places into pointers
 * into the given sheets.
 */
#include "sheets/search.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <tuple>

#include "base/utf8.h"

namespace quorvantis::sheets {

namespace {

// How a code point of Latin-1, and the few letters of code page 1252 beyond
// it, folds: an ASCII letter, another code point, or itself (0).
char32_t foldCodePoint(char32_t c) {
    // ASCII folds by case only, so digits and punctuation stay as they are.
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    switch (c) {
        case 0x160:
        case 0x161:
            return 's';  // Š š
        case 0x17D:
        case 0x17E:
            return 'z';  // Ž ž
        case 0x178:
            return 'y';  // Ÿ
        case 0x152:
            return 0x153;  // Œ to œ
        default:
            break;
    }
    // Code points outside U+00C0 to U+00FF, other than the few handled above, stay unchanged.
    if (c < 0xC0 || c > 0xFF) return c;
    // U+00C0 to U+00FF, upper case then lower case; 0 keeps the character
    // (×, ÷, ß and the lower-case letters without accents).
    static constexpr std::array<char32_t, 32> kUpper{'a', 'a', 'a', 'a', 'a', 'a',  0xE6, 'c', 'e',  'e', 'e',
                                                     'e', 'i', 'i', 'i', 'i', 0xF0, 'n',  'o', 'o',  'o', 'o',
                                                     'o', 0,   'o', 'u', 'u', 'u',  'u',  'y', 0xFE, 0};
    // U+00C0 to U+00DF index kUpper at c - 0xC0 and U+00E0 to U+00FF index kLower at c - 0xE0; for
    // example U+00E9 reads kLower[9].
    static constexpr std::array<char32_t, 32> kLower{'a', 'a', 'a', 'a', 'a', 'a', 0,   'c', 'e', 'e', 'e',
                                                     'e', 'i', 'i', 'i', 'i', 0,   'n', 'o', 'o', 'o', 'o',
                                                     'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   'y'};
    const char32_t folded = c < 0xE0 ? kUpper[c - 0xC0] : kLower[c - 0xE0];
    return folded ? folded : c;
}

// The code point of a code page 1252 byte above 127 that is a letter, or 0.
char32_t cp1252Letter(unsigned char b) {
    // Used only for bytes that are not valid UTF-8. Bytes 0xC0 and up are taken as the Latin-1
    // code point of the same value, so a byte written in code page 1252 still folds like its UTF-8
    // form.
    switch (b) {
        case 0x8A:
            return 0x160;
        case 0x8C:
            return 0x152;
        case 0x8E:
            return 0x17D;
        case 0x9A:
            return 0x161;
        case 0x9C:
            return 0x153;
        case 0x9E:
            return 0x17E;
        case 0x9F:
            return 0x178;
        default:
            return b >= 0xC0 ? b : 0;
    }
}

// Folds `text`; with `sources`, records for every byte of the result the
// range of `text` it came from.
std::string fold(std::string_view text, std::vector<std::pair<std::size_t, std::size_t>>* sources) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const std::size_t before = out.size();
        std::size_t length = 1;
        // ASCII is handled inline without decoding; upper case becomes lower case.
        if (b < 0x80) {
            out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
        } else {
            char32_t c = 0;
            // decodeUtf8 returning 0 is treated as invalid UTF-8, and the single byte is then read
            // as code page 1252.
            length = decodeUtf8(text, i, c);
            if (length == 0) {
                length = 1;
                c = cp1252Letter(b);
            }
            // An invalid byte that folds to a code point is written out as UTF-8, so the result
            // holds UTF-8 for letters even when the input does not. Example: 'É' as C3 89 becomes
            // the single byte 'e' with source range (i, i + 2).
            if (c == 0)
                out += static_cast<char>(b);  // a code page 1252 byte that is no letter
            else if (length > 1 && foldCodePoint(c) == c)
                out.append(text.substr(i, length));  // kept as written
            else
                appendUtf8(out, foldCodePoint(c));
        }
        // Every output byte of one input character gets the same source range, so the first and
        // last bytes of a match map to a start and an end in text.
        if (sources)
            for (std::size_t k = before; k < out.size(); ++k) sources->emplace_back(i, i + length);
        i += length;
    }
    return out;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool allHex(std::string_view s) { return std::all_of(s.begin(), s.end(), isHexDigit); }

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A catalogue position for sorting: platform, letter group, listed entries by
// list position before the unlisted ones, which go by key.
auto cataloguePosition(const Sheet& sheet) {
    // Tuples compare element by element. The negated has_value sorts entries with a list position
    // before those without, and the key breaks the remaining ties.
    const CatalogueEntry& e = *sheet.entry;
    return std::make_tuple(e.platform, e.group.order(), !e.listPosition.has_value(), e.listPosition.value_or(0), e.key);
}

}  // namespace

std::string foldForSearch(std::string_view text) { return fold(text, nullptr); }

// Words are split on the white space of isSpace, so no form contains a newline. An all-blank text
// gives an empty word list.
Query parseQuery(std::string_view text) {
    Query query;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSpace(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !isSpace(text[i])) ++i;
        if (i == start) break;
        QueryWord word;
        word.text = std::string(text.substr(start, i - start));
        const std::string folded = foldForSearch(word.text);
        // Folding comes before the hex test, so "DD62-3B4F" and "dd623b4f" both get the forms
        // "dd62-3b4f" and "dd623b4f".
        word.forms.push_back(folded);
        // A SNES code matches with or without its hyphen.
        if (folded.size() == 8 && allHex(folded))
            word.forms.push_back(folded.substr(0, 4) + '-' + folded.substr(4));
        else if (folded.size() == 9 && folded[4] == '-' && allHex(folded.substr(0, 4)) && allHex(folded.substr(5)))
            word.forms.push_back(folded.substr(0, 4) + folded.substr(5));
        query.words.push_back(std::move(word));
    }
    return query;
}

// Returns sorted, merged byte ranges of text, each end exclusive, where any form of any word
// occurs.
std::vector<std::pair<std::size_t, std::size_t>> matchRanges(std::string_view text, const Query& query) {
    std::vector<std::pair<std::size_t, std::size_t>> sources;
    const std::string folded = fold(text, &sources);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    for (const QueryWord& word : query.words) {
        for (const std::string& form : word.forms) {
            if (form.empty()) continue;
            // Searching again from at + 1 finds overlapping occurrences too. The last matched
            // byte's source end closes the range.
            for (std::size_t at = folded.find(form); at != std::string::npos; at = folded.find(form, at + 1))
                ranges.emplace_back(sources[at].first, sources[at + form.size() - 1].second);
        }
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<std::pair<std::size_t, std::size_t>> merged;
    for (const auto& range : ranges) {
        // Ranges that overlap or touch are joined. Example: "ab" and "bc" in "abc" give (0,2) and
        // (1,3), which merge into (0,3).
        if (!merged.empty() && range.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, range.second);
        else
            merged.push_back(range);
    }
    return merged;
}

SearchIndex::SearchIndex(std::span<const Sheet> sheets) : given_(sheets) {
    order_.resize(sheets.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // order_[s] is the given index of the sheet at catalogue position s. Every later array here is
    // indexed by s or by entry, not by the given index.
    std::sort(order_.begin(), order_.end(), [&sheets](std::uint32_t a, std::uint32_t b) {
        return cataloguePosition(sheets[a]) < cataloguePosition(sheets[b]);
    });

    // The span holds only this sheet's lines so far, so a name is dropped when its folded form
    // equals an earlier name of the same sheet; names of other sheets are never compared.
    const auto addTitle = [this](std::string_view title, std::size_t spanStart) {
        const std::string folded = foldForSearch(title);
        if (folded.empty()) return;
        // Each name once: the sheet's title, then the catalogue's names where they differ.
        const std::string_view span = std::string_view(titleText_).substr(spanStart);
        for (std::size_t at = 0; at < span.size();) {
            const std::size_t end = span.find('\n', at);
            if (span.substr(at, end - at) == folded) return;
            at = end + 1;
        }
        titleText_ += folded;
        titleText_ += '\n';
    };

    for (std::uint32_t s = 0; s < order_.size(); ++s) {
        const Sheet& sheet = sheets[order_[s]];
        platforms_.push_back(sheet.entry->platform);
        // A lone '\n' for a sheet without names keeps every span at least one byte long, so
        // titleEnds_ rises strictly.
        const std::size_t start = titleText_.size();
        addTitle(sheet.data.title, start);
        addTitle(sheet.entry->windowTitle, start);
        if (sheet.entry->listText) addTitle(*sheet.entry->listText, start);
        if (titleText_.size() == start) titleText_ += '\n';
        titleEnds_.push_back(static_cast<std::uint32_t>(titleText_.size()));

        // Only CodeEntry items are indexed. entries_ stores the catalogue position s and the
        // item's index in sheet.data.items.
        for (std::uint32_t i = 0; i < sheet.data.items.size(); ++i) {
            const auto* entry = std::get_if<CodeEntry>(&sheet.data.items[i]);
            if (!entry) continue;
            entries_.push_back({s, i});
            // One entry's line holds the description and then every code of the entry and of its
            // alternatives, each folded and on its own line.
            entryText_ += foldForSearch(entry->description);
            entryText_ += '\n';
            const auto addCodes = [this](const CodeSet& set) {
                for (const std::string& code : set) {
                    entryText_ += foldForSearch(code);
                    entryText_ += '\n';
                }
            };
            addCodes(entry->codes);
            for (const CodeSet& alternative : entry->alternatives) addCodes(alternative);
            entryEnds_.push_back(static_cast<std::uint32_t>(entryText_.size()));
        }
    }
    // Byte frequencies of entryText_, which rarestPosition uses for searches in both texts.
    for (const char c : entryText_) ++charCounts_[static_cast<unsigned char>(c)];
}

// Rebuilds from saved parts through the platform constructor with no platforms, then sets given_
// and maps each sheet's platform through order_, so search can return pointers.
SearchIndex::SearchIndex(std::span<const Sheet> sheets, Parts parts)
    : SearchIndex(std::span<const Platform>(), std::move(parts)) {
    given_ = sheets;
    platforms_.clear();
    for (const std::uint32_t i : order_) platforms_.push_back(sheets[i].entry->platform);
}

// platforms is indexed by given sheet index and is mapped through order_. An empty span leaves
// platforms_ empty, and given_ stays empty, so search returns nothing while places still works.
SearchIndex::SearchIndex(std::span<const Platform> platforms, Parts parts)
    : order_(std::move(parts.sheetOrder)),
      titleText_(std::move(parts.titleText)),
      titleEnds_(std::move(parts.titleEnds)),
      entryText_(std::move(parts.entryText)),
      entryEnds_(std::move(parts.entryEnds)),
      charCounts_(parts.characterCounts) {
    platforms_.reserve(order_.size());
    if (!platforms.empty())
        for (const std::uint32_t i : order_) platforms_.push_back(platforms[i]);
    entries_.reserve(parts.entrySheets.size());
    for (std::size_t e = 0; e < parts.entrySheets.size(); ++e)
        entries_.push_back({parts.entrySheets[e], parts.entryItems[e]});
}

// The inverse of the Parts constructors: the arrays are copied, and entries_ is split into two
// parallel vectors, entrySheets and entryItems.
SearchIndex::Parts SearchIndex::parts() const {
    Parts parts{order_, titleText_, titleEnds_, {}, {}, entryText_, entryEnds_, charCounts_};
    parts.entrySheets.reserve(entries_.size());
    parts.entryItems.reserve(entries_.size());
    for (const IndexedEntry& entry : entries_) {
        parts.entrySheets.push_back(entry.sheet);
        parts.entryItems.push_back(entry.item);
    }
    return parts;
}

// Picks the first position whose byte is least frequent in entryText_. Example: if 'z' is the
// rarest byte of "zelda", 0 is returned. form must not be empty.
std::size_t SearchIndex::rarestPosition(std::string_view form) const {
    std::size_t best = 0;
    for (std::size_t k = 1; k < form.size(); ++k)
        if (charCounts_[static_cast<unsigned char>(form[k])] < charCounts_[static_cast<unsigned char>(form[best])])
            best = k;
    return best;
}

std::size_t SearchIndex::find(std::string_view text, std::string_view form, std::size_t from) const {
    // Looks for the form's least common character with memchr and compares
    // the rest around it: far fewer candidates than its first character.
    const std::size_t k = rarestPosition(form);
    const char rare = form[k];
    while (from + form.size() <= text.size()) {
        // The scan starts at from + k, and the length stops at the last window where the whole
        // form still fits: the last candidate start is text.size() - form.size().
        const void* p = std::memchr(text.data() + from + k, rare, text.size() - form.size() - from + 1);
        if (!p) return std::string_view::npos;
        // Each hit of the rare byte is moved back by k to a candidate start, and the whole form is
        // then compared there.
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(p) - text.data()) - k;
        if (std::memcmp(text.data() + at, form.data(), form.size()) == 0) return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

// hits has one byte per span. ends must end with text.size(), so that the cursor never runs past
// the last span.
void SearchIndex::scan(std::string_view text, const std::vector<std::uint32_t>& ends, std::string_view form,
                       std::vector<std::uint8_t>& hits) const {
    // Matches come in text order, so one cursor walks the spans; after a hit
    // the rest of its span needs no look.
    std::size_t span = 0;
    for (std::size_t at = find(text, form, 0); at != std::string_view::npos; at = find(text, form, at)) {
        while (ends[span] <= at) ++span;
        hits[span] = 1;
        // Continues the search at the next span's first byte, so one span is marked once however
        // often the form occurs in it.
        at = ends[span];
        if (at >= text.size()) break;
    }
}

SearchResults SearchIndex::search(const Query& query, std::optional<Platform> console) const {
    SearchResults out;
    // An index built from Parts and platforms has no sheets to point into, so the result stays
    // empty.
    if (given_.empty()) return out;  // made without the sheets
    SearchPlaces found = places(query, console);
    out.results.reserve(found.results.size());
    for (const ResultPlace& place : found.results) {
        const Sheet* sheet = &given_[place.sheet];
        // Only code results point to an entry; place.sheet is the given index, already mapped
        // through order_ in places.
        const CodeEntry* entry = place.kind == ResultKind::Code ? &std::get<CodeEntry>(sheet->data.items[place.item]) : nullptr;
        out.results.push_back({place.kind, sheet, entry});
    }
    out.games = found.games;
    out.codes = found.codes;
    return out;
}

SearchPlaces SearchIndex::places(const Query& query, std::optional<Platform> console) const {
    SearchPlaces out;
    // An empty query gives no results and zero counts.
    if (query.empty()) return out;
    const std::size_t sheetCount = order_.size();

    // Words with longer forms first: they tend to match less, and after the
    // first word only the entries still in the running are looked at.
    std::vector<const QueryWord*> words;
    // stable_sort keeps the query order among words whose longest forms have equal length.
    for (const QueryWord& word : query.words) words.push_back(&word);
    const auto longest = [](const QueryWord* w) {
        std::size_t n = 0;
        for (const std::string& form : w->forms) n = std::max(n, form.size());
        return n;
    };
    std::stable_sort(words.begin(), words.end(),
                     [&](const QueryWord* a, const QueryWord* b) { return longest(a) > longest(b); });

    // For each sheet and each entry, whether every word so far was found in
    // the sheet's titles (titleAll), or in the titles or the entry (entryAll).
    std::vector<std::uint8_t> titleAll(sheetCount, 1), entryAll(entries_.size(), 1);
    // The hit vectors are reused for each word and cleared before each scan.
    std::vector<std::uint8_t> titleHit(sheetCount), entryHit(entries_.size());
    bool first = true;
    for (const QueryWord* word : words) {
        std::fill(titleHit.begin(), titleHit.end(), 0);
        for (const std::string& form : word->forms)
            if (!form.empty()) scan(titleText_, titleEnds_, form, titleHit);
        for (std::size_t s = 0; s < sheetCount; ++s) titleAll[s] &= titleHit[s];

        // Only the first word scans the whole of entryText_. Each entry starts in the running when
        // its sheet's titles or its own text hold the word.
        if (first) {
            std::fill(entryHit.begin(), entryHit.end(), 0);
            for (const std::string& form : word->forms)
                if (!form.empty()) scan(entryText_, entryEnds_, form, entryHit);
            for (std::size_t e = 0; e < entries_.size(); ++e)
                entryAll[e] = static_cast<std::uint8_t>(titleHit[entries_[e].sheet] | entryHit[e]);
            first = false;
            continue;
        }
        const std::string_view text(entryText_);
        for (std::size_t e = 0; e < entries_.size(); ++e) {
            // Entries already out stay out. An entry whose sheet titles hold this word keeps its
            // state without a look at its text, so an entry matches when every word is in its
            // sheet's titles or in its own line.
            if (!entryAll[e] || titleHit[entries_[e].sheet]) continue;
            const std::size_t start = e == 0 ? 0 : entryEnds_[e - 1];
            const std::string_view span = text.substr(start, entryEnds_[e] - start);
            bool found = false;
            // A word matches through any of its forms, for example with or without a SNES code's
            // hyphen.
            for (const std::string& form : word->forms)
                found = found || (!form.empty() && find(span, form, 0) != std::string_view::npos);
            entryAll[e] = found;
        }
    }

    // Marks the sheets with a title or code result, so games counts each sheet once.
    std::vector<std::uint8_t> gameFound(sheetCount, 0);
    for (std::size_t s = 0; s < sheetCount; ++s) {
        if (!titleAll[s] || (console && platforms_[s] != *console)) continue;
        // Title results come first in catalogue order, then code results in entry order, grouped
        // by sheet in the same order.
        out.results.push_back({ResultKind::Title, order_[s], 0});
        gameFound[s] = 1;
    }
    for (std::size_t e = 0; e < entries_.size(); ++e) {
        const std::uint32_t s = entries_[e].sheet;
        if (!entryAll[e] || (console && platforms_[s] != *console)) continue;
        out.results.push_back({ResultKind::Code, order_[s], entries_[e].item});
        gameFound[s] = 1;
        ++out.codes;
    }
    out.games = static_cast<std::size_t>(std::count(gameFound.begin(), gameFound.end(), 1));
    return out;
}

}  // namespace quorvantis::sheets
