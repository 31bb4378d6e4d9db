#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/cli.h"

namespace quorvantis {

// quorvantis-sheets find WORD...: every result of the search for the words,
// one a line, tab-separated. A title result is "key, console, 0, title"; a
// code result is "key, console, the entry's number, its codes as the sheet
// writes them, its description". Returns 0 with results, 1 with none and 2
// (after a usage message on err) when no word is given or an option is.
int runFindCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);

// The command as a row of the dispatcher's table.
extern const cli::Subcommand kFindCommand;

}  // namespace quorvantis
