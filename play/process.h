// What a play needs of the operating system, behind one small interface:
// process_posix.cpp implements it for POSIX systems (a Windows build would
// replace just that file).
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "play/play.h"

namespace quorvantis::play::os {

// A new folder under parent that only this user can enter (mode 0700), with
// a name no other process has.
Result<std::filesystem::path> makePrivateFolder(const std::filesystem::path& parent);

// The separator of the entries of $PATH.
char pathListSeparator();
// Whether the file is a program this user may run.
bool isExecutable(const std::filesystem::path& file);

// Loads the core just long enough to ask retro_get_system_info for its
// library name (never empty); an Error when it cannot be loaded or reports none.
Result<std::string> askCoreLibraryName(const std::filesystem::path& core);

// Starts argv[0] with argv (no shell) in a session of its own under a watcher
// process that outlives this one: the program's standard output and error go
// to logFile, its standard input is /dev/null. The watcher reports on the
// channel, as the first line "running", "exited N", "signal N" or
// "cannot-start MESSAGE", followed by the log (exits and failures only; the
// last 16 KiB), when the program has run for the watch time or ended sooner;
// after "running" it adds, when the program ends, the line "exited N",
// "signal N" or "lost track of PROGRAM" and the log. When the program ends it
// removes folder (logFile is inside it) before the word, but after a failure
// in the watch time it first moves the log to keptLog unless that is empty.
// The launch listens on the channel.
Result<std::unique_ptr<Launch>> startWatched(const std::vector<std::string>& argv, const std::filesystem::path& folder,
                                               const std::filesystem::path& logFile,
                                               std::chrono::milliseconds watch,
                                               const std::filesystem::path& keptLog = {});

// Reads what the watcher has written so far into report, waiting up to
// timeout for something to come (returning once something has); true once
// the watcher has closed the channel.
bool readChannel(Launch::Channel& channel, std::string& report, std::chrono::milliseconds timeout);

// Destroys the channel (closes this end).
void closeChannel(std::unique_ptr<Launch::Channel>& channel);

}  // namespace quorvantis::play::os
