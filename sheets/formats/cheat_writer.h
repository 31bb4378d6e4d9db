// What the cheat file writers share: each writer turns checked cheats (not
// none, all of the console, no enabled ones that clash) into the whole text
// of its file. Only cheat_formats.cpp calls them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "genie/genie.h"
#include "sheets/cheat_list.h"

namespace quorvantis::sheets::formats {

using Writer = std::string (*)(std::span<const Cheat> cheats, genie::Console console);

std::string writeRetroArch(std::span<const Cheat> cheats, genie::Console console);  // retroarch.cpp
std::string writeFceux(std::span<const Cheat> cheats, genie::Console console);  // fceux.cpp
std::string writeSnes9x(std::span<const Cheat> cheats, genie::Console console);  // snes9x.cpp
std::string writeMesen(std::span<const Cheat> cheats, genie::Console console);  // mesen.cpp

// The canonical codes of a cheat, joined by separator.
std::string joinedCodes(const Cheat& cheat, std::string_view separator);

// text with every `from` replaced by `to`, built by appending (so `to` is
// never searched again).
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace quorvantis::sheets::formats
