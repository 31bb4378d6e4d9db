// The content of the code sheets as the data files give it: one SheetData per
// catalogue entry, loaded from nes.json or snes.json.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "rtf/sheet_checker.h"

namespace quorvantis::sheets {

using rtf::SheetPlatform;

// Values already in sheet notation ("1985", "1 - 2", "40KB"; "?" or "19??"
// when unknown). The publisher is SNES only.
struct GameInfo {
    std::string publisher;
    std::string year;
    std::string players;
    std::string cartSize;
};

using CodeSet = std::vector<std::string>;  // codes entered together

struct CodeEntry {
    CodeSet codes;
    std::vector<CodeSet> alternatives;  // the same effect in another version of the game
    std::string description;
};

struct Note {
    std::string text;
};

struct Heading {
    std::string text;
};

using SheetItem = std::variant<CodeEntry, Note, Heading>;

struct SheetData {
    std::string key;
    std::string title;
    std::optional<GameInfo> info;  // none: nothing is known ("[Unknown]")
    std::vector<SheetItem> items;  // in sheet order
    std::string source;
};

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a platform's data file text; throws DataError (with the entry key and
// the item where it can) or json::ParseError.
std::vector<SheetData> loadSheetData(std::string_view jsonText, SheetPlatform platform);
std::vector<SheetData> loadSheetFile(const std::filesystem::path& file, SheetPlatform platform);

}  // namespace quorvantis::sheets
