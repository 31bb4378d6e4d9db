// The content of the code sheets as the data files give it: one SheetData per
// catalogue entry, loaded from nes.json or snes.json.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "sheets/sheet_model.h"

namespace quorvantis::sheets {

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a platform's data file text; throws DataError (with the entry key and
// the item where it can) or json::ParseError.
std::vector<SheetData> loadSheetData(std::string_view jsonText, Platform platform);
std::vector<SheetData> loadSheetFile(const std::filesystem::path& file, Platform platform);

}  // namespace quorvantis::sheets
