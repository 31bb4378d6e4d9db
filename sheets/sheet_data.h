// The content of the code sheets as the data files give it: one SheetData per
// catalogue entry, loaded from nes.json or snes.json.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "sheets/sheet_model.h"

namespace quorvantis::sheets {

// Reads a platform's data file text (JSON; a byte order mark at the start is
// allowed); an Error names the entry key and the item where it can, or the
// line and column of malformed JSON. A member repeated in an object is an
// error. loadSheetFile refuses a file over 16 MiB, and its Errors name the
// file first ("DIR/nes.json: nes1942: ...", "cannot read DIR/nes.json: ...").
Result<std::vector<SheetData>> loadSheetData(std::string_view jsonText, Platform platform);
Result<std::vector<SheetData>> loadSheetFile(const std::filesystem::path& file, Platform platform);

}  // namespace quorvantis::sheets
