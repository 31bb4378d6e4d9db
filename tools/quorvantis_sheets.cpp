// quorvantis-sheets: writes the code-sheet tree from the sheet data, checks
// sheets against the sheet structure, prints the catalogue, works with Game
// Genie codes and finds games and codes. Each subcommand is a row of the
// table below, with its own usage.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/cli.h"
#include "tools/code_commands.h"
#include "tools/find_command.h"
#include "tools/patch_command.h"
#include "tools/play_command.h"
#include "tools/rom_command.h"
#include "tools/scan_command.h"
#include "tools/sheet_commands.h"

#ifndef QUORVANTIS_VERSION
#define QUORVANTIS_VERSION "unknown"
#endif

namespace {

namespace cli = quorvantis::cli;

// Every subcommand, in the order the general usage lists them.
std::span<const cli::Subcommand> subcommands() {
    static const cli::Subcommand table[] = {
        quorvantis::kIndexCommand,
        quorvantis::kWriteCommand,
        quorvantis::kCheckCommand,
        quorvantis::kCheckFileCommand,
        quorvantis::kTextCommand,
        quorvantis::kDecodeCommand,
        quorvantis::kEncodeCommand,
        quorvantis::kExportCommand,
        quorvantis::kFindCommand,
        quorvantis::kRomCommand,
        quorvantis::kScanCommand,
        quorvantis::kReleasesCommand,
        quorvantis::kPlayCommand,
        quorvantis::kPatchCommand,
    };
    return table;
}

const cli::Subcommand* subcommandNamed(std::string_view name) {
    for (const cli::Subcommand& command : subcommands())
        if (command.name == name) return &command;
    return nullptr;
}

// The general usage: one line a subcommand, from the table.
int help() {
    std::vector<std::string> left;
    std::size_t width = 0;
    for (const cli::Subcommand& command : subcommands()) {
        std::string text(command.name);
        if (!command.synopsis.empty()) text += ' ' + std::string(command.synopsis);
        width = std::max(width, text.size());
        left.push_back(std::move(text));
    }
    cli::Output out;
    out << "usage: quorvantis-sheets COMMAND [ARGS]\n"
           "       quorvantis-sheets COMMAND --help    what COMMAND does and takes\n"
           "       quorvantis-sheets --version\n"
           "Commands:\n";
    for (std::size_t i = 0; i < left.size(); ++i)
        out << "  " << left[i] << std::string(width + 2 - left[i].size(), ' ') << subcommands()[i].summary << '\n';
    out << "Exit status: 0 done, 1 issues found or the work failed, 2 a wrong command line.\n";
    return out.finish(cli::kOk);
}

int version() {
    cli::Output out;
    out << cli::kProgram << ' ' << QUORVANTIS_VERSION << '\n';
    return out.finish(cli::kOk);
}

// Whether the arguments ask for the subcommand's help; "--" ends the options.
bool asksForHelp(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return cli::usageError("a COMMAND is missing");
    const std::string name = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (name == "--version") return version();
    if (name == "--help" || name == "-h" || name == "help") {
        // "help COMMAND" is "COMMAND --help".
        if (name != "help" || args.empty()) return help();
        const cli::Subcommand* command = subcommandNamed(args[0]);
        if (!command) return cli::usageError("unknown command " + args[0]);
        cli::Output out;
        out << command->usage;
        return out.finish(cli::kOk, command->name);
    }
    const cli::Subcommand* command = subcommandNamed(name);
    if (!command) return cli::usageError("unknown command " + name);

    cli::Output out, err(2, "standard error");
    const int status =
        asksForHelp(args) ? (out << command->usage, cli::kOk) : command->run(args, out.stream(), err.stream());
    err.stream().flush();  // its messages before any about standard output
    return err.finish(out.finish(status, command->name), command->name);
}
