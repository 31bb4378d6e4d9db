// The compiled-in sheets as the build reads them (compile_sheets.cpp writes
// these tables from the document tree): every sheet's model and the parts of
// the search index over them, as flat tables over one pool of text, so that
// the program neither reads the 780 sheets' RTF nor folds their text for a
// search. compiled_sheets.cpp makes the model and the index of them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace quorvantis::sheets::tables {

// A piece of the pool.
struct Text {
    std::uint32_t at = 0;
    std::uint32_t size = 0;
};

struct SheetRecord {
    Text key;
    Text title;
    bool hasInfo = false;
    Text publisher, year, players, cartSize;
    std::uint32_t firstItem = 0, itemCount = 0;  // in items
};

enum class ItemKind : std::uint8_t { Entry, Note, Heading };

struct ItemRecord {
    ItemKind kind = ItemKind::Entry;
    std::int32_t number = 0, paragraph = -1;  // of an entry
    Text text;  // an entry's description, a note's or a heading's text
    std::uint32_t firstSet = 0, setCount = 0;  // in sets: an entry's codes, then its alternatives
};

struct SetRecord {
    std::uint32_t firstCode = 0, codeCount = 0;  // in codes
};

struct Compiled {
    std::string_view pool;
    // The sheets in the order of Catalogue::entries() (by key).
    std::span<const SheetRecord> sheets;
    std::span<const ItemRecord> items;
    std::span<const SetRecord> sets;
    std::span<const Text> codes;
    // The parts of the search index (SearchIndex::Parts).
    std::span<const std::uint32_t> sheetOrder;
    Text titleText;
    std::span<const std::uint32_t> titleEnds;
    std::span<const std::uint32_t> entrySheets;
    std::span<const std::uint32_t> entryItems;
    Text entryText;
    std::span<const std::uint32_t> entryEnds;
    std::span<const std::uint32_t, 256> characterCounts;
};

// The tables of this build.
const Compiled& compiled();

}  // namespace quorvantis::sheets::tables
