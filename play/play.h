// Playing a game with chosen cheats: a private folder holding a copy of the
// user's RetroArch configuration and the cheat file, and RetroArch started on
// the ROM, detached, with a watcher that removes the folder when it exits and
// tells the starter whether RetroArch failed in its first seconds.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "catalogue/catalogue.h"
#include "play/retroarch.h"
#include "sheets/cheat_list.h"

namespace quorvantis::play {

struct PlayRequest {
    Platform platform = Platform::NES;
    std::filesystem::path rom;
    // The ROM inside the archive `rom` to play (its path in the archive);
    // empty: `rom` itself, or the one ROM of an archive. RetroArch is given
    // it as "ARCHIVE#MEMBER", which it understands for .zip and .7z files
    // only; another archive is refused.
    std::string member;
    // The cheats of the file, the chosen ones enabled (sheets::cheatsOf and
    // sheets::ownCheats, with sheets::enableCheats or set by hand). Not empty;
    // enabled cheats that clash are refused.
    std::vector<sheets::Cheat> cheats;
    std::optional<Core> core;  // none: the first of findCores
    std::optional<std::filesystem::path> retroArch;  // none: findRetroArch
    // The folder to write the configuration and the cheat file into, made
    // when missing and never removed (a dry run whose files the user keeps);
    // none: a new private folder that the play removes.
    std::optional<std::filesystem::path> folder;
};

// A play made ready: its private folder exists and holds both files.
struct Prepared {
    std::filesystem::path folder;      // private (0700), under $TMPDIR or the system's temporary folder; or the request's
    bool ownFolder = true;             // the folder was made for this play (discard removes it)
    std::filesystem::path config;      // folder/retroarch.cfg
    // folder/<library name>/<base name>.cht, named as RetroArch looks for it:
    // after the ROM file (an archive: the archive), or after a member's own
    // file name.
    std::filesystem::path cheatFile;
    std::string content;               // what RetroArch plays: the ROM's absolute path, or "ARCHIVE#MEMBER"
    std::string configText;
    std::string cheatText;             // RetroArch format, canonical codes
    Core core;
    std::string library;               // "Nestopia"
    std::vector<std::string> command;  // retroarch --config CONFIG -L CORE CONTENT
};

// What RetroArch is given to play: the ROM's path, or for a member of an
// archive "ARCHIVE#MEMBER", which RetroArch opens only in an archive whose
// name ends in .zip or .7z (in any case); another archive is an Error.
Result<std::string> contentOf(const std::filesystem::path& rom, std::string_view member);

// Checks the request and writes the folder; nothing of the user's is written.
// Reads the user's configuration as it is now. An Error's message is for the
// user: RetroArch or a core missing (with the package), no ROM, ...
Result<Prepared> prepare(const PlayRequest& request, const Environment& env);

// Removes a prepared folder that will not be played (a failed start); a
// folder the request named is left as it is.
void discard(const Prepared& prepared);

// The command as one line a POSIX shell would take (for a dry run), each
// argument quoted where it needs to be.
std::string commandLine(const std::vector<std::string>& command);

// What a launch has come to.
enum class LaunchState {
    Starting,  // no word from the watcher yet
    Running,   // RetroArch is still running after the watch time: all is well
    Finished,  // RetroArch exited with status 0 within the watch time
    Failed,    // it could not be started, or exited with an error or a signal within the watch time
};

struct LaunchStatus {
    LaunchState state = LaunchState::Starting;
    // Finished or Failed after it had been reported Running: RetroArch ran
    // past the watch time and has ended since (a launch still listened to).
    bool afterRunning = false;
    std::string message;  // Failed: "RetroArch exited with status 1", "cannot start /x/retroarch: No such file ..."
    std::string output;   // Finished or Failed: what RetroArch printed (its last 16 KiB)
    // Failed after RetroArch ran: where its whole log is kept (keptLogPath);
    // empty when there is none.
    std::filesystem::path log;
};

// Where the whole log of a play that failed in its first seconds is kept
// (LaunchOptions::keepLogOfFailure) when its folder goes: beside the folder,
// "<folder>.log" (only the user can read it). Everything else of the folder
// is removed.
std::filesystem::path keptLogPath(const std::filesystem::path& folder);

// The last `lines` lines of a log (all of it when it has fewer), for a
// message that points to the whole log.
std::string lastLines(std::string_view log, std::size_t lines);

// A started play. The program never waits for RetroArch: RetroArch runs in a
// session of its own under a watcher that outlives the starter; this handle
// only listens for the watcher's one report. Destroying it lets go.
class Launch {
public:
    ~Launch();
    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;

    // Reads the report if it has come; never blocks. After Running it goes
    // on listening: Finished or Failed (afterRunning) once RetroArch ends.
    LaunchStatus poll();
    // Waits up to timeout for the next word: the first report, or, after
    // Running, the end (for the command line, which waits for the first).
    LaunchStatus wait(std::chrono::milliseconds timeout);

    struct Channel;  // the platform's end of the report
    // keptLog: where the watcher keeps the whole log of a failure (empty: nowhere).
    Launch(std::unique_ptr<Channel> channel, std::filesystem::path keptLog);

private:
    std::unique_ptr<Channel> channel_;
    std::filesystem::path keptLog_;
    std::string report_;  // what the watcher has written so far
    LaunchStatus status_;
};

struct LaunchOptions {
    // How long RetroArch is watched for an early failure; the report comes by
    // then (or at once when it fails sooner).
    std::chrono::milliseconds watch{3000};
    // After a failure in the watch time, keep RetroArch's whole log at
    // keptLogPath(folder) (LaunchStatus::log) instead of removing it with
    // the folder.
    bool keepLogOfFailure = false;
};

// Starts RetroArch with the prepared command (argv, no shell), its standard
// output and error captured; the watcher removes the folder when it exits.
// An Error: not even the watcher could be started; the folder is removed.
Result<std::unique_ptr<Launch>> launch(const Prepared& prepared, const LaunchOptions& options = {});

}  // namespace quorvantis::play
