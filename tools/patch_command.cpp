/*
 * Implements the "patch" subcommand. parse gathers KEY, ROM, the chosen entry ids, the user's own
 * codes and exactly one output choice. runPatchCommand turns each id into the canonical strings of
 * that entry's codes, checks the own codes, reads the ROM (or an archive member) and requires it
 * to match the sheet's console. It plans the patch first and writes nothing if any code is
 * refused. Otherwise it writes either the patched image or an IPS or BPS patch built from the
 * original and patched bytes.
 */
#include "tools/patch_command.h"

#include <filesystem>
#include <optional>
#include <ostream>

#include "base/file_io.h"
#include "base/result.h"
#include "catalogue/catalogue.h"
#include "rom/bps.h"
#include "rom/ips.h"
#include "rom/archive.h"
#include "rom/patch.h"
#include "sheets/cheat_list.h"
#include "sheets/sheet_model.h"
#include "tools/cli.h"
#include "tools/entry_keys.h"

namespace quorvantis {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPatchUsage =
    "usage: quorvantis-sheets patch KEY ROM [--member NAME] [--codes N,M,...] [--code CODE]... (--out FILE | --ips FILE | --bps FILE)\n"
    "\n"
    "Writes the chosen codes of the sheet KEY into a copy of ROM (--out), or writes the patch\n"
    "that makes that copy from ROM as IPS (--ips) or BPS (--bps); the three give the same bytes.\n"
    "  --codes N,M,...  the sheet's entries to write, numbered as the sheet shows them (as for\n"
    "                   play and export --enable)\n"
    "  --code CODE      a Game Genie code of your own (any number of times)\n"
    "  --member NAME    ROM may be an archive (.zip, .7z, .gz...); NAME is the ROM in it when\n"
    "                   it holds several\n"
    "NES: an eight-letter code is written in every 8 KiB PRG bank that holds its compare byte\n"
    "at its address; a six-letter code only when the PRG ROM is 32 KiB or less (on a larger ROM\n"
    "it is refused and its eight-letter forms for this ROM are named). SNES: a code is written\n"
    "where its address lies in the ROM under the ROM's mapping, and the internal checksum is set\n"
    "again. Headers stay as they were. A patched ROM holds the new bytes wherever they are read\n"
    "from; a Game Genie changes them only when read through the code's address.\n"
    "Exit status: 0 written, 1 a code refused (each named with its reason) or the file not\n"
    "written, 2 a wrong command line.\n";

// Every wrong command line goes through here, so it prints the patch usage with the message and
// returns the status for a wrong command line.
int usageError(std::ostream& err, std::string_view message) {
    return cli::commandUsageError(err, "patch", kPatchUsage, message);
}

// Used for failures that are not a wrong command line: a sheet that does not load, an unreadable
// ROM, refused codes or a file that is not written.
int failure(std::ostream& err, std::string_view message) {
    cli::commandError(err, "patch", message);
    return cli::kFailed;
}

enum class Output { Rom, Ips, Bps };

// Filled by parse. Once parse succeeds, positional holds exactly KEY then ROM, output is set, and
// at least one of ids and codes is non-empty.
struct PatchArguments {
    std::vector<std::string> positional;
    std::vector<std::string> ids;
    std::vector<std::string> codes;
    std::optional<std::pair<Output, std::string>> output;
    std::string member;  // a ROM of an archive holding several
};

// --codes and --code may each be given more than once and are read with a.all. For example,
// "--codes 3,12b --codes 10.2" gives the ids 3, 12b and 10.2 in that order.
Status parse(const std::vector<std::string>& args, PatchArguments& parsed) {
    cli::Arguments a;
    if (Status status = cli::parseArguments(args, {"--out", "--ips", "--bps", "--member"}, {}, a, {"--codes", "--code"});
        !status)
        return status;
    parsed.positional = a.positional;
    for (const std::string& value : a.all("--codes")) {
        const auto ids = sheets::parseCheatIds(value);
        if (!ids) return errorOf("--codes takes entries separated by commas, like 3,12b,10.2; got '" + value + "'");
        parsed.ids.insert(parsed.ids.end(), ids->begin(), ids->end());
    }
    parsed.codes = a.all("--code");
    // Each of the three output options is looked at in turn. A second one present fails, so "--out
    // a.nes --ips a.ips" is a wrong command line rather than two outputs.
    for (const auto& [name, kind] : {std::pair{"--out", Output::Rom}, {"--ips", Output::Ips}, {"--bps", Output::Bps}}) {
        const std::string* value = a.value(name);
        if (!value) continue;
        if (parsed.output) return errorOf("one of --out, --ips and --bps, once");
        if (value->empty()) return errorOf(std::string(name) + " needs a file name");
        parsed.output.emplace(kind, *value);
    }
    if (const std::string* member = a.value("--member")) {
        if (member->empty()) return errorOf("--member needs the name of a ROM in the archive");
        parsed.member = *member;
    }
    // The positional checks come after the options, so an option's own error is reported first.
    if (parsed.positional.size() < 2)
        return errorOf(parsed.positional.empty() ? "a sheet KEY and a ROM expected" : "a ROM expected after the KEY");
    if (parsed.positional.size() > 2) return errorOf("unexpected argument " + parsed.positional[2]);
    if (!parsed.output) return errorOf("--out, --ips or --bps FILE is missing");
    // The last check: a command line with an output but no code at all is refused, not run as a
    // copy of the ROM.
    if (parsed.ids.empty() && parsed.codes.empty()) return errorOf("no code chosen: give --codes or --code");
    return {};
}

}  // namespace

int runPatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    PatchArguments a;
    if (const Status parsed = parse(args, a); !parsed) return usageError(err, parsed.error().message);
    // Both positionals exist here because parse demands exactly two.
    const std::string& key = a.positional[0];
    const sheets::Sheet* sheet = sheets::compiledSheet(key);
    if (!sheet) return usageError(err, unknownKeyMessage(key));
    const Platform platform = sheet->entry->platform;

    Result<std::vector<sheets::Cheat>> cheats = sheets::cheatsOf(sheet->data, platform);
    if (!cheats) return failure(err, key + ": " + cheats.error().message);
    // Each id on its own: one the sheet does not have, or a split set's, is a
    // wrong command line; chosen codes that exclude each other are refused
    // with the patch's other refusals.
    std::vector<std::string> codes;
    // Each id is checked on its own fresh copy of the full list, so one id's enabling never
    // affects the next id's check. findCheat runs only after enableCheats has accepted the id.
    for (const std::string& id : a.ids) {
        std::vector<sheets::Cheat> one = *cheats;
        if (const Status chosen = sheets::enableCheats(one, std::span(&id, 1)); !chosen)
            return usageError(err, key + ": " + chosen.error().message);
        // Adds every decoded code of the entry in canonical form. An entry with two codes
        // therefore adds two strings to codes.
        for (const genie::Decoded& d : sheets::findCheat(*cheats, id)->codes) codes.push_back(d.canonical);
    }
    // ownCheats only validates the user's codes here; they are appended below as typed, not in
    // canonical form.
    if (const auto own = sheets::ownCheats(a.codes, platform); !own)
        return usageError(err, "not a " + std::string(platformName(platform)) + " Game Genie code: " + own.error().message);
    codes.insert(codes.end(), a.codes.begin(), a.codes.end());

    const std::string& romPath = a.positional[1];
    // --member with a plain file is a wrong command line (status 2), not a read failure.
    if (!a.member.empty() && !rom::isArchiveFile(romPath))
        return usageError(err, "--member needs an archive, and " + romPath + " is none");
    const Result<rom::RomFile> rom = rom::readRomFile(romPath, a.member);
    if (!rom) return failure(err, rom.error().message);
    // The console comes from the image that was read, so this check can only follow readRomFile.
    if (rom->image.console != sheets::consoleOf(platform))
        return usageError(err, key + " is a " + std::string(platformName(platform)) + " sheet, but " + romPath + " is a " +
                                   std::string(rom::consoleName(rom->image.console)) + " ROM");

    // planPatch runs before any bytes are made, so one refused code means no file at all. Each
    // refusal is printed, then a count such as "nothing written: 1 of 3 codes refused".
    const rom::PatchPlan plan = rom::planPatch(*rom, codes);
    if (!plan.ok()) {
        for (const rom::CodeRefusal& r : plan.refusals) cli::commandError(err, "patch", r.message());
        return failure(err, "nothing written: " + std::to_string(plan.refusals.size()) + " of " +
                                std::to_string(codes.size()) + (codes.size() == 1 ? " code" : " codes") + " refused");
    }
    // The patched image is built from the same code list the plan accepted.
    const Result<std::string> patched = rom::patchRom(*rom, codes);
    if (!patched) return failure(err, patched.error().message);

    // output is always set here because parse required it.
    const auto& [kind, target] = *a.output;
    std::string bytes;
    switch (kind) {
        case Output::Rom:
            bytes = *patched;
            break;
        case Output::Ips: {
            // makeIps returns a Result and can fail, so its error is a failure; makeBps returns
            // the bytes directly.
            Result<std::string> ips = rom::makeIps(rom->bytes, *patched);
            if (!ips) return failure(err, ips.error().message);
            bytes = std::move(*ips);
            break;
        }
        case Output::Bps:
            bytes = rom::makeBps(rom->bytes, *patched);
            break;
    }
    // The summary counts codes and the plan's writes. For example, two codes patching three bytes
    // give "wrote out.nes: 2 codes, 3 bytes written".
    if (const Status written = writeFileWhole(target, bytes); !written) return failure(err, written.error().message);
    out << "wrote " << target << ": " << codes.size() << (codes.size() == 1 ? " code, " : " codes, ")
        << plan.writes.size() << (plan.writes.size() == 1 ? " byte" : " bytes") << " written\n";
    return cli::kOk;
}

// The synopsis shows only --out; the usage text carries the other options.
const cli::Subcommand kPatchCommand{"patch", "KEY ROM [--codes N,M,...] --out FILE",
                                    "write chosen codes into a copy of ROM (or an IPS or BPS patch)", kPatchUsage, runPatchCommand};

}  // namespace quorvantis
