// What the cheat file writers share: each writer turns checked cheats (not
// none, all of the console, no enabled ones that clash) into the whole
// content of its file, with a note for everything a device's limits left out.
// Only cheat_formats.cpp calls them.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "genie/genie.h"
#include "sheets/cheat_formats.h"
#include "sheets/cheat_list.h"

namespace quorvantis::sheets::formats {

using Writer = Result<ExportedCheats> (*)(std::span<const Cheat> cheats, genie::Console console);

Result<ExportedCheats> writeRetroArch(std::span<const Cheat> cheats, genie::Console console);  // retroarch.cpp
Result<ExportedCheats> writeFceux(std::span<const Cheat> cheats, genie::Console console);  // fceux.cpp
Result<ExportedCheats> writeSnes9x(std::span<const Cheat> cheats, genie::Console console);  // snes9x.cpp
Result<ExportedCheats> writeMesen(std::span<const Cheat> cheats, genie::Console console);  // mesen.cpp
Result<ExportedCheats> writeFxpak(std::span<const Cheat> cheats, genie::Console console);  // fxpak.cpp
Result<ExportedCheats> writeEverDriveN8(std::span<const Cheat> cheats, genie::Console console);  // everdrive_n8.cpp
Result<ExportedCheats> writeEverDriveSnes(std::span<const Cheat> cheats, genie::Console console);  // everdrive_snes.cpp
Result<ExportedCheats> writeMister(std::span<const Cheat> cheats, genie::Console console);  // mister.cpp

// The canonical codes of a cheat, joined by separator.
std::string joinedCodes(const Cheat& cheat, std::string_view separator);

// "9 (DD32-6DAD, C222-D4DD)": the cheat's id and the codes, for a note.
std::string cheatAndCodes(const Cheat& cheat, std::span<const genie::Decoded> codes);
// The cheats named in a note, joined by ", ".
std::string listed(const std::vector<std::string>& items);

// text cut to at most maxBytes without splitting a UTF-8 sequence, and
// without blanks at its end.
std::string cutUtf8(std::string text, std::size_t maxBytes);

// text with every `from` replaced by `to`, built by appending (so `to` is
// never searched again).
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace quorvantis::sheets::formats
