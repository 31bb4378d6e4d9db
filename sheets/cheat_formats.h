// A sheet's cheats (cheat_list.h) as a cheat file of an emulator, a flash
// cart or an FPGA console, in the form that device's own loader reads. Each
// format is one row of the table in cheat_formats.cpp (its name, label, file
// extension and consoles) and one writer in formats/.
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

enum class CheatFormat : std::uint8_t { RetroArch, Fceux, Snes9x, Mesen, Fxpak, EverDriveN8, EverDriveSnes, Mister };

std::string_view formatName(CheatFormat format);  // "retroarch", "fceux", ..., "everdrive-n8", "mister"
std::string_view formatLabel(CheatFormat format);  // "RetroArch cheat file", ... (for a save dialog)
std::string_view fileExtension(CheatFormat format);  // "cht", "json", "zip", ... (without the dot)
// Whether the file is binary (MiSTer's zip), not text for a terminal.
bool isBinary(CheatFormat format);
// The formats that fit a console, RetroArch first.
std::vector<CheatFormat> formatsFor(Platform platform);
// The format with this name, or none.
std::optional<CheatFormat> formatNamed(std::string_view name);

// A written cheat file: its bytes, and what the user must know about it,
// one sentence each: the codes a device's limits left out or switched off,
// the on/off state a format cannot keep ("the FXPAK Pro applies the first 6
// ROM patches of the cheats switched on; written switched off: 9 (...)").
// Nothing is left out of a file without a note saying so.
struct ExportedCheats {
    std::string bytes;
    std::vector<std::string> notes;
};

// The cheats as a whole file of the format, each enabled or not as it says.
// Refused: a format that does not fit the console ("FCEUX cheat files hold NES
// codes only; this is a SNES sheet"), no cheats, a code of the other console,
// enabled cheats that clash (as checkClashes says).
Result<ExportedCheats> writeCheats(std::span<const Cheat> cheats, Platform platform, CheatFormat format);

// Every cheat of the sheet as a file of the format, the ones with the ids in
// `enabled` switched on. Refused as writeCheats refuses, and (after the
// sheet's key: "nesFixture: ...") as cheatsOf and enableCheats refuse, or when
// the sheet has no codes.
Result<ExportedCheats> exportCheats(const SheetData& sheet, Platform platform, CheatFormat format,
                                    std::span<const std::string> enabled = {});

}  // namespace quorvantis::sheets
