// The Game Genie commands of quorvantis-sheets: decode, encode and export.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cli.h"

namespace quorvantis {

// True for "decode", "encode" and "export".
bool isCodeCommand(std::string_view command);

// Runs one of them with the arguments after the command's name; returns the
// exit status: 0 done, 1 a code, key or file that failed, 2 a usage error.
int runCodeCommand(std::string_view command, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

// The three as rows of the dispatcher's table.
extern const cli::Subcommand kDecodeCommand;
extern const cli::Subcommand kEncodeCommand;
extern const cli::Subcommand kExportCommand;

}  // namespace quorvantis
