// The Game Genie commands of quorvantis-sheets: decode, encode and export.
#pragma once

#include "tools/cli.h"

namespace quorvantis {

// The three as rows of the dispatcher's table.
extern const cli::Subcommand kDecodeCommand;
extern const cli::Subcommand kEncodeCommand;
extern const cli::Subcommand kExportCommand;

}  // namespace quorvantis
