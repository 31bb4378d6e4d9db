// A sheet's codes as an emulator's cheat file, in the form that emulator's own
// loader reads: every cheat disabled, codes in canonical form, alternative
// code sets as cheats of their own whose names say so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_model.h"

namespace quorvantis::sheets {

enum class CheatFormat : std::uint8_t { RetroArch, Fceux, Snes9x, Mesen };

std::string_view formatName(CheatFormat format);    // "retroarch", "fceux", "snes9x", "mesen"
std::string_view formatLabel(CheatFormat format);   // "RetroArch cheat file", ... (for a save dialog)
std::string_view fileExtension(CheatFormat format); // "cht", "json", ... (without the dot)
// The formats that fit a console, RetroArch first.
std::vector<CheatFormat> formatsFor(Platform platform);
// The format with this name, or none.
std::optional<CheatFormat> formatNamed(std::string_view name);

struct CheatExport {
    std::string text;   // the whole file
    std::string error;  // not empty: nothing to write (a format that does not fit the console, ...)
};
CheatExport exportCheats(const SheetData& sheet, Platform platform, CheatFormat format);

}  // namespace quorvantis::sheets
