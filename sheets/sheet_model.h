// The structured code sheet: title, game information and the items of the code
// list (numbered code entries, bullet notes, group headings) in sheet order.
// The data loader fills it from the data files, the reader from the RTF of a
// compiled-in sheet; the writer, the checker, the search and the code tools
// read it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "catalogue/catalogue.h"
#include "genie/genie.h"

namespace quorvantis::sheets {

// The console whose Game Genie a platform's codes are for.
inline genie::Console consoleOf(Platform platform) {
    return platform == Platform::NES ? genie::Console::NES : genie::Console::SNES;
}

// Values already in sheet notation ("1985", "1 - 2", "40KB"; "?" or "19??"
// when unknown). The publisher is SNES only.
struct GameInfo {
    std::string publisher;
    std::string year;
    std::string players;
    std::string cartSize;

    bool operator==(const GameInfo&) const = default;
};

using CodeSet = std::vector<std::string>;  // codes entered together, in order

struct CodeEntry {
    CodeSet codes;
    std::vector<CodeSet> alternatives;  // the same effect in another version of the game
    std::string description;
    // Where the entry stands on a sheet that was read: the number of its entry
    // line, and the 0-based index of that line among the document's
    // paragraphs. 0 and -1 for data that was not read from a sheet.
    int number = 0;
    int paragraph = -1;

    bool operator==(const CodeEntry&) const = default;
};

struct Note {
    std::string text;

    bool operator==(const Note&) const = default;
};

struct Heading {
    std::string text;

    bool operator==(const Heading&) const = default;
};

using SheetItem = std::variant<CodeEntry, Note, Heading>;

struct SheetData {
    std::string key;
    std::string title;
    std::optional<GameInfo> info;  // none: nothing is known ("[Unknown]")
    std::vector<SheetItem> items;  // in sheet order
    std::string source;  // provenance, from the data files only

    bool operator==(const SheetData&) const = default;
};

// The codes of an entry as its entry line shows them: the codes of a set
// joined by " + ", the alternative sets after " -OR- " (NES) or " OR " (SNES).
std::string codesText(const CodeEntry& entry, Platform platform);

// A compiled-in sheet, read from its RTF.
struct Sheet {
    const CatalogueEntry* entry = nullptr;  // key, platform, window title, document
    SheetData data;  // items carry their number and paragraph
};

// Reads a sheet in the canonical form into the model. Problems (a paragraph
// that does not fit the structure) are listed in document order; the sheet
// holds whatever could be read.
struct ReadSheet {
    SheetData data;
    std::vector<std::string> problems;
};
ReadSheet readSheet(std::string_view rtf, Platform platform, std::string_view key);

// Every compiled-in sheet, made on first use (never at start-up) from the
// model the build read from its RTF (compiled_tables.h), and kept for the
// life of the program; in the order of Catalogue::entries() (by key).
std::span<const Sheet> compiledSheets();
// The compiled-in sheet of an entry key, or nullptr.
const Sheet* compiledSheet(std::string_view key);

}  // namespace quorvantis::sheets
