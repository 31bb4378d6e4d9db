// RetroArch as this program finds it: the program on the PATH, the user's
// configuration file, the cores installed for a console, and the private copy
// of the configuration that a play starts RetroArch with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "catalogue/catalogue.h"

namespace quorvantis::play {

// What the look-ups read from the process environment; tests give their own.
struct Environment {
    std::string home;           // $HOME
    std::string xdgConfigHome;  // $XDG_CONFIG_HOME (empty: not set)
    std::string path;           // $PATH
    std::string tmpDir;         // $TMPDIR (empty: the system's temporary folder)
    // Where the distribution keeps libretro cores and their .info files when
    // the user's configuration names no folder of its own.
    std::filesystem::path defaultCoreFolder;  // Debian: /usr/lib/<multiarch triplet>/libretro
    std::filesystem::path defaultInfoFolder;  // Debian: /usr/share/libretro/info

    // The environment of this process, with Debian's folders for the
    // architecture the program was built for.
    static Environment current();
};

// The Debian packages to install when something is missing.
inline constexpr std::string_view kRetroArchPackage = "retroarch";
std::string_view corePackage(Platform platform);  // "libretro-nestopia", "libretro-bsnes-mercury-balanced"

// "RetroArch is not installed: install the Debian package retroarch"
std::string missingRetroArchMessage();
// "No RetroArch core for the NES is installed in /usr/lib/...: install the
// Debian package libretro-nestopia"
std::string missingCoreMessage(Platform platform, const std::filesystem::path& coreFolder);

// The retroarch program on $PATH, or none.
std::optional<std::filesystem::path> findRetroArch(const Environment& env);

// $XDG_CONFIG_HOME/retroarch/retroarch.cfg, or ~/.config/retroarch/retroarch.cfg
// when XDG_CONFIG_HOME is not set. The file need not exist.
std::filesystem::path userConfigPath(const Environment& env);

// A configuration file as RetroArch reads it: "key = value" lines, a value in
// double quotes up to the next double quote, '#' starting a comment; the first
// line of a key wins. The value of key, or none.
std::optional<std::string> configValue(std::string_view config, std::string_view key);

// The folder RetroArch loads cores from: the user's libretro_directory when
// the configuration sets one ("~/" expanded), else the default core folder.
std::filesystem::path coreFolder(const Environment& env);
// The folder of the cores' .info files: the user's libretro_info_path, else
// the default info folder.
std::filesystem::path infoFolder(const Environment& env);

struct Core {
    std::filesystem::path path;  // the core's shared library
    // How the user knows it: the .info file's display_name ("Nintendo - NES /
    // Famicom (Nestopia UE)"), else the Debian .libretro file's Name, else
    // the file name.
    std::string displayName;

    bool operator==(const Core&) const = default;
};

// The cores in the core folder that run the console's games (by their .info
// file's database or systemname, their .libretro file's platform, or a known
// file name), the best default first (Nestopia for the NES, bsnes-mercury
// Balanced for the SNES), then by display name.
std::vector<Core> findCores(Platform platform, const Environment& env);

// A core given by path (--core, or chosen in the dialog), named as above; an
// Error when it is not a file.
Result<Core> coreAt(const std::filesystem::path& path, const Environment& env);

// The library name the core reports (retro_get_system_info), which names
// RetroArch's cheat folder for its games: "Nestopia", "bsnes-mercury". Falls
// back on the names of the known cores when the core cannot be loaded here.
// An Error: unknown, and nothing to play with.
Result<std::string> libraryName(const Core& core);

// The keys a play sets, in the order they are written.
inline constexpr std::string_view kCheatDatabasePath = "cheat_database_path";
inline constexpr std::string_view kApplyCheatsAfterLoad = "apply_cheats_after_load";
inline constexpr std::string_view kConfigSaveOnExit = "config_save_on_exit";

// The private configuration: our keys first, then the user's configuration
// without its lines for those keys (every other line as it was, comments and
// unknown keys included). userConfig empty: just our keys. A relative
// `#include "FILE"` is made absolute against userConfigFolder (the folder of
// the user's file), since RetroArch reads it relative to the including file.
std::string privateConfig(std::string_view userConfig, const std::filesystem::path& cheatFolder,
                          const std::filesystem::path& userConfigFolder = {});

}  // namespace quorvantis::play
