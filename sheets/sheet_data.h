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

// Reads a platform's data file text (JSON; a byte order mark at the start is
// allowed); throws DataError naming the entry key and the item where it can,
// or the line and column of malformed JSON. A member repeated in an object is
// an error. loadSheetFile refuses a file over 16 MiB and names the file and
// the cause when it cannot be read.
std::vector<SheetData> loadSheetData(std::string_view jsonText, Platform platform);
std::vector<SheetData> loadSheetFile(const std::filesystem::path& file, Platform platform);

}  // namespace quorvantis::sheets
