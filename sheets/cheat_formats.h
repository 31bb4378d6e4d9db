// A sheet's cheats (cheat_list.h) as an emulator's cheat file, in the form
// that emulator's own loader reads. Each format is one row of the table in
// cheat_formats.cpp (its name, label, file extension and consoles) and one
// writer in formats/.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "sheets/cheat_list.h"
#include "sheets/sheet_model.h"

namespace quorvantis::sheets {

enum class CheatFormat : std::uint8_t { RetroArch, Fceux, Snes9x, Mesen };

std::string_view formatName(CheatFormat format);  // "retroarch", "fceux", "snes9x", "mesen"
std::string_view formatLabel(CheatFormat format);  // "RetroArch cheat file", ... (for a save dialog)
std::string_view fileExtension(CheatFormat format);  // "cht", "json", ... (without the dot)
// The formats that fit a console, RetroArch first.
std::vector<CheatFormat> formatsFor(Platform platform);
// The format with this name, or none.
std::optional<CheatFormat> formatNamed(std::string_view name);

// The cheats as a whole file of the format, each enabled or not as it says.
// Refused: a format that does not fit the console ("FCEUX cheat files hold NES
// codes only; this is a SNES sheet"), no cheats, a code of the other console,
// enabled cheats that clash (as checkClashes says).
Result<std::string> writeCheats(std::span<const Cheat> cheats, Platform platform, CheatFormat format);

// Every cheat of the sheet as a file of the format, the ones with the ids in
// `enabled` switched on. Refused as writeCheats refuses, and (after the
// sheet's key: "nesFixture: ...") as cheatsOf and enableCheats refuse, or when
// the sheet has no codes.
Result<std::string> exportCheats(const SheetData& sheet, Platform platform, CheatFormat format,
                                 std::span<const std::string> enabled = {});

}  // namespace quorvantis::sheets
