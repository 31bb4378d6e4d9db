// quorvantis-sheets rom and releases: identifying a ROM file and checking a
// sheet's codes against it, and writing the release table from the data.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/cli.h"

namespace quorvantis {

// quorvantis-sheets rom FILE [--key KEY]: the first line, tab-separated, the
// ROM's console (NES or SNES), the release's No-Intro name or "unknown", how
// it was matched (checksum, name or none) and whether the sheet's codes were
// made for that release (yes or no). Then one line a code part of the sheet
// (of KEY, else of every entry the release belongs to): key, the entry's
// number, the code, fits|does-not-fit|unchecked and the detail; last a line
// "KEY<TAB>summary<TAB>...". Returns 0 when the ROM was identified, 1 when not
// (or the file is not a ROM), 2 on a wrong command line.
int runRomCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// quorvantis-sheets releases --data DIR --out FILE: writes the release table
// from DIR/roms.json, whole or not at all. Returns 0 written, 1 failed, 2 a
// wrong command line.
int runReleasesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const cli::Subcommand kRomCommand;
extern const cli::Subcommand kReleasesCommand;

}  // namespace quorvantis
