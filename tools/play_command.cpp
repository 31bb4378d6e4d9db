#include "tools/play_command.h"

#include <chrono>
#include <optional>
#include <ostream>

#include "base/result.h"
#include "catalogue/catalogue.h"
#include "play/play.h"
#include "sheets/cheat_list.h"
#include "sheets/sheet_model.h"
#include "tools/entry_keys.h"
#include "tools/cli.h"

namespace quorvantis {

namespace {

constexpr const char* kPlayUsage =
    "usage: quorvantis-sheets play KEY ROM [--codes N,M,...] [--code CODE]... [--core PATH] [--dry-run]\n"
    "\n"
    "Starts RetroArch on ROM with the chosen codes of the sheet KEY switched on, and returns\n"
    "once RetroArch runs (it watches the first seconds and reports an early failure with what\n"
    "RetroArch printed).\n"
    "  --codes N,M,...  the sheet's entries to switch on, numbered as the sheet shows them:\n"
    "                   12b is entry 12's first alternative codes (12c the second, ...), and\n"
    "                   12.1, 12.2, ... the choices of an entry whose codes patch one byte\n"
    "                   with different values\n"
    "  --code CODE      a Game Genie code of your own, switched on (any number of times)\n"
    "  --core PATH      the libretro core to run (default: the best one installed for the\n"
    "                   console, from RetroArch's core folder)\n"
    "  --dry-run        print the command line and the cheat file instead of starting RetroArch\n"
    "RetroArch runs with a private copy of your retroarch.cfg that points its cheat folder at a\n"
    "temporary folder holding the cheat file and applies the cheats at load; your own\n"
    "retroarch.cfg and cheat folder are not touched, and the temporary folder is removed when\n"
    "RetroArch exits.\n"
    "Exit status: 0 started (or printed), 1 it failed (RetroArch or a core missing, RetroArch\n"
    "failed at start, ...), 2 a wrong command line (an entry the sheet does not have, a code\n"
    "that does not decode, chosen codes that patch one byte with different values).\n";

// How long the command waits for the watcher's word beyond the watch time.
constexpr std::chrono::milliseconds kReportGrace{5000};

int usageError(std::ostream& err, std::string_view message) {
    return cli::commandUsageError(err, "play", kPlayUsage, message);
}

int failure(std::ostream& err, std::string_view message) {
    cli::commandError(err, "play", message);
    return 1;
}

struct PlayArguments {
    std::vector<std::string> positional;
    std::vector<std::string> ids;
    std::vector<std::string> codes;
    std::optional<std::string> core;
    bool dryRun = false;
};

// The arguments, or an Error naming the wrong one.
Status parse(const std::vector<std::string>& args, PlayArguments& parsed) {
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (!options || !arg.starts_with("--")) {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        if (arg == "--dry-run") {
            parsed.dryRun = true;
            continue;
        }
        std::optional<std::string> value;
        if (const std::size_t equals = arg.find('='); equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        if (arg != "--codes" && arg != "--code" && arg != "--core") return errorOf("unknown option " + args[i]);
        if (!value) {
            if (i + 1 == args.size()) return errorOf(arg + " needs a value");
            value = args[++i];
        }
        if (arg == "--codes") {
            const auto ids = sheets::parseCheatIds(*value);
            if (!ids) return errorOf("--codes takes entries separated by commas, like 3,12b,10.2; got '" + *value + "'");
            parsed.ids.insert(parsed.ids.end(), ids->begin(), ids->end());
        } else if (arg == "--code") {
            parsed.codes.push_back(*value);
        } else {
            if (parsed.core) return errorOf("--core given twice");
            if (value->empty()) return errorOf("--core needs a path");
            parsed.core = *value;
        }
    }
    if (parsed.positional.size() < 2)
        return errorOf(parsed.positional.empty() ? "a sheet KEY and a ROM expected" : "a ROM expected after the KEY");
    if (parsed.positional.size() > 2) return errorOf("unexpected argument " + parsed.positional[2]);
    return {};
}

}  // namespace

int runPlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PlayArguments a;
    if (const Status parsed = parse(args, a); !parsed) return usageError(err, parsed.error().message);
    const std::string& key = a.positional[0];
    const sheets::Sheet* sheet = sheets::compiledSheet(key);
    if (!sheet) return usageError(err, unknownKeyMessage(key));
    const Platform platform = sheet->entry->platform;

    Result<std::vector<sheets::Cheat>> cheats = sheets::cheatsOf(sheet->data, platform);
    if (!cheats) return failure(err, key + ": " + cheats.error().message);
    if (const Status chosen = sheets::enableCheats(*cheats, a.ids); !chosen)
        return usageError(err, key + ": " + chosen.error().message);
    Result<std::vector<sheets::Cheat>> own = sheets::ownCheats(a.codes, platform);
    if (!own)
        return usageError(err,
                          "not a " + std::string(platformName(platform)) + " Game Genie code: " + own.error().message);
    for (sheets::Cheat& cheat : *own) {
        cheat.enabled = true;
        cheats->push_back(std::move(cheat));
    }
    if (const Status clashes = sheets::checkClashes(*cheats); !clashes) return usageError(err, clashes.error().message);

    const play::Environment env = play::Environment::current();
    play::PlayRequest request;
    request.platform = platform;
    request.rom = a.positional[1];
    request.cheats = std::move(*cheats);
    if (a.core) {
        Result<play::Core> core = play::coreAt(*a.core, env);
        if (!core) return failure(err, core.error().message);
        request.core = std::move(*core);
    }
    const Result<play::Prepared> prepared = play::prepare(request, env);
    if (!prepared) return failure(err, prepared.error().message);
    const play::Prepared& ready = *prepared;

    std::size_t on = 0;
    for (const sheets::Cheat& cheat : request.cheats) on += cheat.enabled;
    if (a.dryRun) {
        out << "command: " << play::commandLine(ready.command) << '\n';
        out << "cheat file: " << ready.cheatFile.string() << '\n';
        out << ready.cheatText;
        play::discard(ready);
        return 0;
    }

    const play::LaunchOptions options;
    const Result<std::unique_ptr<play::Launch>> started = play::launch(ready, options);
    if (!started) return failure(err, started.error().message);
    const play::LaunchStatus status = (*started)->wait(options.watch + kReportGrace);
    switch (status.state) {
        case play::LaunchState::Running:
        case play::LaunchState::Finished:
            out << (status.state == play::LaunchState::Running ? "RetroArch is running " : "RetroArch ran ")
                << request.rom.filename().string() << " with " << ready.core.displayName << ", " << on << " of "
                << request.cheats.size() << " cheats on\n";
            return 0;
        case play::LaunchState::Failed: {
            err << "quorvantis-sheets: play: " << status.message << '\n';
            if (!status.output.empty()) {
                err << "RetroArch printed:\n" << status.output;
                if (status.output.back() != '\n') err << '\n';
            }
            return 1;
        }
        case play::LaunchState::Starting:
            break;
    }
    return failure(err, "RetroArch was started but its watcher has not reported back");
}

const cli::Subcommand kPlayCommand{"play", "KEY ROM [--codes N,M,...] [--code CODE]...",
                                   "start RetroArch on ROM with chosen codes switched on", kPlayUsage, runPlayCommand};

}  // namespace quorvantis
