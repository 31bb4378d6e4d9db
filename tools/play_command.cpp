/*
 * Implements the "play" subcommand. It validates the options, builds the sheet's cheat list with
 * the chosen entries switched on, appends the user's own codes switched on, and refuses clashing
 * choices, all before the ROM is read. Next it checks that the ROM or archive member is of the
 * sheet's console and game. Then it prepares the request: configuration, cheat file and core. With
 * --dry-run the result is printed; otherwise RetroArch is launched and watched for its first
 * seconds. Every usage problem is found before any file is read or written, and the ROM check
 * comes before prepare.
 */
#include "tools/play_command.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>

#include "base/result.h"
#include "catalogue/catalogue.h"
#include "play/play.h"
#include "play/rom_check.h"
#include "rom/archive.h"
#include "sheets/cheat_list.h"
#include "sheets/sheet_model.h"
#include "tools/entry_keys.h"
#include "tools/cli.h"

namespace quorvantis {

namespace {

constexpr const char* kPlayUsage =
    "usage: quorvantis-sheets play KEY ROM [--member NAME] [--codes N,M,...] [--code CODE]... [--core PATH] [--force]\n"
    "       quorvantis-sheets play KEY ROM [...] --dry-run [--keep DIR]\n"
    "\n"
    "Starts RetroArch on ROM with the chosen codes of the sheet KEY switched on, and returns\n"
    "once RetroArch runs (it watches the first seconds and reports an early failure with the\n"
    "last lines RetroArch printed and where its whole log is kept).\n"
    "The ROM is read and identified first: a file that is no ROM, or one of the other console,\n"
    "is refused; so is a release of another game, whose codes these are not, unless --force\n"
    "is given; a ROM no game is known for (a hack, a translation) is played, and said so.\n"
    "ROM may be an archive (.zip, .7z, .gz...) holding one ROM: RetroArch is given the archive.\n"
    "  --member NAME    the ROM NAME of an archive holding several ('quorvantis-sheets rom\n"
    "                   ARCHIVE' lists them); RetroArch is given ARCHIVE#NAME, which it opens\n"
    "                   in a .zip or .7z file, and finds the cheat file under NAME's base name\n"
    "  --codes N,M,...  the sheet's entries to switch on, numbered as the sheet shows them:\n"
    "                   12b is entry 12's first alternative codes (12c the second, ...), and\n"
    "                   12.1, 12.2, ... the choices of an entry whose codes patch one byte\n"
    "                   with different values\n"
    "  --code CODE      a Game Genie code of your own, switched on (any number of times)\n"
    "  --core PATH      the libretro core to run (default: the best one installed for the\n"
    "                   console, from RetroArch's core folder)\n"
    "  --force          play another game's ROM with these codes all the same\n"
    "  --dry-run        print the command line and the cheat file instead of starting RetroArch;\n"
    "                   the files the command line names are kept (it says where), so that it\n"
    "                   can be run as printed\n"
    "  --keep DIR       with --dry-run: write the configuration and the cheat file into DIR\n"
    "                   (made when missing) instead of a new temporary folder\n"
    "RetroArch runs with a private copy of your retroarch.cfg that points its cheat folder at a\n"
    "temporary folder holding the cheat file and applies the cheats at load; your own\n"
    "retroarch.cfg and cheat folder are not touched, and the temporary folder is removed when\n"
    "RetroArch exits.\n"
    "Exit status: 0 started (or printed), 1 it failed (the ROM refused, a member the archive\n"
    "does not hold, RetroArch or a core missing, RetroArch failed at start, ...), 2 a wrong\n"
    "command line (an entry the sheet does not have, a code that does not decode, chosen codes\n"
    "that patch one byte with different values, an option without its value, --member with a\n"
    "ROM that is no archive, an archive of several ROMs without --member).\n";

// How long the command waits for the watcher's word beyond the watch time.
constexpr std::chrono::milliseconds kReportGrace{5000};

// How much of RetroArch's log a failure shows.
constexpr std::size_t kLogLines = 10;

// Prints the play usage with the message and returns the status for a wrong command line.
int usageError(std::ostream& err, std::string_view message) {
    return cli::commandUsageError(err, "play", kPlayUsage, message);
}

// Prints the message under the command's name and returns cli::kFailed.
int failure(std::ostream& err, std::string_view message) {
    cli::commandError(err, "play", message);
    return cli::kFailed;
}

}  // namespace

// Unlike patch, --codes is read with a.value here, so it gives one comma-separated list; only
// --code may repeat.
int runPlayCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    cli::Arguments a;
    if (const Status parsed = cli::parseArguments(args, {"--codes", "--core", "--keep", "--member"},
                                                  {"--dry-run", "--force"}, a, {"--code"});
        !parsed)
        return usageError(err, parsed.error().message);
    // Exactly two positionals, KEY and ROM, are accepted.
    if (a.positional.size() < 2)
        return usageError(err, a.positional.empty() ? "a sheet KEY and a ROM expected" : "a ROM expected after the KEY");
    if (a.positional.size() > 2) return usageError(err, "unexpected argument " + a.positional[2]);
    std::vector<std::string> ids;
    if (const std::string* list = a.value("--codes")) {
        // Parses the list format, e.g. "3,12b,10.2"; a list that does not parse is a usage error
        // that quotes it back.
        const auto parsedIds = sheets::parseCheatIds(*list);
        if (!parsedIds)
            return usageError(err, "--codes takes entries separated by commas, like 3,12b,10.2; got '" + *list + "'");
        ids = *parsedIds;
    }
    const std::string* corePath = a.value("--core");
    // An option given with an empty value is refused at once, so the values read later are either
    // absent or non-empty.
    if (corePath && corePath->empty()) return usageError(err, "--core needs a path");
    const std::string* member = a.value("--member");
    if (member && member->empty()) return usageError(err, "--member needs the name of a ROM in the archive");
    const std::string* keep = a.value("--keep");
    if (keep && keep->empty()) return usageError(err, "--keep needs a folder");
    const bool dryRun = a.has("--dry-run");
    // --keep names where a dry run leaves its files, so on its own it is a wrong command line.
    if (keep && !dryRun) return usageError(err, "--keep DIR goes with --dry-run");

    const std::string& key = a.positional[0];
    const sheets::Sheet* sheet = sheets::compiledSheet(key);
    if (!sheet) return usageError(err, unknownKeyMessage(key));
    const Platform platform = sheet->entry->platform;

    Result<std::vector<sheets::Cheat>> cheats = sheets::cheatsOf(sheet->data, platform);
    if (!cheats) return failure(err, key + ": " + cheats.error().message);
    // Switches on the chosen entries in the sheet's own list. An id the sheet lacks is a usage
    // error (status 2), but a sheet that does not load is a failure (status 1).
    if (const Status chosen = sheets::enableCheats(*cheats, ids); !chosen)
        return usageError(err, key + ": " + chosen.error().message);
    Result<std::vector<sheets::Cheat>> own = sheets::ownCheats(a.all("--code"), platform);
    if (!own)
        return usageError(err,
                          "not a " + std::string(platformName(platform)) + " Game Genie code: " + own.error().message);
    // The user's codes join the list switched on, after the sheet's entries.
    for (sheets::Cheat& cheat : *own) {
        cheat.enabled = true;
        cheats->push_back(std::move(cheat));
    }
    // The clash check runs over the combined list. A sheet entry and an own code that patch one
    // byte with different values are refused together as a wrong command line.
    if (const Status clashes = sheets::checkClashes(*cheats); !clashes) return usageError(err, clashes.error().message);

    // The ROM before anything else is looked for or written: an archive
    // gives its only ROM, or the member named.
    const std::filesystem::path romPath = a.positional[1];
    // An archive needs --member only when it holds more than one ROM. The error lists them, e.g.
    // "x.zip holds 2 ROMs (a.nes, b.nes): choose one with --member NAME".
    const bool archive = rom::isArchiveFile(romPath);
    if (member && !archive) return usageError(err, "--member needs an archive, and " + romPath.string() + " is none");
    if (archive && !member) {
        const Result<std::vector<std::string>> names = rom::listArchiveRoms(romPath);
        if (!names) return failure(err, names.error().message);
        if (names->size() > 1) {
            std::string list;
            for (const std::string& name : *names) list += (list.empty() ? "" : ", ") + name;
            return usageError(err, romPath.string() + " holds " + std::to_string(names->size()) + " ROMs (" + list +
                                       "): choose one with --member NAME");
        }
    }
    // contentOf is called only for its error, so a member the archive cannot give fails here with
    // status 1, before checkRom.
    if (member)
        if (const Result<std::string> content = play::contentOf(romPath, *member); !content)
            return failure(err, content.error().message);
    // checkRom has three outcomes. Refused stops the command. A verdict that needs consent stops
    // it unless --force is given. Any verdict other than ThisGame still goes on but prints its
    // message, e.g. for a ROM no game is known for.
    const play::RomCheck check = play::checkRom(romPath, key, member ? *member : std::string());
    if (check.verdict == play::RomVerdict::Refused) return failure(err, check.message);
    if (check.needsConsent() && !a.has("--force"))
        return failure(err, check.message + " (--force plays it all the same)");
    if (check.verdict != play::RomVerdict::ThisGame) cli::commandError(err, "play", check.message);

    // The environment is read once and given both to coreAt and to prepare.
    const play::Environment env = play::Environment::current();
    play::PlayRequest request;
    request.platform = platform;
    request.rom = romPath;
    if (member) request.member = *member;
    request.cheats = std::move(*cheats);
    if (keep) request.folder = std::filesystem::path(*keep);
    // Without --core, no core is set on the request and the choice is left to prepare.
    if (corePath) {
        Result<play::Core> core = play::coreAt(*corePath, env);
        if (!core) return failure(err, core.error().message);
        request.core = std::move(*core);
    }
    const Result<play::Prepared> prepared = play::prepare(request, env);
    if (!prepared) return failure(err, prepared.error().message);
    const play::Prepared& ready = *prepared;

    // Counted after the cheats were moved into the request, which now holds them; each enabled
    // flag adds 1.
    std::size_t on = 0;
    for (const sheets::Cheat& cheat : request.cheats) on += cheat.enabled;
    // A dry run prints and returns before launch. The files are left in place so the printed
    // command line can be run as it is.
    if (dryRun) {
        // Kept, so that the line runs as printed.
        out << "command: " << play::commandLine(ready.command) << '\n';
        out << "cheat file: " << ready.cheatFile.string() << '\n';
        out << ready.cheatText;
        // ownFolder tells whether prepare made the folder itself, in which case the user is told
        // to remove it.
        out << "kept: " << ready.config.string() << " and the cheat file, in "
            << (ready.ownFolder ? "a folder of their own (remove it when done): " : "") << ready.folder.string()
            << '\n';
        return cli::kOk;
    }

    // The failure log is kept so that a failed start can name where its whole log is.
    const play::LaunchOptions options{.keepLogOfFailure = true};
    const Result<std::unique_ptr<play::Launch>> started = play::launch(ready, options);
    if (!started) return failure(err, started.error().message);
    // Waits the watch time of options plus kReportGrace (5 seconds) for the watcher's report.
    const play::LaunchStatus status = (*started)->wait(options.watch + kReportGrace);
    switch (status.state) {
        // Both Running and Finished count as started. The message names the member's file name
        // when one was given, otherwise the ROM's, with the count of enabled cheats out of all of
        // them.
        case play::LaunchState::Running:
        case play::LaunchState::Finished:
            out << (status.state == play::LaunchState::Running ? "RetroArch is running " : "RetroArch ran ")
                << (member ? std::filesystem::path(*member) : request.rom).filename().string() << " with "
                << ready.core.displayName << ", " << on << " of " << request.cheats.size() << " cheats on\n";
            return cli::kOk;
        // Shows at most kLogLines (10) of RetroArch's output, and ends it with a newline when the
        // tail lacks one so the next message starts on its own line.
        case play::LaunchState::Failed: {
            cli::commandError(err, "play", status.message);
            if (!status.output.empty()) {
                const std::string tail = play::lastLines(status.output, kLogLines);
                err << "RetroArch's last lines";
                if (!status.log.empty()) err << " (its whole log: " << status.log.string() << ")";
                err << ":\n" << tail;
                if (tail.empty() || tail.back() != '\n') err << '\n';
            }
            return cli::kFailed;
        }
        // Starting means no report arrived within the wait; the switch falls through to the
        // failure after it.
        case play::LaunchState::Starting:
            break;
    }
    return failure(err, "RetroArch was started but its watcher has not reported back");
}

// The synopsis leaves out --core and --keep; the full usage carries them.
const cli::Subcommand kPlayCommand{"play",
                                   "KEY ROM [--member NAME] [--codes N,M,...] [--code CODE]... [--force] [--dry-run]",
                                   "start RetroArch on ROM with chosen codes switched on", kPlayUsage, runPlayCommand};

}  // namespace quorvantis
