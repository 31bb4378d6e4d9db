// The play command of quorvantis-sheets: starts RetroArch on a ROM with
// chosen codes of a sheet switched on.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/cli.h"

namespace quorvantis {

// Runs "play" with the arguments after the command's name; returns the exit
// status: 0 started (or printed, for --dry-run), 1 it failed (RetroArch or a
// core missing, RetroArch failed at start, a code of the user's that does not
// decode, ...), 2 a wrong command line.
int runPlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const cli::Subcommand kPlayCommand;

}  // namespace quorvantis
