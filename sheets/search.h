// Finding games and codes across both consoles: a query is split into words at
// white space, and a word matches wherever it occurs as a substring, ignoring
// case and the accents of code page 1252's letters. A title result is a sheet
// whose title holds every word; a code result is a code entry whose sheet
// title, description and codes (alternatives included) hold every word
// between them. A word that is a SNES Game Genie code also matches with the
// hyphen left out or put in ("4abd84ad" finds "4ABD-84AD").
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheets/sheet_model.h"

namespace quorvantis::sheets {

// Text folded for matching: ASCII letters in lower case, the accented letters
// of code page 1252 as their base letters in lower case ("É" and "é" as "e"),
// the other letters of code page 1252 in lower case. The text is read as
// UTF-8; a byte that does not begin valid UTF-8 is read as a code page 1252
// character, so both encodings fold alike. The result is UTF-8.
std::string foldForSearch(std::string_view text);

struct QueryWord {
    std::string text;  // as typed
    std::vector<std::string> forms;  // folded; the word matches where any of them occurs
};

struct Query {
    std::vector<QueryWord> words;
    bool empty() const { return words.empty(); }
};

// Splits a query at white space (space, tab, line breaks) into its words.
Query parseQuery(std::string_view text);

// Where the words of `query` occur in `text` (UTF-8): sorted, non-overlapping
// byte ranges [first, second) of `text`, for showing the matches emphasised.
std::vector<std::pair<std::size_t, std::size_t>> matchRanges(std::string_view text, const Query& query);

enum class ResultKind : std::uint8_t { Title, Code };

struct SearchResult {
    ResultKind kind = ResultKind::Title;
    const Sheet* sheet = nullptr;
    const CodeEntry* entry = nullptr;  // code results only
};

struct SearchResults {
    // Title results, then code results grouped by game; both in catalogue
    // order (NES before SNES, then by letter group and list position; entries
    // that no row names after the listed ones of their group).
    std::vector<SearchResult> results;
    std::size_t games = 0;  // different games among the results
    std::size_t codes = 0;  // code results
};

// A result by places: its sheet's place among the sheets the index was made
// over and, for a code result, its entry's place among that sheet's items.
struct ResultPlace {
    ResultKind kind = ResultKind::Title;
    std::uint32_t sheet = 0;
    std::uint32_t item = 0;  // code results only
};

struct SearchPlaces {
    std::vector<ResultPlace> results;  // in the order of SearchResults::results
    std::size_t games = 0;
    std::size_t codes = 0;
};

class SearchIndex {
public:
    // An index over `sheets`, which must outlive it. Every sheet needs its
    // catalogue entry.
    explicit SearchIndex(std::span<const Sheet> sheets);

    // What an index is made of, apart from the sheets: the build works it
    // out once for the compiled-in sheets and compiles it into the program.
    struct Parts {
        std::vector<std::uint32_t> sheetOrder;  // the sheets in catalogue order, as places in `sheets`
        std::string titleText;  // every sheet's folded titles, each sheet's span ending with '\n'
        std::vector<std::uint32_t> titleEnds;  // where each sheet's span ends, in catalogue order
        // Each code entry: its sheet's place in catalogue order and its
        // place among that sheet's items.
        std::vector<std::uint32_t> entrySheets;
        std::vector<std::uint32_t> entryItems;
        std::string entryText;  // every entry's folded description and codes
        std::vector<std::uint32_t> entryEnds;
        std::array<std::uint32_t, 256> characterCounts{};  // of each byte in entryText

        bool operator==(const Parts&) const = default;
    };
    // An index over `sheets` made of `parts` worked out for these very
    // sheets; nothing is folded or searched again.
    SearchIndex(std::span<const Sheet> sheets, Parts parts);
    // An index made of parts alone, without the sheets' models: `platforms`
    // holds the console of each sheet the parts were worked out for. It
    // answers places() only; search() finds nothing.
    SearchIndex(std::span<const Platform> platforms, Parts parts);
    Parts parts() const;

    // The index over every compiled-in sheet, made on first use from the
    // parts the build worked out.
    static const SearchIndex& compiled();

    // The results of `query`; with a console, only that console's. An empty
    // query finds nothing.
    SearchResults search(const Query& query, std::optional<Platform> console = std::nullopt) const;
    SearchResults search(std::string_view query, std::optional<Platform> console = std::nullopt) const {
        return search(parseQuery(query), console);
    }
    // The same results as places.
    SearchPlaces places(const Query& query, std::optional<Platform> console = std::nullopt) const;

    std::size_t sheetCount() const { return order_.size(); }
    std::size_t entryCount() const { return entries_.size(); }

private:
    struct IndexedEntry {
        std::uint32_t sheet;  // index into sheets_
        std::uint32_t item;  // index into the sheet's items
    };

    // Marks in `hits` every span of `text` (ending at `ends`) that holds `form`.
    void scan(std::string_view text, const std::vector<std::uint32_t>& ends, std::string_view form,
              std::vector<std::uint8_t>& hits) const;
    // The first place at or after `from` where `form` (not empty) occurs in `text`, or npos.
    std::size_t find(std::string_view text, std::string_view form, std::size_t from) const;
    // The place in `form` of its character that is least common in the index.
    std::size_t rarestPosition(std::string_view form) const;

    std::span<const Sheet> given_;  // the sheets as given; none for an index made without them
    std::vector<std::uint32_t> order_;  // the places of sheets_ in given_
    std::vector<Platform> platforms_;  // of sheets_
    std::string titleText_;  // every sheet's folded titles, each span ending with '\n'
    std::vector<std::uint32_t> titleEnds_;
    std::vector<IndexedEntry> entries_;  // code entries in sheet order, sheets in catalogue order
    std::string entryText_;  // every entry's folded description and codes
    std::vector<std::uint32_t> entryEnds_;
    std::array<std::uint32_t, 256> charCounts_{};  // of each byte in entryText_
};

}  // namespace quorvantis::sheets
