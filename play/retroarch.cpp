#include "play/retroarch.h"

namespace quorvantis::play {

Environment Environment::current() { return {}; }

std::string_view corePackage(Platform platform) {
    return platform == Platform::NES ? "libretro-nestopia" : "libretro-bsnes-mercury-balanced";
}

std::string missingRetroArchMessage() { return "RetroArch is not installed: install the Debian package retroarch"; }

std::string missingCoreMessage(Platform platform, const std::filesystem::path&) {
    return "No RetroArch core is installed: install the Debian package " + std::string(corePackage(platform));
}

std::optional<std::filesystem::path> findRetroArch(const Environment&) { return std::nullopt; }
std::filesystem::path userConfigPath(const Environment&) { return {}; }
std::optional<std::string> configValue(std::string_view, std::string_view) { return std::nullopt; }
std::filesystem::path coreFolder(const Environment& env) { return env.defaultCoreFolder; }
std::filesystem::path infoFolder(const Environment& env) { return env.defaultInfoFolder; }
std::vector<Core> findCores(Platform, const Environment&) { return {}; }
CoreResult coreAt(const std::filesystem::path&, const Environment&) { return {std::nullopt, "not yet"}; }
LibraryName libraryName(const Core&) { return {"", "not yet"}; }
std::string privateConfig(std::string_view, const std::filesystem::path&) { return {}; }

}  // namespace quorvantis::play
