// quorvantis-sheets scan: every ROM in folders of games, plain or in
// archives, identified and checked against its sheet, one line each.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/cli.h"

namespace quorvantis {

// quorvantis-sheets scan PATH... [--jobs N]: one tab-separated line a ROM
// (path, member or -, console, key or -, release or unknown, how it was
// recognised, made-for yes|no|-, fits, does-not-fit, cannot-be-checked),
// each file's and member's fault on err, a summary last on err. Returns 0
// when a ROM was identified, 1 when none was, 2 on a wrong command line.
int runScanCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const cli::Subcommand kScanCommand;

}  // namespace quorvantis
