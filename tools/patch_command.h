// The patch command of quorvantis-sheets: writes chosen codes of a sheet into
// a copy of a ROM, or a patch (IPS, BPS) that makes that copy.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/cli.h"

namespace quorvantis {

// Runs "patch" with the arguments after the command's name; returns the exit
// status: 0 written, 1 a code refused or the file not written, 2 a wrong
// command line.
int runPatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const cli::Subcommand kPatchCommand;

}  // namespace quorvantis
