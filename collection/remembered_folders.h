// The folders of the user's games, remembered between runs in one small file,
// $XDG_CONFIG_HOME/quorvantis/your-games.json ($HOME/.config when
// XDG_CONFIG_HOME is unset or not absolute):
//   {"folders": ["/home/ann/Games/NES", "/media/ann/usb/snes"]}
// The only file the program keeps of its own. It is written whole or not at
// all; one that cannot be read, or is not of this form, gives no folders and
// an Error saying why, and is only replaced when the user chooses folders
// again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace quorvantis::collection {

// Where the file is, from the environment; none when neither XDG_CONFIG_HOME
// nor HOME is usable.
std::optional<std::filesystem::path> rememberedFoldersFile();

// The folders in the file; none when it does not exist.
Result<std::vector<std::filesystem::path>> readRememberedFolders(const std::filesystem::path& file);

// Writes the folders (their own folder made when missing).
Status writeRememberedFolders(const std::filesystem::path& file, const std::vector<std::filesystem::path>& folders);

}  // namespace quorvantis::collection
