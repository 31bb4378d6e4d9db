/*
 * Plays a ROM in RetroArch with chosen cheat codes. prepare checks the request, finds RetroArch
 * and a core, turns the codes into a RetroArch cheat file and writes it into a play folder,
 * together with a configuration built from the user's own. launch starts RetroArch from that
 * folder under a watcher, and the Launch it returns reads the watcher's report channel through
 * poll and wait, turning the text into a LaunchStatus. discard removes a folder that prepare
 * created, and prepare and launch call it themselves when they fail after one exists.
 */
#include "play/play.h"

#include <algorithm>
#include <system_error>

#include "base/file_io.h"
#include "play/process.h"
#include "rom/archive.h"
#include "rom/rom_image.h"
#include "sheets/cheat_formats.h"

namespace quorvantis::play {

namespace fs = std::filesystem;

namespace {

// A user's retroarch.cfg is a few KB; anything near this is not one.
constexpr std::size_t kMaxUserConfigBytes = std::size_t{16} << 20;

// RetroArch's configuration has no escape: a quoted value runs to the next
// double quote and a line ends at a line end.
bool quotable(const std::string& text) { return text.find_first_of("\"\r\n") == std::string::npos; }

// The report is the watcher's whole text so far, reparsed on every read: a first line naming the
// outcome, then the log. Closed with "running\nexited 3\nxyz", the rest "exited 3\nxyz" is parsed
// again, giving Failed, "RetroArch exited with status 3", output "xyz" and afterRunning set.
// Before a newline arrives, or before the channel closes on any word but "running", a default
// LaunchStatus comes back.
LaunchStatus parseReport(const std::string& report, bool closed) {
    LaunchStatus status;
    const std::size_t newline = report.find('\n');
    if (newline == std::string::npos) {
        if (closed) {
            status.state = LaunchState::Failed;
            status.message = "RetroArch's watcher ended without a word";
        }
        return status;
    }
    const std::string word = report.substr(0, newline);
    const std::string rest = report.substr(newline + 1);
    if (word == "running") {
        // The end, once it has been told whole.
        if (closed && rest.find('\n') != std::string::npos) {
            status = parseReport(rest, closed);
            status.afterRunning = true;
            return status;
        }
        status.state = LaunchState::Running;
        return status;
    }
    if (!closed) return status;  // the log is still coming
    status.output = rest;
    if (word == "exited 0") {
        status.state = LaunchState::Finished;
    } else if (word.starts_with("exited ")) {
        status.state = LaunchState::Failed;
        status.message = "RetroArch exited with status " + word.substr(7);
    } else if (word.starts_with("signal ")) {
        status.state = LaunchState::Failed;
        status.message = "RetroArch was ended by signal " + word.substr(7);
    } else if (word.starts_with("lost track of ")) {
        status.state = LaunchState::Failed;
        status.message = "RetroArch's watcher " + word;
    } else if (word.starts_with("cannot-start ")) {
        status.state = LaunchState::Failed;
        status.message = word.substr(13);
    } else {
        status.state = LaunchState::Failed;
        status.message = "RetroArch's watcher sent an unknown report: " + word;
    }
    return status;
}

// Writes the prepared configuration and cheat file into the prepared folder.
Status writeFiles(const Prepared& prepared) {
    // Only the library's folder is made here, with create_directory, so the play folder itself
    // must already exist, as prepare ensures; an existing library folder is no error.
    std::error_code ec;
    fs::create_directory(prepared.cheatFile.parent_path(), ec);
    if (ec)
        return Error{"cannot create " + prepared.cheatFile.parent_path().string() + ": " + ec.message(), ec.message(),
                     ec.value()};
    const FileContent files[] = {{prepared.config, prepared.configText}, {prepared.cheatFile, prepared.cheatText}};
    return writeFilesWhole(files);
}

// Characters that a POSIX shell word may hold unquoted; commandLine quotes any argument that has
// another.
bool shellSafe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-./:=+,@%").find(c) != std::string_view::npos;
}

}  // namespace

// Examples: "/g/a.zip" with member "x.nes" gives "/g/a.zip#x.nes", and a plain "/g/a.nes" with no
// member gives "/g/a.nes". A member inside any other archive kind, or a compressed file with no
// member named, is an error.
Result<std::string> contentOf(const fs::path& rom, std::string_view member) {
    // RetroArch opens a ROM inside an archive only from a .zip or .7z: given
    // the archive itself when it holds one ROM, as ARCHIVE#MEMBER otherwise.
    const std::string kind = rom::lowerExtension(rom.filename().string());
    if (kind == "zip" || kind == "7z" || (member.empty() && !rom::isArchiveFile(rom)))
        return member.empty() ? rom.string() : rom.string() + '#' + std::string(member);
    return errorOf("RetroArch plays a ROM inside an archive only from a .zip or .7z file, and " + rom.string() +
                   " is neither: unpack " + (member.empty() ? std::string("its ROM") : std::string(member)) +
                   " and play that file");
}

// Every check that can fail is made before a folder is created, so those failures leave nothing on
// disk; past that point, a temporary folder is removed on failure.
Result<Prepared> prepare(const PlayRequest& request, const Environment& env) {
    std::error_code ec;
    if (request.rom.empty()) return errorOf("no ROM chosen");
    if (!fs::exists(request.rom, ec)) return errorOf("no ROM at " + request.rom.string() + ": the file does not exist");
    if (!fs::is_regular_file(request.rom, ec)) return errorOf("no ROM at " + request.rom.string() + ": not a file");
    // Made absolute before contentOf, so the content string in the command holds an absolute path.
    const fs::path rom = fs::absolute(request.rom, ec);
    if (ec) return errorOf("cannot find the ROM " + request.rom.string() + ": " + ec.message());
    const Result<std::string> content = contentOf(rom, request.member);
    if (!content) return content.error();
    // RetroArch names the cheat file after what it plays: the ROM file (an
    // archive's own name), or a member's file name without its folders.
    const std::string baseName = (request.member.empty() ? rom : fs::path(request.member)).stem().string();

    // A RetroArch named in the request is taken as given; only otherwise is the environment
    // searched.
    std::optional<fs::path> retroArch = request.retroArch ? request.retroArch : findRetroArch(env);
    if (!retroArch) return errorOf(missingRetroArchMessage());

    Core core;
    if (request.core) {
        Result<Core> found = coreAt(request.core->path, env);
        if (!found) return found.error();
        core = std::move(*found);
        if (!request.core->displayName.empty()) core.displayName = request.core->displayName;
    } else {
        const std::vector<Core> cores = findCores(request.platform, env);
        if (cores.empty()) return errorOf(missingCoreMessage(request.platform, coreFolder(env)));
        // With no core named, the first core that findCores returns for the platform is used.
        core = cores.front();
    }
    const Result<std::string> library = libraryName(core);
    if (!library) return library.error();
    // The library name becomes a folder under the play folder in the cheat file's path, so a
    // slash, "." or ".." would put the cheat file somewhere else.
    if (library->find('/') != std::string::npos || *library == "." || *library == "..")
        return errorOf("the core " + core.path.string() + " reports a library name that is no folder name: " + *library);

    if (request.cheats.empty()) return errorOf("there are no codes to play with");
    const Result<sheets::ExportedCheats> cheats =
        sheets::writeCheats(request.cheats, request.platform, sheets::CheatFormat::RetroArch);
    if (!cheats) return cheats.error();

    std::string userConfig;
    const fs::path user = userConfigPath(env);
    // symlink_status makes a dangling link count as present, so it fails to read with a message
    // instead of being passed over; with no file at all, the user's configuration is taken as
    // empty.
    if (!user.empty() && fs::exists(fs::symlink_status(user, ec))) {
        Result<std::string> read = readFileBounded(user, kMaxUserConfigBytes);
        if (!read)
            return Error{"cannot read your RetroArch configuration: " + read.error().message, read.error().cause,
                         read.error().code};
        userConfig = std::move(*read);
    }

    // Starts as an error; each branch below replaces it with the folder or returns before it is
    // used.
    Result<fs::path> folder = errorOf("no folder");
    if (request.folder) {
        folder = fs::absolute(*request.folder, ec);
        if (ec) return errorOf("cannot find the folder " + request.folder->string() + ": " + ec.message());
        // Checked before the folder is created, so a refused name leaves nothing behind.
        if (!quotable(folder->string()))
            return errorOf("the folder " + folder->string() +
                           " has a double quote or a line end in its name, which RetroArch's configuration cannot hold");
        fs::create_directories(*folder, ec);
        // The is_directory test covers a path that already exists as a file, which may leave ec
        // clear; the message says so.
        if (ec || !fs::is_directory(*folder))
            return Error{"cannot create the folder " + folder->string() + ": " +
                             (ec ? ec.message() : std::string("a file of that name is in the way")),
                         ec ? ec.message() : "a file of that name is in the way", ec.value()};
    } else {
        // An empty env.tmpDir falls back to the system's temporary folder, which gives an empty
        // path and sets ec when it fails.
        const fs::path parent = env.tmpDir.empty() ? fs::temp_directory_path(ec) : fs::path(env.tmpDir);
        if (parent.empty()) return errorOf("no temporary folder: " + ec.message());
        folder = os::makePrivateFolder(parent);
        if (!folder) return folder.error();
        // The private folder already exists here, so it is removed before failing.
        if (!quotable(folder->string())) {
            fs::remove_all(*folder, ec);
            return errorOf("the temporary folder " + parent.string() +
                           " has a double quote or a line end in its name, which RetroArch's configuration cannot hold");
        }
    }

    Prepared prepared;
    prepared.folder = *folder;
    // True only for a folder that prepare made: discard removes only such a folder, and launch
    // refuses any other.
    prepared.ownFolder = !request.folder;
    prepared.config = *folder / "retroarch.cfg";
    prepared.cheatFile = *folder / *library / (baseName + ".cht");
    prepared.content = *content;
    prepared.configText = privateConfig(userConfig, *folder, user.parent_path());
    prepared.cheatText = cheats->bytes;  // RetroArch's files hold every cheat: no notes
    prepared.core = core;
    prepared.library = *library;
    // Run as: retroarch --config <folder>/retroarch.cfg -L <core> <content>.
    prepared.command = {retroArch->string(), "--config", prepared.config.string(), "-L", core.path.string(), *content};

    const Status written = writeFiles(prepared);
    if (!written) {
        discard(prepared);
        return written.error();
    }
    return prepared;
}

// Removal errors are ignored. An empty folder, as in a default Prepared, and a folder the user
// named are both left alone.
void discard(const Prepared& prepared) {
    std::error_code ec;
    if (!prepared.folder.empty() && prepared.ownFolder) fs::remove_all(prepared.folder, ec);
}

// "/tmp/play-1" gives "/tmp/play-1.log", a sibling outside the folder, so removing the folder does
// not remove it.
fs::path keptLogPath(const fs::path& folder) {
    fs::path kept = folder;
    kept += ".log";
    return kept;
}

// For "a\nb\nc\n" and 2 lines: the final newline is skipped, the scan back stops just after the
// second newline found, and "b\nc\n" is returned. A log with fewer lines than asked is returned
// whole.
std::string lastLines(std::string_view log, std::size_t lines) {
    if (lines == 0) return {};
    std::size_t start = log.size();
    if (start > 0 && log[start - 1] == '\n') --start;  // the last line's own end
    for (std::size_t found = 0; start > 0; --start)
        if (log[start - 1] == '\n' && ++found == lines) break;
    return std::string(log.substr(start));
}

// An argument of shell-safe characters is added bare; anything else, an empty one included, goes
// in single quotes, each quote inside written as '\''. For example, it's becomes 'it'\''s'.
std::string commandLine(const std::vector<std::string>& command) {
    std::string line;
    for (const std::string& arg : command) {
        if (!line.empty()) line += ' ';
        bool safe = !arg.empty();
        for (char c : arg) safe = safe && shellSafe(c);
        if (safe) {
            line += arg;
            continue;
        }
        line += '\'';
        for (char c : arg) {
            if (c == '\'')
                line += "'\\''";
            else
                line += c;
        }
        line += '\'';
    }
    return line;
}

// A zero timeout makes wait read the channel once and return.
LaunchStatus Launch::poll() { return wait(std::chrono::milliseconds(0)); }

// Reading stops when the state changes, the channel closes, or the deadline passes. Text that
// arrives without changing the state, such as log lines while Running, keeps it waiting. Once the
// channel is closed, later calls return the last status unchanged.
LaunchStatus Launch::wait(std::chrono::milliseconds timeout) {
    if (!channel_) return status_;
    const LaunchState before = status_.state;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool closed = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A deadline already passed is clamped to zero, so each pass still reads what is waiting;
        // the return value is whether the channel has closed.
        closed = os::readChannel(*channel_, report_, std::max(left, std::chrono::milliseconds(0)));
        status_ = parseReport(report_, closed);
        if (status_.state != before || closed) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    // Nothing more to come: ended, or a watcher gone without a word.
    if (closed || (status_.state != LaunchState::Starting && status_.state != LaunchState::Running))
        os::closeChannel(channel_);
    std::error_code ec;
    if (status_.state == LaunchState::Failed && !keptLog_.empty() && fs::is_regular_file(keptLog_, ec))
        status_.log = keptLog_;
    return status_;
}

// The log goes to retroarch.log inside the folder; the kept-log path is passed only when
// keepLogOfFailure is set, and an empty path otherwise.
Result<std::unique_ptr<Launch>> launch(const Prepared& prepared, const LaunchOptions& options) {
    if (!prepared.ownFolder) return errorOf("a play's folder that the user named is not played from, as the play would remove it");
    Result<std::unique_ptr<Launch>> started =
        os::startWatched(prepared.command, prepared.folder, prepared.folder / "retroarch.log", options.watch,
                         options.keepLogOfFailure ? keptLogPath(prepared.folder) : fs::path());
    if (!started) discard(prepared);
    return started;
}

}  // namespace quorvantis::play
