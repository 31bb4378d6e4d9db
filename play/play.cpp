#include "play/play.h"

#include <algorithm>
#include <system_error>

#include "play/process.h"
#include "sheets/cheat_formats.h"
#include "sheets/file_io.h"

namespace quorvantis::play {

namespace fs = std::filesystem;

namespace {

// A user's retroarch.cfg is a few KB; anything near this is not one.
constexpr std::size_t kMaxUserConfigBytes = std::size_t{16} << 20;

// RetroArch's configuration has no escape: a quoted value runs to the next
// double quote and a line ends at a line end.
bool quotable(const std::string& text) { return text.find_first_of("\"\r\n") == std::string::npos; }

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
    } else if (word.starts_with("cannot-start ")) {
        status.state = LaunchState::Failed;
        status.message = word.substr(13);
    } else {
        status.state = LaunchState::Failed;
        status.message = "RetroArch's watcher sent an unknown report: " + word;
    }
    return status;
}

bool shellSafe(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_-./:=+,@%").find(c) != std::string_view::npos;
}

}  // namespace

PrepareResult prepare(const PlayRequest& request, const Environment& env) {
    PrepareResult result;
    const auto fail = [&result](std::string message) {
        result.error = std::move(message);
        return std::move(result);
    };
    std::error_code ec;
    if (request.rom.empty()) return fail("no ROM chosen");
    if (!fs::exists(request.rom, ec)) return fail("no ROM at " + request.rom.string() + ": the file does not exist");
    if (!fs::is_regular_file(request.rom, ec)) return fail("no ROM at " + request.rom.string() + ": not a file");
    const fs::path rom = fs::absolute(request.rom, ec);
    if (ec) return fail("cannot find the ROM " + request.rom.string() + ": " + ec.message());

    std::optional<fs::path> retroArch = request.retroArch ? request.retroArch : findRetroArch(env);
    if (!retroArch) return fail(missingRetroArchMessage());

    Core core;
    if (request.core) {
        CoreResult found = coreAt(request.core->path, env);
        if (!found.core) return fail(found.error);
        core = *found.core;
        if (!request.core->displayName.empty()) core.displayName = request.core->displayName;
    } else {
        const std::vector<Core> cores = findCores(request.platform, env);
        if (cores.empty()) return fail(missingCoreMessage(request.platform, coreFolder(env)));
        core = cores.front();
    }
    const LibraryName library = libraryName(core);
    if (!library.error.empty()) return fail(library.error);
    if (library.name.find('/') != std::string::npos || library.name == "." || library.name == "..")
        return fail("the core " + core.path.string() + " reports a library name that is no folder name: " +
                    library.name);

    if (request.cheats.empty()) return fail("there are no codes to play with");
    const Result<std::string> cheats =
        sheets::writeCheats(request.cheats, request.platform, sheets::CheatFormat::RetroArch);
    if (!cheats) return fail(cheats.error().message);

    std::string userConfig;
    const fs::path user = userConfigPath(env);
    if (!user.empty() && fs::exists(fs::symlink_status(user, ec))) {
        sheets::FileRead read = sheets::readFileBounded(user, kMaxUserConfigBytes);
        if (!read.ok()) return fail("cannot read your RetroArch configuration: " + read.error);
        userConfig = std::move(read.bytes);
    }

    const fs::path parent = env.tmpDir.empty() ? fs::temp_directory_path(ec) : fs::path(env.tmpDir);
    if (parent.empty()) return fail("no temporary folder: " + ec.message());
    os::Folder folder = os::makePrivateFolder(parent);
    if (!folder.error.empty()) return fail(folder.error);
    if (!quotable(folder.path.string())) {
        fs::remove_all(folder.path, ec);
        return fail("the temporary folder " + parent.string() +
                    " has a double quote or a line end in its name, which RetroArch's configuration cannot hold");
    }

    Prepared prepared;
    prepared.folder = folder.path;
    prepared.config = folder.path / "retroarch.cfg";
    prepared.cheatFile = folder.path / library.name / (rom.stem().string() + ".cht");
    prepared.configText = privateConfig(userConfig, folder.path, user.parent_path());
    prepared.cheatText = *cheats;
    prepared.core = core;
    prepared.library = library.name;
    prepared.command = {retroArch->string(), "--config", prepared.config.string(), "-L", core.path.string(),
                        rom.string()};

    fs::create_directory(prepared.cheatFile.parent_path(), ec);
    std::optional<std::string> error;
    if (ec) error = "cannot create " + prepared.cheatFile.parent_path().string() + ": " + ec.message();
    if (!error) {
        const sheets::FileContent files[] = {{prepared.config, prepared.configText},
                                             {prepared.cheatFile, prepared.cheatText}};
        if (const auto failed = sheets::writeFilesWhole(files)) error = failed->message();
    }
    if (error) {
        discard(prepared);
        return fail(*error);
    }
    result.prepared = std::move(prepared);
    return result;
}

void discard(const Prepared& prepared) {
    std::error_code ec;
    if (!prepared.folder.empty()) fs::remove_all(prepared.folder, ec);
}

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

LaunchStatus Launch::poll() { return wait(std::chrono::milliseconds(0)); }

LaunchStatus Launch::wait(std::chrono::milliseconds timeout) {
    if (status_.state != LaunchState::Starting || !channel_) return status_;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        const bool closed = os::readChannel(*channel_, report_, std::max(left, std::chrono::milliseconds(0)));
        status_ = parseReport(report_, closed);
        if (status_.state != LaunchState::Starting || closed) break;
        if (std::chrono::steady_clock::now() >= deadline) break;
    }
    if (status_.state != LaunchState::Starting) os::closeChannel(channel_);
    return status_;
}

LaunchResult launch(const Prepared& prepared, const LaunchOptions& options) {
    LaunchResult started =
        os::startWatched(prepared.command, prepared.folder, prepared.folder / "retroarch.log", options.watch);
    if (!started.launch) discard(prepared);
    return started;
}

}  // namespace quorvantis::play
