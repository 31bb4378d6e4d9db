// The sheet commands of quorvantis-sheets: index, write, check, check-file
// and text, each with its usage, as rows of the dispatcher's table.
#pragma once

#include "tools/cli.h"

namespace quorvantis {

extern const cli::Subcommand kIndexCommand;
extern const cli::Subcommand kWriteCommand;
extern const cli::Subcommand kCheckCommand;
extern const cli::Subcommand kCheckFileCommand;
extern const cli::Subcommand kTextCommand;

}  // namespace quorvantis
