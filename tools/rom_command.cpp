/*
 * Implements the "rom" and "releases" subcommands. rom reads one ROM, one archive member, or every
 * ROM of an archive. For each it prints an identification line, then fit lines for the codes of
 * the sheets the identification names, or of the sheet given with --key. releases checks roms.json
 * against the catalogue and writes the release table in one piece, or nothing when any record is
 * bad. Both commands share usageError and failure, which pick the usage text by command name.
 */
#include "tools/rom_command.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "catalogue/catalogue.h"
#include "rom/archive.h"
#include "rom/code_check.h"
#include "rom/patch.h"
#include "rom/releases.h"
#include "rom/rom_image.h"
#include "sheets/sheet_model.h"
#include "tools/cli.h"
#include "tools/entry_keys.h"

namespace quorvantis {

namespace {

namespace fs = std::filesystem;

constexpr const char* kRomUsage =
    "usage: quorvantis-sheets rom FILE [--member NAME] [--key KEY]\n"
    "\n"
    "Identifies a NES or SNES ROM file (iNES, NES 2.0 or headerless; SNES with or\n"
    "without copier header) by the CRC-32 of its content, else by its file name or\n"
    "internal title, and checks the codes of its sheet (or of the sheet KEY) against it.\n"
    "First line, tab-separated: console, release name or unknown, matched by checksum,\n"
    "name or none, codes made for this release yes or no. Then one line a code: key,\n"
    "entry number, code, fits|does-not-fit|unchecked, detail (for a six-letter NES code\n"
    "also its eight-letter forms for this ROM); last the key and a summary.\n"
    "FILE may be an archive (.zip, .7z, .gz, .xz, .bz2, .tar...): each ROM in it is one such\n"
    "block after a line \"member<TAB>NAME\"; --member NAME takes that member alone.\n"
    "A ROM no game is known for (a hack, a translation) is checked against a sheet with\n"
    "--key; 'quorvantis-sheets find WORD...' finds the key of a game.\n"
    "Exit status: 0 identified, 1 not identified or not a ROM, 2 a wrong command line.\n";

constexpr const char* kReleasesUsage =
    "usage: quorvantis-sheets releases --data DIR --out FILE\n"
    "\n"
    "Writes the release table from DIR/roms.json into FILE, whole or not at all (nothing\n"
    "is written when the data has errors).\n";

// The size of the data file is far below this.
constexpr std::size_t kMaxDataBytes = std::size_t{16} << 20;

// Any command name other than "rom" gets the releases usage.
int usageError(std::ostream& err, std::string_view command, std::string_view message) {
    return cli::commandUsageError(err, command, command == "rom" ? kRomUsage : kReleasesUsage, message);
}

// Takes the status explicitly; every call in this file passes cli::kFailed.
int failure(std::ostream& err, std::string_view command, std::string_view message, int status) {
    cli::commandError(err, command, message);
    return status;
}


}  // namespace

namespace {

// The block of one ROM: its first line, then its sheets' codes; for a ROM no
// game is known for, a hint on err, naming the ROM as `shown`. True when the
// release was identified.
bool printRom(const rom::RomImage& image, const CatalogueEntry* chosen, const std::string& shown, std::ostream& out,
              std::ostream& err) {
    // identify is given the image and its file name, and the usage describes matching by CRC-32,
    // then file name or internal title.
    const rom::Identification id = rom::identify(image, image.fileName);
    // The last column is "yes" only when the ROM is identified and the first match's codes flag is
    // set. A release matched by name whose record has codes false prints "no".
    out << rom::consoleName(image.console) << '\t' << cli::field(id.releaseName()) << '\t' << rom::matchKindName(id.kind)
        << '\t' << (id.identified() && id.matches.front().codes ? "yes" : "no") << '\n';

    // The keys are --key alone, or else the matches' keys without repeats in first-seen order. For
    // example, matches A, B, A give A then B.
    std::vector<std::string> keys;
    if (chosen) {
        keys.emplace_back(chosen->key);
    } else {
        std::set<std::string> seen;
        for (const rom::ReleaseMatch& m : id.matches)
            if (seen.insert(m.key).second) keys.push_back(m.key);
    }
    for (const std::string& key : keys) {
        const sheets::Sheet* sheet = sheets::compiledSheet(key);
        if (!sheet) continue;  // the records name only catalogue entries
        rom::SheetCheck check = rom::checkSheet(image, sheet->data, sheet->entry->platform);
        // After the fit check, noteEightLetterForms adds the eight-letter forms that the usage
        // says six-letter NES codes report for this ROM.
        rom::noteEightLetterForms(image, check);
        for (const rom::CodeCheck& c : check.codes)
            out << key << '\t' << c.number << '\t' << cli::field(c.code) << '\t' << rom::fitName(c.verdict.fit) << '\t'
                << cli::field(c.verdict.detail) << '\n';
        out << key << "\tsummary\t" << check.summary() << '\n';
    }
    // The hint is skipped when --key was given, since a sheet was checked anyway.
    if (!id.identified() && !chosen)
        cli::commandError(err, "rom",
                          "no game is known for " + shown + "; to check it against a sheet, give its key: " +
                              "quorvantis-sheets rom FILE --key KEY (quorvantis-sheets find WORD... finds a game's key)");
    // The result depends only on identification, so an unknown ROM checked with --key still counts
    // as not identified (status 1).
    return id.identified();
}

// A sheet chosen with --key must be of the ROM's console.
std::optional<std::string> consoleClash(const CatalogueEntry* chosen, const rom::RomImage& image, std::string_view file) {
    // Without --key there is nothing to clash with.
    if (!chosen || sheets::consoleOf(chosen->platform) == image.console) return std::nullopt;
    return std::string(chosen->key) + " is a " + std::string(platformName(chosen->platform)) + " sheet, but " +
           std::string(file) + " is a " + std::string(rom::consoleName(image.console)) + " ROM";
}

}  // namespace

int runRomCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    cli::Arguments a;
    if (const Status parsed = cli::parseArguments(args, {"--key", "--member"}, {}, a); !parsed)
        return usageError(err, "rom", parsed.error().message);
    // rom takes exactly one FILE; a second positional is refused by name.
    if (a.positional.empty()) return usageError(err, "rom", "FILE is missing");
    if (a.positional.size() > 1) return usageError(err, "rom", "one FILE at a time; unexpected argument " + a.positional[1]);
    const std::string& file = a.positional[0];

    const CatalogueEntry* chosen = nullptr;
    if (const std::string* key = a.value("--key")) {
        // --key is looked up among catalogue entries; printRom then skips any key with no compiled
        // sheet.
        chosen = Catalogue::instance().entryByKey(*key);
        if (!chosen) return usageError(err, "rom", unknownKeyMessage(*key));
    }
    const bool archive = rom::isArchiveFile(file);
    const std::string* member = a.value("--member");
    if (member && !archive) return usageError(err, "rom", "--member needs an archive, and " + file + " is none");

    // This is the single-ROM path. Here a console clash is a usage error (status 2), while in the
    // archive loop below a clashing member is only told and skipped.
    if (!archive || member) {
        const Result<rom::RomImage> read = member ? rom::readArchiveRom(file, *member) : rom::readRom(file);
        if (!read) return failure(err, "rom", read.error().message, cli::kFailed);
        if (const auto clash = consoleClash(chosen, *read, file)) return usageError(err, "rom", *clash);
        return printRom(*read, chosen, file, out, err) ? cli::kOk : cli::kFailed;
    }

    // Every ROM of the archive, one block each after a line naming the
    // member; a member that fails is told and the others still read.
    Result<rom::ArchiveReader> reader = rom::ArchiveReader::open(file);
    if (!reader) return failure(err, "rom", reader.error().message, cli::kFailed);
    bool anyRom = false, anyIdentified = false;
    std::optional<Error> firstFault;
    // Reads members until next gives an empty optional. An error of the reader itself stops the
    // whole command with status 1.
    for (;;) {
        Result<std::optional<rom::ArchiveMember>> next = reader->next();
        if (!next) return failure(err, "rom", next.error().message, cli::kFailed);
        if (!*next) break;
        const rom::ArchiveMember& m = **next;
        // A member that is not a ROM is told and skipped; the first such error is kept only to
        // decide the final message.
        if (!m.rom) {
            cli::commandError(err, "rom", m.rom.error().message);
            if (!firstFault) firstFault = m.rom.error();
            continue;
        }
        // A member of the other console is skipped and does not count as a ROM.
        if (const auto clash = consoleClash(chosen, *m.rom, file + ": " + m.name)) {
            cli::commandError(err, "rom", *clash);
            continue;
        }
        anyRom = true;
        out << "member\t" << cli::field(m.name) << '\n';
        // printRom comes first in the ||, so it runs for every member even after one was
        // identified.
        anyIdentified = printRom(*m.rom, chosen, file + ": " + m.name, out, err) || anyIdentified;
    }
    // The "no ROM" message appears only when nothing was told before. An archive whose only member
    // fails shows that member's error and then returns 1 through anyIdentified.
    if (!anyRom && !firstFault) return failure(err, "rom", file + ": the archive holds no NES or SNES ROM", cli::kFailed);
    return anyIdentified ? cli::kOk : cli::kFailed;
}

namespace {

// The records of roms.json, checked; an Error names the entry and the release.
Result<std::vector<rom::ReleaseRecord>> loadReleaseData(std::string_view text) {
    nlohmann::json data;
    try {
        // A parse error becomes an Error naming the file, instead of escaping as an exception.
        data = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        return errorOf(std::string("roms.json is not valid JSON: ") + e.what());
    }
    if (!data.is_array()) return errorOf("roms.json: an array of entries expected");
    const Catalogue& catalogue = Catalogue::instance();
    std::vector<rom::ReleaseRecord> records;
    std::set<std::string> keys;
    // Each entry must be an object with a string key. The key must name a catalogue entry and must
    // appear once; the first fault stops the load with nothing returned.
    for (const auto& entry : data) {
        if (!entry.is_object() || !entry.contains("key") || !entry["key"].is_string())
            return errorOf("roms.json: an entry without a key");
        const std::string key = entry["key"].get<std::string>();
        const auto fault = [&key](const std::string& what) { return errorOf("roms.json: " + key + ": " + what); };
        if (!catalogue.entryByKey(key)) return fault("no catalogue entry has this key");
        if (!keys.insert(key).second) return fault("the key appears twice");
        if (!entry.contains("releases") || !entry["releases"].is_array()) return fault("\"releases\" is not an array");
        // n numbers an entry's releases from 1, for the messages.
        std::size_t n = 0;
        for (const auto& release : entry["releases"]) {
            ++n;
            const auto bad = [&](const std::string& what) { return fault("release " + std::to_string(n) + ": " + what); };
            if (!release.is_object()) return bad("not an object");
            rom::ReleaseRecord r;
            r.key = key;
            if (!release.contains("name") || !release["name"].is_string()) return bad("\"name\" is not a string");
            r.name = release["name"].get<std::string>();
            if (r.name.empty()) return bad("the name is empty");
            // Bytes below 0x20 and 0x7F are refused; bytes from 0x80 up, as in UTF-8 names, pass.
            for (unsigned char c : r.name)
                if (c < 0x20 || c == 0x7F) return bad("the name holds a control character");
            // is_number_unsigned rejects negative and fractional sizes before get, so the value
            // read is a whole number.
            if (!release.contains("size") || !release["size"].is_number_unsigned()) return bad("\"size\" is not a number");
            const auto size = release["size"].get<std::uint64_t>();
            // A size of 0 or above rom::kMaxRomBytes is refused before the cast to 32 bits.
            if (size == 0 || size > rom::kMaxRomBytes) return bad("the size " + std::to_string(size) + " is not a ROM's");
            r.size = static_cast<std::uint32_t>(size);
            if (!release.contains("crc32") || !release["crc32"].is_string()) return bad("\"crc32\" is not a string");
            const std::string crc = release["crc32"].get<std::string>();
            // Exactly eight upper-case hex digits are required, so stoul always parses the string
            // fully. "1a2b3c4d" is refused for its lower case.
            if (crc.size() != 8 || crc.find_first_not_of("0123456789ABCDEF") != std::string::npos)
                return bad("the CRC-32 is not 8 upper-case hex digits");
            r.crc32 = static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16));
            if (!release.contains("codes") || !release["codes"].is_boolean()) return bad("\"codes\" is not true or false");
            r.codes = release["codes"].get<bool>();
            records.push_back(std::move(r));
        }
    }
    // stable_sort keeps each entry's releases in file order. Because keys are unique, the records
    // come out grouped by key in key order.
    std::stable_sort(records.begin(), records.end(),
                     [](const rom::ReleaseRecord& x, const rom::ReleaseRecord& y) { return x.key < y.key; });
    return records;
}

}  // namespace

int runReleasesCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    cli::Arguments a;
    if (const Status parsed = cli::parseArguments(args, {"--data", "--out"}, {}, a); !parsed)
        return usageError(err, "releases", parsed.error().message);
    // releases takes options only; any positional is a wrong command line.
    if (!a.positional.empty()) return usageError(err, "releases", "unexpected argument " + a.positional[0]);
    if (!a.value("--data")) return usageError(err, "releases", "--data DIR is missing");
    if (!a.value("--out")) return usageError(err, "releases", "--out FILE is missing");
    // The data file is always DIR/roms.json.
    const fs::path data = fs::path(*a.value("--data")) / "roms.json";
    const fs::path target = *a.value("--out");

    // The read stops at kMaxDataBytes (16 MiB). A read or data error is prefixed "nothing
    // written:" because the target is not touched.
    const Result<std::string> read = readFileBounded(data, kMaxDataBytes);
    if (!read) return failure(err, "releases", "nothing written: " + read.error().message, cli::kFailed);
    const Result<std::vector<rom::ReleaseRecord>> loaded = loadReleaseData(*read);
    if (!loaded) return failure(err, "releases", "nothing written: " + loaded.error().message, cli::kFailed);
    const std::vector<rom::ReleaseRecord>& records = *loaded;
    // The table is written only after every record passed, and in one piece.
    if (const Status written = writeFileWhole(target, rom::writeReleaseTable(records)); !written)
        return failure(err, "releases", written.error().message, cli::kFailed);
    out << "wrote " << records.size() << " releases to " << target.string() << '\n';
    return cli::kOk;
}

// The rom row of the dispatcher's table.
const cli::Subcommand kRomCommand{"rom", "FILE [--member NAME] [--key KEY]", "identify a ROM and check a sheet's codes against it",
                                  kRomUsage, runRomCommand};
// The releases row, listed in the dispatcher's table before play.
const cli::Subcommand kReleasesCommand{"releases", "--data DIR --out FILE",
                                       "write the ROM release table from DIR/roms.json", kReleasesUsage,
                                       runReleasesCommand};

}  // namespace quorvantis
