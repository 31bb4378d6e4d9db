/*
 * Implements three subcommands over the Game Genie codec and the compiled-in sheets. decode turns
 * each code argument, or with --all every code of every sheet, into a tab-separated line built by
 * fields. encode parses hexadecimal numbers into a Patch and prints genie::encode's code. export
 * checks its command line, finds the sheet, builds its cheats, applies --enable and writes them in
 * the chosen format to out or to a file. Each command parses with cli::parseArguments and sends a
 * wrong command line through the local usageError, which picks the usage text by command name and
 * returns kUsage.
 */
#include "tools/code_commands.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>
#include <variant>

#include "base/file_io.h"
#include "genie/genie.h"
#include "sheets/cheat_formats.h"
#include "sheets/sheet_model.h"
#include "tools/entry_keys.h"

namespace quorvantis {

namespace {

using genie::Console;
using genie::hex;

// The lines before the blank one are what commandUsageError repeats after a wrong decode command
// line.
constexpr std::string_view kDecodeUsage =
    "usage: quorvantis-sheets decode CODE...\n"
    "       quorvantis-sheets decode --all\n"
    "\n"
    "Tells what Game Genie codes patch: one tab-separated line a code with the code,\n"
    "NES or SNES, the address, the value, the compare byte or -, and the canonical code\n"
    "(the form a real Game Genie takes), in upper-case hex. An invalid code is told on\n"
    "stderr and makes the exit status 1; the other codes are still printed.\n"
    "--all does so for every code of every sheet, after the sheet's key and the entry's\n"
    "number, and sums up on stderr; it fails when a code is invalid or not canonical.\n";

constexpr std::string_view kEncodeUsage =
    "usage: quorvantis-sheets encode --nes ADDRESS VALUE [COMPARE]\n"
    "       quorvantis-sheets encode --snes ADDRESS VALUE\n"
    "\n"
    "Prints the canonical Game Genie code of a patch. Numbers are hexadecimal, $ or 0x\n"
    "before them allowed: a NES address from 8000 to FFFF, a SNES address of up to six\n"
    "digits, bytes from 00 to FF (encode --nes 91D9 AD gives SXIOPO).\n";

constexpr std::string_view kExportUsage =
    "usage: quorvantis-sheets export --format FORMAT KEY [--enable N,M,...] [--out FILE]\n"
    "\n"
    "Prints the codes of the compiled-in sheet of an entry key (such as nes1942) as a\n"
    "cheat file, or writes it whole to FILE. FORMAT is one of\n"
    "  retroarch       RetroArch .cht (both consoles)\n"
    "  fceux           FCEUX .cht (NES)\n"
    "  snes9x          Snes9x .cht (SNES)\n"
    "  mesen           Mesen .json (both)\n"
    "  fxpak           FXPAK Pro / sd2snes .yml (SNES)\n"
    "  everdrive-n8    EverDrive N8 PRO cheats.txt (NES)\n"
    "  everdrive-snes  Super EverDrive cheat list .txt (SNES)\n"
    "  mister          MiSTer cheat .zip (both; binary, so only with --out)\n"
    "Every cheat is disabled but those --enable names: entry numbers as the sheet shows\n"
    "them, 12b for entry 12's first alternative codes (12c the second, ...), and 12.1,\n"
    "12.2, ... for the choices of an entry whose codes patch one byte with different values\n"
    "(such an entry is written as one cheat per value). What a device cannot take (more\n"
    "codes than it holds or applies, an on/off state it does not keep) is told on\n"
    "standard error, naming the cheats and codes. A FILE that is replaced keeps its permissions; a\n"
    "write-protected one is refused. 'quorvantis-sheets find WORD...' finds the key of a game.\n"
    "Exit status: 0 done, 1 the file could not be written, 2 a wrong command line (a KEY\n"
    "that names no entry, a format that does not fit its console, an entry the sheet does\n"
    "not have, entries whose codes exclude each other, a binary format without --out).\n";

// Any name other than decode or encode gets the export usage.
std::string_view usageOf(std::string_view command) {
    return command == "decode" ? kDecodeUsage : command == "encode" ? kEncodeUsage : kExportUsage;
}

// Unlike cli::usageError, this writes to the given err and adds the command's own synopsis and
// --help hint before returning kUsage.
int usageError(std::ostream& err, std::string_view command, std::string_view message) {
    return cli::commandUsageError(err, command, usageOf(command), message);
}

void error(std::ostream& err, std::string_view command, std::string_view message) {
    cli::commandError(err, command, message);
}

// The six fields of a decoded code: code, console, address, value, compare, canonical.
std::string fields(std::string_view code, const genie::Decoded& decoded) {
    const genie::Patch& patch = decoded.patch;
    const bool nes = patch.console == Console::NES;
    std::string line(code);
    line += nes ? "\tNES\t" : "\tSNES\t";
    // A NES address gets 4 digits and a SNES one 6, the same widths encode accepts; value and
    // compare get 2.
    line += hex(patch.address, nes ? 4 : 6) + '\t' + hex(patch.value, 2) + '\t';
    // A patch without a compare byte shows "-", so every line keeps six fields.
    line += patch.compare ? hex(*patch.compare, 2) : std::string("-");
    line += '\t' + decoded.canonical;
    return line;
}

int decodeCodes(const std::vector<std::string>& codes, std::ostream& out, std::ostream& err) {
    int status = 0;
    for (const std::string& code : codes) {
        const Result<genie::Decoded> result = genie::decode(code);
        // An invalid code is reported and sets status 1, but the remaining codes are still
        // decoded.
        if (!result) {
            error(err, "decode", code + ": " + result.error().message);
            status = 1;
            continue;
        }
        out << fields(code, *result) << '\n';
        // A non-canonical code is still printed and only warned about; unlike in decodeAll, it
        // leaves the exit status alone.
        if (!result->isCanonical)
            error(err, "decode",
                  code + ": not canonical (the length bit of its third letter is wrong); a Game Genie takes " +
                      result->canonical);
    }
    return status;
}

// A hexadecimal number of at most maxDigits digits, "$" or "0x" before it allowed.
std::optional<std::uint32_t> parseHex(std::string_view text, int maxDigits) {
    // At most one prefix is removed: "$", or "0x" in either case.
    if (text.starts_with('$'))
        text.remove_prefix(1);
    else if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    // The digit limit counts after the prefix and bounds the value: 2 digits keep a byte at most
    // FF, 4 keep a NES address at most FFFF, and 6 keep a SNES address at most FFFFFF.
    if (text.empty() || text.size() > static_cast<std::size_t>(maxDigits)) return std::nullopt;
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // from_chars must consume every character: "12G" stops at G and is refused, as are a sign or a
    // space.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int encodeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    cli::Arguments parsed;
    if (const Status arguments = cli::parseArguments(args, {}, {"--nes", "--snes"}, parsed); !arguments)
        return usageError(err, "encode", arguments.error().message);
    // Equal answers mean both flags or neither, and each is a wrong command line.
    if (parsed.has("--nes") == parsed.has("--snes")) return usageError(err, "encode", "--nes or --snes expected");
    const bool nes = parsed.has("--nes");
    const std::vector<std::string>& numbers = parsed.positional;
    const std::size_t count = numbers.size();
    // NES takes an optional compare as a third number; SNES takes exactly two numbers.
    if (nes ? (count < 2 || count > 3) : count != 2)
        return usageError(err, "encode", nes ? "--nes takes ADDRESS VALUE [COMPARE]" : "--snes takes ADDRESS VALUE");

    genie::Patch patch;
    patch.console = nes ? Console::NES : Console::SNES;
    const auto address = parseHex(numbers[0], nes ? 4 : 6);
    // parseHex bounds the top through the digit count; for NES the lower bound of 8000 is checked
    // here.
    if (!address || (nes && *address < 0x8000))
        return usageError(err, "encode",
                          "address " + numbers[0] +
                              (nes ? " is not a hexadecimal address from 8000 to FFFF"
                                   : " is not a hexadecimal address from 000000 to FFFFFF"));
    patch.address = *address;
    const auto value = parseHex(numbers[1], 2);
    if (!value) return usageError(err, "encode", "value " + numbers[1] + " is not a hexadecimal byte (00 to FF)");
    // The cast loses nothing, because parseHex allowed only two digits.
    patch.value = static_cast<std::uint8_t>(*value);
    if (count == 3) {
        const auto compare = parseHex(numbers[2], 2);
        if (!compare) return usageError(err, "encode", "compare " + numbers[2] + " is not a hexadecimal byte (00 to FF)");
        patch.compare = static_cast<std::uint8_t>(*compare);
    }
    out << genie::encode(patch) << '\n';
    return 0;
}

// Every code of every compiled-in sheet, after the sheet's key and the entry's
// number; invalid and non-canonical codes and clashes are told on err, with a
// summary. Fails when a code is invalid or not canonical: clashes are choices
// the sheets offer, not faults.
int decodeAll(std::ostream& out, std::ostream& err) {
    // codes counts every code tried, whether it decodes or not; clashing counts entries, not
    // pairs.
    std::size_t codes = 0, nonCanonical = 0, invalid = 0, clashing = 0;
    for (const sheets::Sheet& sheet : sheets::compiledSheets()) {
        const std::string_view key = sheet.entry->key;
        // Each sheet's codes are decoded against the console of its platform.
        const Console console = sheets::consoleOf(sheet.entry->platform);
        for (const sheets::SheetItem& item : sheet.data.items) {
            const auto* entry = std::get_if<sheets::CodeEntry>(&item);
            // Sheet items that are not CodeEntry are skipped.
            if (!entry) continue;
            const std::string where = std::string(key) + " entry " + std::to_string(entry->number);
            // The main codes come first, then each alternative set in order. Clashes are looked
            // for within a single set only.
            std::vector<const sheets::CodeSet*> sets{&entry->codes};
            for (const sheets::CodeSet& alternative : entry->alternatives) sets.push_back(&alternative);
            bool entryClashes = false;
            for (const sheets::CodeSet* set : sets) {
                // Indexed like the set, so clash indices map straight to patches; a slot whose
                // code failed to decode keeps a default Patch.
                std::vector<genie::Patch> patches(set->size());  // of the codes that decode
                for (std::size_t k = 0; k < set->size(); ++k) {
                    const std::string& code = (*set)[k];
                    ++codes;
                    const Result<genie::Decoded> result = genie::decode(code, console);
                    if (!result) {
                        ++invalid;
                        error(err, "decode", where + ": " + code + ": " + result.error().message);
                        continue;
                    }
                    patches[k] = result->patch;
                    out << key << '\t' << entry->number << '\t' << fields(code, *result) << '\n';
                    if (!result->isCanonical) {
                        ++nonCanonical;
                        error(err, "decode", where + ": " + code + ": not canonical; a Game Genie takes " +
                                                 result->canonical);
                    }
                }
                // Names the code at j against the one at i, with i's address and both values. If i
                // sets $8000 to 01 and j sets it to 02, the line ends "($8000 = $02 against $01)".
                for (const auto& [i, j] : genie::clashes(*set, console)) {
                    entryClashes = true;
                    const genie::Patch &a = patches[i], &b = patches[j];
                    const bool nes = console == Console::NES;
                    err << where << ": " << (*set)[j] << " patches the same byte as " << (*set)[i]
                        << ": enter only one ($" << hex(a.address, nes ? 4 : 6) << " = $" << hex(b.value, 2)
                        << " against $" << hex(a.value, 2) << ")\n";
                }
            }
            // Adds 1 per entry, however many of its sets or pairs clash.
            clashing += entryClashes;
        }
    }
    err << codes << " codes, " << nonCanonical << " non-canonical, " << invalid << " invalid, " << clashing
        << " entries with clashing codes\n";
    // Clashes appear only in the messages and the summary; only invalid or non-canonical codes
    // make the run fail.
    return invalid || nonCanonical ? 1 : 0;
}

int exportCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    cli::Arguments parsed;
    // Values of repeated --enable options are each split by parseCheatIds and appended in order.
    if (const Status arguments = cli::parseArguments(args, {"--format", "--out"}, {}, parsed, {"--enable"}); !arguments)
        return usageError(err, "export", arguments.error().message);
    // Extra keys are reported before any other check of the command line, naming the first two.
    if (parsed.positional.size() > 1)
        return usageError(err, "export",
                          "one sheet key expected, got " + parsed.positional[0] + " and " + parsed.positional[1]);
    std::vector<std::string> enabled;
    for (const std::string& list : parsed.all("--enable")) {
        const auto ids = sheets::parseCheatIds(list);
        if (!ids) return usageError(err, "export", "--enable takes entries separated by commas, like 3,12b,10.2");
        enabled.insert(enabled.end(), ids->begin(), ids->end());
    }
    const std::string* formatName = parsed.value("--format");
    if (!formatName)
        return usageError(err, "export",
                          "--format retroarch|fceux|snes9x|mesen|fxpak|everdrive-n8|everdrive-snes|mister expected");
    const auto format = sheets::formatNamed(*formatName);
    if (!format)
        return usageError(err, "export",
                          "unknown format " + *formatName +
                              " (retroarch, fceux, snes9x, mesen, fxpak, everdrive-n8, everdrive-snes or mister)");
    if (parsed.positional.empty()) return usageError(err, "export", "a sheet key expected");
    const std::string& key = parsed.positional[0];
    std::optional<std::string> outFile;
    if (const std::string* file = parsed.value("--out")) outFile = *file;
    // "--out=" parses as a value option with an empty value, so that case is refused here.
    if (outFile && outFile->empty()) return usageError(err, "export", "--out needs a file name");
    // A binary format without --out is refused before any sheet is looked up.
    if (!outFile && sheets::isBinary(*format))
        return usageError(err, "export", std::string(sheets::formatLabel(*format)) + "s are binary: --out FILE needed");

    // A key, a format or entries that do not fit the sheet are a wrong
    // command line; only the writing can fail.
    const sheets::Sheet* sheet = sheets::compiledSheet(key);
    if (!sheet) return usageError(err, "export", unknownKeyMessage(key));
    const Platform platform = sheet->entry->platform;
    const std::vector<sheets::CheatFormat> fitting = sheets::formatsFor(platform);
    // The message for a format that does not fit the platform is the error that writeCheats
    // returns for no cheats with this platform and format.
    if (std::find(fitting.begin(), fitting.end(), *format) == fitting.end())
        return usageError(err, "export", sheets::writeCheats({}, platform, *format).error().message);
    Result<std::vector<sheets::Cheat>> cheats = sheets::cheatsOf(sheet->data, platform);
    // Cheats that cannot be built from the sheet are a failed run (1), not a wrong command line.
    if (!cheats) {
        error(err, "export", key + ": " + cheats.error().message);
        return 1;
    }
    // Ids that do not fit this sheet, or entries that exclude each other, count as a wrong command
    // line, so this exits 2.
    if (const Status chosen = sheets::enableCheats(*cheats, enabled); !chosen)
        return usageError(err, "export", key + ": " + chosen.error().message);
    const Result<sheets::ExportedCheats> written = sheets::writeCheats(*cheats, platform, *format);
    if (!written) {
        error(err, "export", key + ": " + written.error().message);
        return 1;
    }
    if (!outFile) {
        out << written->bytes;  // a failure to write is the dispatcher's to tell
    } else if (const Status saved = writeFileWhole(*outFile, written->bytes); !saved) {
        error(err, "export", saved.error().message);
        return 1;
    }
    // Notes about what the format cannot take come after the output and leave the exit status at
    // 0.
    for (const std::string& note : written->notes) error(err, "export", note);
    return 0;
}

int decodeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    cli::Arguments parsed;
    if (const Status arguments = cli::parseArguments(args, {}, {"--all"}, parsed); !arguments)
        return usageError(err, "decode", arguments.error().message);
    if (parsed.has("--all")) {
        // --all and explicit codes exclude each other.
        if (!parsed.positional.empty()) return usageError(err, "decode", "--all takes no codes");
        return decodeAll(out, err);
    }
    if (parsed.positional.empty()) return usageError(err, "decode", "a code or --all expected");
    return decodeCodes(parsed.positional, out, err);
}

}  // namespace

// Each row gives the name, synopsis, summary, usage and run function, in the field order of
// cli::Subcommand.
const cli::Subcommand kDecodeCommand{"decode", "CODE... | --all", "tell what Game Genie codes patch", kDecodeUsage,
                                     decodeCommand};
const cli::Subcommand kEncodeCommand{"encode", "--nes|--snes ADDRESS VALUE", "make the code of a patch",
                                     kEncodeUsage, encodeCommand};
const cli::Subcommand kExportCommand{"export", "--format FORMAT KEY [--out FILE]",
                                     "write a sheet's codes as a cheat file", kExportUsage, exportCommand};

}  // namespace quorvantis
