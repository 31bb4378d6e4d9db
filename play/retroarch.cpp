/*
 * Locates RetroArch and the libretro cores that run a console, and builds the configuration a play
 * hands to RetroArch. Every look-up reads an Environment value instead of the process, and
 * Environment::current fills one from HOME, XDG_CONFIG_HOME, PATH and TMPDIR. A small reader of
 * RetroArch's "key = value" format (forEachLine, lineKey, lineValue) serves configValue, which
 * resolves the core and info folders from the user's file. findCores scans the core folder, reads
 * each core's .info and .libretro facts, keeps the cores that run the console and ranks them by
 * the built-in preference lists. privateConfig writes its own three keys, then copies the user's
 * file line by line.
 */
#include "play/retroarch.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "base/file_io.h"
#include "play/process.h"

#ifndef QUORVANTIS_LIBRETRO_DIR
// Used when the build defines no folder of its own; Environment::current copies it into
// defaultCoreFolder.
#define QUORVANTIS_LIBRETRO_DIR "/usr/lib/libretro"
#endif

namespace quorvantis::play {

namespace fs = std::filesystem;

namespace {

// A configuration or .info file is a few hundred KB at most.
constexpr std::size_t kMaxConfigBytes = std::size_t{4} << 20;

// An unset variable reads as an empty string, which the look-ups below treat as "not set".
std::string envValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// A missing file, a folder, an empty path, a failed status check or an error Result from
// readFileBounded all give "", so callers such as configValue see a file with no keys rather than
// an error.
std::string readSmallFile(const fs::path& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return {};
    Result<std::string> read = readFileBounded(path, kMaxConfigBytes);
    return read ? std::move(*read) : std::string();
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The key of a configuration line ("key = value"), or empty for a comment,
// a blank line or anything else.
std::string_view lineKey(std::string_view line) {
    // Example: for `  video_driver = "gl"` the key starts after the two blanks and ends at the
    // blank before '=', giving "video_driver". A '#' at the key's start makes end equal at, so
    // comments and #include lines give no key.
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '=' && line[end] != '\r' && line[end] != '#')
        ++end;
    if (end == at) return {};
    std::size_t rest = end;
    while (rest < line.size() && isBlank(line[rest])) ++rest;
    // Only blanks may stand between the key and '=': "foo bar = 1" gives no key, because the next
    // non-blank after "foo" is 'b'.
    if (rest >= line.size() || line[rest] != '=') return {};
    return line.substr(at, end - at);
}

// The value after the '=' of a line: a quoted value up to the next double
// quote, otherwise up to the first blank or comment.
std::string lineValue(std::string_view line) {
    // Called only on lines that lineKey accepted, so the line holds an '='.
    std::size_t at = line.find('=') + 1;
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at < line.size() && line[at] == '"') {
        const std::size_t close = line.find('"', at + 1);
        // A quote that never closes takes the rest of the line. Example: `path = "a b" # x` gives
        // "a b", with the blank kept and the comment dropped.
        return std::string(line.substr(at + 1, close == std::string_view::npos ? close : close - at - 1));
    }
    // Unquoted, the value stops at a blank, a '\r' or '#': "x = 12 # c" and "x = 12\r" both give
    // "12", so CRLF files read the same.
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end]) && line[end] != '\r' && line[end] != '#') ++end;
    return std::string(line.substr(at, end - at));
}

// Calls f with each line without its '\n' and with it. "a\nb" gives ("a", "a\n") and then ("b",
// "b"). An empty text gives no calls, and a final "\n" gives no extra empty line, because the loop
// ends once text is empty.
template <typename F>
void forEachLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        f(line, newline == std::string_view::npos ? line : text.substr(0, newline + 1));
        if (newline == std::string_view::npos) break;
        text.remove_prefix(newline + 1);
    }
}

// The file of an `#include "FILE"` line, or none.
std::optional<std::string> includedFile(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && isBlank(line[at])) ++at;
    line.remove_prefix(at);
    constexpr std::string_view directive = "#include";
    if (!line.starts_with(directive)) return std::nullopt;
    line.remove_prefix(directive.size());
    // A blank must follow the directive, so "#includex" is not an include.
    if (line.empty() || !isBlank(line.front())) return std::nullopt;
    const std::size_t open = line.find('"');
    // The quote must be the first non-blank after the directive: `#include x "y"` is refused.
    // `#include ""` gives an empty name, which privateConfig copies unchanged.
    if (open == std::string_view::npos || line.find_first_not_of(" \t") != open) return std::nullopt;
    const std::size_t close = line.find('"', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(line.substr(open + 1, close - open - 1));
}

// A folder the configuration names: "~/" is the home folder; empty: none.
fs::path configuredFolder(const Environment& env, std::string_view key) {
    // The user's file is read again on each call, so coreFolder and infoFolder each read it once.
    const auto value = configValue(readSmallFile(userConfigPath(env)), key);
    // "default" counts as unset, the same as a missing or empty value.
    if (!value || value->empty() || *value == "default") return {};
    // Example: "~/cores" with home "/home/u" gives "/home/u/cores". Without a home, the value is
    // used as written.
    if (value->starts_with("~/") && !env.home.empty()) return fs::path(env.home) / value->substr(2);
    return fs::path(*value);
}

// "nestopia" for ".../nestopia_libretro.so".
std::string coreStem(const fs::path& core) {
    // stem() drops only the last extension ("nestopia_libretro.so" gives "nestopia_libretro"); a
    // name without the suffix is returned whole.
    std::string stem = core.stem().string();
    constexpr std::string_view suffix = "_libretro";
    if (stem.ends_with(suffix)) stem.resize(stem.size() - suffix.size());
    return stem;
}

// What RetroArch's .info file and Debian's .libretro file say of a core.
struct CoreFacts {
    // Each field stays empty when its file or key is missing. debianPlatforms gathers every
    // "[Platform:...]" line, each ending in a newline, for runs() to search.
    std::string infoDisplayName, infoSystem, infoDatabase, debianName, debianPlatforms;
};

CoreFacts factsOf(const fs::path& core, const Environment& env) {
    CoreFacts facts;
    // The .info file keeps the full stem ("nestopia_libretro.info" in the info folder), while the
    // .libretro file sits beside the core under the short stem ("nestopia.libretro").
    const std::string info = readSmallFile(infoFolder(env) / (core.stem().string() + ".info"));
    facts.infoDisplayName = configValue(info, "display_name").value_or("");
    facts.infoSystem = configValue(info, "systemname").value_or("");
    facts.infoDatabase = configValue(info, "database").value_or("");
    const std::string debian = readSmallFile(core.parent_path() / (coreStem(core) + ".libretro"));
    forEachLine(debian, [&facts](std::string_view line, std::string_view) {
        // Drops a CRLF file's '\r' so "Name=" values and platform lines match as in LF files.
        if (line.ends_with('\r')) line.remove_suffix(1);
        // The first Name= line wins; later ones are ignored.
        if (line.starts_with("Name=") && facts.debianName.empty()) facts.debianName = line.substr(5);
        if (line.starts_with("[Platform:")) facts.debianPlatforms += std::string(line) + "\n";
    });
    return facts;
}

// The order of preference Core::displayName documents; the file name includes its ".so".
std::string displayNameOf(const fs::path& core, const CoreFacts& facts) {
    if (!facts.infoDisplayName.empty()) return facts.infoDisplayName;
    if (!facts.debianName.empty()) return facts.debianName;
    return core.filename().string();
}

// The database list of an .info file: names separated by '|'.
std::vector<std::string_view> split(std::string_view list) {
    std::vector<std::string_view> parts;
    while (!list.empty()) {
        const std::size_t bar = list.find('|');
        parts.push_back(list.substr(0, bar));
        if (bar == std::string_view::npos) break;
        list.remove_prefix(bar + 1);
    }
    return parts;
}

// The cores of each console by file name, the best default first.
constexpr std::string_view kNesCores[] = {"nestopia", "fceumm", "mesen", "quicknes", "bnes", "emux_nes", "fixnes"};
// The positions in these lists are the ranks findCores sorts by: index 0 is the default core.
constexpr std::string_view kSnesCores[] = {"bsnes_mercury_balanced", "snes9x", "bsnes_mercury_accuracy",
                                           "bsnes_mercury_performance", "bsnes", "bsnes2014_balanced",
                                           "bsnes2014_accuracy", "bsnes2014_performance", "bsnes_hd_beta",
                                           "snes9x2010", "snes9x2005", "snes9x2005_plus", "snes9x2002",
                                           "mesen-s", "mednafen_supafaust", "mednafen_snes", "higan_sfc",
                                           "higan_sfc_balanced"};

// Any platform other than NES gets the SNES list.
std::span<const std::string_view> knownCores(Platform platform) {
    if (platform == Platform::NES) return kNesCores;
    return kSnesCores;
}

// Four tests in order: an exact name among the .info database entries, the .info systemname, a
// Debian platform line, and last a listed file name. Example: database "Nintendo - Nintendo
// Entertainment System|Nintendo - Famicom Disk System" passes for the NES at the first test.
bool runs(Platform platform, const fs::path& core, const CoreFacts& facts) {
    const bool nes = platform == Platform::NES;
    const std::string_view system = nes ? "Nintendo Entertainment System" : "Super Nintendo Entertainment System";
    const std::string database = "Nintendo - " + std::string(system);
    for (std::string_view name : split(facts.infoDatabase))
        if (name == database) return true;
    if (facts.infoSystem == system) return true;
    if (facts.debianPlatforms.find(nes ? "[Platform:NintendoEntertainmentSystem]"
                                       : "[Platform:SuperNintendoEntertainmentSystem]") != std::string::npos)
        return true;
    // A listed core with no .info or .libretro file still counts.
    const auto known = knownCores(platform);
    return std::find(known.begin(), known.end(), coreStem(core)) != known.end();
}

// The library names of cores this program knows, for when a core cannot be
// asked.
std::string knownLibraryName(const fs::path& core) {
    // Every stem starting with "bsnes_mercury" (balanced, accuracy, performance) maps to one name.
    // Any other stem gives "", which libraryName reads as unknown.
    const std::string stem = coreStem(core);
    if (stem == "nestopia") return "Nestopia";
    if (stem.starts_with("bsnes_mercury")) return "bsnes-mercury";
    if (stem == "fceumm") return "FCEUmm";
    if (stem == "quicknes") return "QuickNES";
    if (stem == "mesen") return "Mesen";
    if (stem == "snes9x") return "Snes9x";
    return {};
}

}  // namespace

// Reads the variables at call time; the two default folders are fixed here, one from the build and
// one literal.
Environment Environment::current() {
    Environment env;
    env.home = envValue("HOME");
    env.xdgConfigHome = envValue("XDG_CONFIG_HOME");
    env.path = envValue("PATH");
    env.tmpDir = envValue("TMPDIR");
    env.defaultCoreFolder = QUORVANTIS_LIBRETRO_DIR;
    env.defaultInfoFolder = "/usr/share/libretro/info";
    return env;
}

std::string_view corePackage(Platform platform) {
    // Every platform other than NES gets the bsnes-mercury package.
    return platform == Platform::NES ? "libretro-nestopia" : "libretro-bsnes-mercury-balanced";
}

std::string missingRetroArchMessage() {
    return "RetroArch is not installed (no retroarch program on the PATH): install the Debian package " +
           std::string(kRetroArchPackage);
}

std::string missingCoreMessage(Platform platform, const fs::path& folder) {
    return "No RetroArch core for the " + std::string(platformName(platform)) + " is installed in " +
           folder.string() + ": install the Debian package " + std::string(corePackage(platform));
}

// The first absolute entry holding an executable "retroarch" wins. Example:
// "/usr/local/bin::bin:/usr/bin" checks /usr/local/bin/retroarch, then /usr/bin/retroarch,
// skipping the empty and the relative entries.
std::optional<fs::path> findRetroArch(const Environment& env) {
    std::string_view path = env.path;
    const char separator = os::pathListSeparator();
    while (!path.empty()) {
        const std::size_t end = path.find(separator);
        const std::string_view dir = path.substr(0, end);
        // An empty entry means the current folder, which is not where a
        // program is installed.
        if (!dir.empty() && fs::path(dir).is_absolute()) {
            const fs::path candidate = fs::path(dir) / "retroarch";
            if (os::isExecutable(candidate)) return candidate;
        }
        // The last entry has no separator after it.
        if (end == std::string_view::npos) break;
        path.remove_prefix(end + 1);
    }
    return std::nullopt;
}

// A relative XDG_CONFIG_HOME is ignored like an unset one, as the XDG base directory rules
// require.
fs::path userConfigPath(const Environment& env) {
    if (!env.xdgConfigHome.empty() && fs::path(env.xdgConfigHome).is_absolute())
        return fs::path(env.xdgConfigHome) / "retroarch" / "retroarch.cfg";
    // With neither variable usable the path is empty, which readSmallFile reads as an empty
    // configuration.
    if (env.home.empty()) return {};
    return fs::path(env.home) / ".config" / "retroarch" / "retroarch.cfg";
}

std::optional<std::string> configValue(std::string_view config, std::string_view key) {
    std::optional<std::string> found;
    // The lambda keeps visiting lines after a match, but found is set only once, so the first line
    // with the key wins.
    forEachLine(config, [&](std::string_view line, std::string_view) {
        if (!found && lineKey(line) == key) found = lineValue(line);
    });
    return found;
}

fs::path coreFolder(const Environment& env) {
    fs::path folder = configuredFolder(env, "libretro_directory");
    return folder.empty() ? env.defaultCoreFolder : folder;
}

fs::path infoFolder(const Environment& env) {
    fs::path folder = configuredFolder(env, "libretro_info_path");
    return folder.empty() ? env.defaultInfoFolder : folder;
}

std::vector<Core> findCores(Platform platform, const Environment& env) {
    struct Found {
        Core core;
        std::size_t rank;
    };
    std::vector<Found> found;
    const fs::path folder = coreFolder(env);
    std::error_code ec;
    // A missing or unreadable folder sets ec and the loop never runs, giving no cores. An error
    // during iteration stops the scan and keeps what was found.
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        // Only "*_libretro.so" files are taken as cores.
        if (file.extension() != ".so" || !file.stem().string().ends_with("_libretro")) continue;
        std::error_code fileEc;
        // is_regular_file follows symbolic links, so a link to a core counts.
        if (!fs::is_regular_file(file, fileEc)) continue;
        const CoreFacts facts = factsOf(file, env);
        if (!runs(platform, file, facts)) continue;
        const auto known = knownCores(platform);
        // A core missing from the list gets the list's size as rank (7 for the NES, 18 for the
        // SNES), so it sorts after every listed core.
        const std::size_t rank =
            static_cast<std::size_t>(std::find(known.begin(), known.end(), coreStem(file)) - known.begin());
        found.push_back({Core{file, displayNameOf(file, facts)}, rank});
    }
    // Rank, then display name, then path, so the order does not depend on the order the folder
    // lists its files in.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.core.displayName != b.core.displayName) return a.core.displayName < b.core.displayName;
        return a.core.path < b.core.path;
    });
    std::vector<Core> cores;
    for (Found& f : found) cores.push_back(std::move(f.core));
    return cores;
}

Result<Core> coreAt(const fs::path& path, const Environment& env) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return errorOf("no core at " + path.string() + ": the file does not exist");
    if (!fs::is_regular_file(path, ec)) return errorOf("no core at " + path.string() + ": not a file");
    // The absolute path is kept when fs::absolute succeeds, otherwise the path as given. Nothing
    // checks that the file is a core or that it runs a console.
    const fs::path absolute = fs::absolute(path, ec);
    const fs::path core = ec ? path : absolute;
    return Core{core, displayNameOf(core, factsOf(core, env))};
}

Result<std::string> libraryName(const Core& core) {
    // Asking the core comes first; the built-in names are used only when that fails.
    Result<std::string> asked = os::askCoreLibraryName(core.path);
    if (asked) return asked;
    if (std::string known = knownLibraryName(core.path); !known.empty()) return known;
    // The error carries the reason the ask failed.
    return errorOf("cannot tell which core " + core.path.string() + " is: " + asked.error().message);
}

std::string privateConfig(std::string_view userConfig, const fs::path& cheatFolder, const fs::path& userConfigFolder) {
    std::string config;
    // Our three keys are written first, each value in double quotes.
    config += std::string(kCheatDatabasePath) + " = \"" + cheatFolder.string() + "\"\n";
    config += std::string(kApplyCheatsAfterLoad) + " = \"true\"\n";
    config += std::string(kConfigSaveOnExit) + " = \"false\"\n";
    forEachLine(userConfig, [&](std::string_view line, std::string_view whole) {
        const std::string_view key = lineKey(line);
        // Dropping the user's lines for these keys leaves one line per key. A commented-out "#
        // cheat_database_path = x" has no key, so it is kept.
        if (key == kCheatDatabasePath || key == kApplyCheatsAfterLoad || key == kConfigSaveOnExit) return;
        // Example: `#include "extra.cfg"` with folder "/home/u/.config/retroarch" becomes
        // `#include "/home/u/.config/retroarch/extra.cfg"`. Absolute, '~' and empty names, or an
        // empty folder, leave the line as it was. Text after the closing quote is dropped.
        if (const auto included = includedFile(line);
            included && !userConfigFolder.empty() && !included->empty() && !fs::path(*included).is_absolute() &&
            !included->starts_with('~')) {
            config += "#include \"" + (userConfigFolder / *included).string() + "\"\n";
            return;
        }
        // whole carries its own newline; only a last line without one gets one added. An empty
        // userConfig gives just the three lines above.
        config += whole;
        if (!whole.ends_with('\n')) config += '\n';
    });
    return config;
}

}  // namespace quorvantis::play
