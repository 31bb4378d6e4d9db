/*
 * Runs five subcommands over the compiled-in catalogue and the sheet data: index, write, check,
 * check-file and text. Each one sends its arguments through parse, which reports a wrong command
 * line and yields its status, then checks its own positional arguments and options. check and
 * check-file share issuesOf and report, which parse RTF and run sheets::checkSheet; write calls
 * issuesOf on each sheet it builds in memory before any file is touched. The Subcommand values at
 * the end tie each name, synopsis, summary and usage text to its function.
 */
#include "tools/sheet_commands.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/file_io.h"
#include "catalogue/catalogue.h"
#include "rtf/plain_text.h"
#include "rtf/reader.h"
#include "sheets/sheet_checker.h"
#include "sheets/sheet_data.h"
#include "sheets/sheet_writer.h"
#include "tools/entry_keys.h"
#include "tools/index_command.h"

namespace quorvantis {

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// A sheet is at most tens of KB; anything beyond this is not a sheet.
constexpr std::size_t kMaxSheetBytes = std::size_t{16} << 20;

constexpr std::string_view kIndexUsage =
    "usage: quorvantis-sheets index\n"
    "\n"
    "Prints the whole catalogue as tab-separated lines: every list row in console,\n"
    "letter and list order (row, console, letter, position, list text, entry key or -,\n"
    "modal or modeless), then every entry by key (entry, key, console, letter, list\n"
    "position or -, window title, caption, document path, view width in twips).\n";

constexpr std::string_view kWriteUsage =
    "usage: quorvantis-sheets write --data DIR --out ROOT\n"
    "\n"
    "Writes the 780 code sheets from the sheet data DIR/nes.json and DIR/snes.json\n"
    "into the document tree under ROOT (NES/RTF/<letter>/, SNES/RTF/<letter>/ and\n"
    "RTF Lists/#/). All the data is read and checked first: data with errors writes\n"
    "nothing. Every sheet goes to a temporary file beside its target, and they\n"
    "replace their targets only when all are written, so a full disk leaves the old\n"
    "tree as it was; folders it made for a write that fails are taken away again.\n"
    "Exit status: 0 written, 1 the data has problems or the write failed.\n";

constexpr std::string_view kCheckUsage =
    "usage: quorvantis-sheets check --all\n"
    "       quorvantis-sheets check KEY...\n"
    "\n"
    "Checks compiled-in sheets (every one, or those of the entry keys given) against\n"
    "the structure of a code sheet: prints each issue as \"KEY: paragraph N: ...\",\n"
    "then how many sheets conform. Exit status: 0 all conform, 1 issues found, 2 a wrong\n"
    "command line (a KEY that names no entry).\n"
    "'quorvantis-sheets find WORD...' finds the key of a game.\n";

// The 16 MiB named here is kMaxSheetBytes, 16 << 20 bytes; the two must change together.
constexpr std::string_view kCheckFileUsage =
    "usage: quorvantis-sheets check-file FILE --platform nes|snes\n"
    "\n"
    "Checks a sheet file (at most 16 MiB) against the structure of the console's code\n"
    "sheets: prints each issue as \"FILE: paragraph N: ...\", then whether it conforms.\n"
    "Exit status: 0 it conforms, 1 issues found or the file could not be read.\n";

constexpr std::string_view kTextUsage =
    "usage: quorvantis-sheets text KEY\n"
    "\n"
    "Prints the compiled-in sheet of an entry key (such as nes1942) as plain text.\n"
    "'quorvantis-sheets find WORD...' finds the key of a game. Exit status: 0 printed,\n"
    "1 the output could not be written, 2 a wrong command line (a KEY that names no entry).\n";

// Parses a subcommand's arguments; returns a status when the command line is
// wrong, nothing when the command should run.
std::optional<int> parse(std::string_view command, std::string_view usage, const Args& args,
                         std::initializer_list<std::string_view> valueOptions,
                         std::initializer_list<std::string_view> flagOptions, cli::Arguments& parsed,
                         std::ostream& err) {
    // A failed parse prints the usage error and returns its status, while std::nullopt means the
    // command should go on; callers write "if (const auto wrong = parse(...)) return *wrong;".
    if (const Status arguments = cli::parseArguments(args, valueOptions, flagOptions, parsed); !arguments)
        return cli::commandUsageError(err, command, usage, arguments.error().message);
    return std::nullopt;
}

// The issues of one sheet, each told as "NAME: paragraph N: MESSAGE".
std::vector<std::string> issuesOf(std::string_view name, std::string_view rtfText, Platform platform) {
    std::vector<std::string> told;
    // The paragraph number comes from checkSheet on the parsed document, so name "nes1942" and
    // paragraph 3 give "nes1942: paragraph 3: " followed by the message.
    for (const auto& issue : sheets::checkSheet(rtf::parse(rtfText), platform))
        told.push_back(std::string(name) + ": paragraph " + std::to_string(issue.paragraph) + ": " + issue.message);
    return told;
}

// Prints the issues of one sheet; returns how many there were.
std::size_t report(std::ostream& out, std::string_view name, std::string_view rtfText, Platform platform) {
    const auto issues = issuesOf(name, rtfText, platform);
    for (const std::string& issue : issues) out << issue << '\n';
    return issues.size();
}

// The document path as a path below root: every backslash a folder.
fs::path treePath(const fs::path& root, std::string_view documentPath) {
    // Each piece between backslashes becomes its own path component, so "NES\RTF\A\x.rtf" under
    // root R becomes R/NES/RTF/A/x.rtf on any host; the text after the last backslash is the file
    // name, and a path with no backslash is a single component.
    fs::path p = root;
    std::size_t start = 0;
    for (std::size_t at; (at = documentPath.find('\\', start)) != std::string_view::npos; start = at + 1)
        p /= fs::path(std::string(documentPath.substr(start, at - start)));
    return p / fs::path(std::string(documentPath.substr(start)));
}

int index(const Args& args, std::ostream& out, std::ostream& err) {
    cli::Arguments a;
    if (const auto wrong = parse("index", kIndexUsage, args, {}, {}, a, err)) return *wrong;
    if (!a.positional.empty())
        return cli::commandUsageError(err, "index", kIndexUsage, "unexpected argument " + a.positional[0]);
    runIndexCommand(out);
    // runIndexCommand gives back no status here, so index always returns kOk once its arguments
    // are accepted.
    return cli::kOk;  // a failure to write is the dispatcher's to tell
}

int write(const Args& args, std::ostream& out, std::ostream& err) {
    cli::Arguments a;
    if (const auto wrong = parse("write", kWriteUsage, args, {"--data", "--out"}, {}, a, err)) return *wrong;
    const auto usageError = [&err](std::string_view message) {
        return cli::commandUsageError(err, "write", kWriteUsage, message);
    };
    if (!a.positional.empty()) return usageError("unexpected argument " + a.positional[0]);
    if (!a.value("--data")) return usageError("--data DIR is missing");
    if (!a.value("--out")) return usageError("--out ROOT is missing");
    // Both values are known to exist here because they were checked just above.
    const fs::path data = *a.value("--data"), root = *a.value("--out");
    const auto error = [&err](std::string_view message) { cli::commandError(err, "write", message); };

    // Everything is read, written in memory and checked before the tree is touched.
    struct Loaded {
        sheets::SheetData sheet;
        Platform platform;
    };
    // Sheets are keyed by entry key, and emplace keeps the first sheet stored for a key, so a
    // later sheet with the same key, even one from the other file, is not stored.
    std::unordered_map<std::string, Loaded> sheets;
    for (const auto& [file, platform] :
         {std::pair{"nes.json", Platform::NES}, std::pair{"snes.json", Platform::SNES}}) {
        // A file that cannot be loaded ends the command at once, before any problems are counted.
        Result<std::vector<sheets::SheetData>> loaded = sheets::loadSheetFile(data / file, platform);
        if (!loaded) {
            error(loaded.error().message);
            return cli::kFailed;
        }
        for (sheets::SheetData& sheet : *loaded) {
            std::string key = sheet.key;
            sheets.emplace(std::move(key), Loaded{std::move(sheet), platform});
        }
    }

    const Catalogue& catalogue = Catalogue::instance();
    std::size_t problems = 0;
    const auto problem = [&problems, &error](const std::string& message) {
        error(message);
        ++problems;
    };
    // First pass: every loaded sheet must name a catalogue entry, and that entry must be of the
    // platform the sheet's file was loaded for.
    for (const auto& [key, loaded] : sheets) {
        const CatalogueEntry* entry = catalogue.entryByKey(key);
        if (!entry)
            problem(key + ": no catalogue entry has this key");
        else if (entry->platform != loaded.platform)
            problem(key + ": the catalogue entry is of the other platform");
    }
    std::vector<FileContent> files;
    // Second pass: every catalogue entry must have a sheet, and each one found is written to RTF
    // in memory. The writer's warnings and the checker's issues both count as problems, and they
    // are counted rather than returned on, so a single run reports all of them.
    for (const CatalogueEntry& entry : catalogue.entries()) {
        const auto it = sheets.find(std::string(entry.key));
        if (it == sheets.end()) {
            problem(std::string(entry.key) + ": the data has no sheet for this entry");
            continue;
        }
        auto written = sheets::writeSheet(it->second.sheet, entry.platform);
        for (const std::string& warning : written.warnings) problem(std::string(entry.key) + ": " + warning);
        for (const std::string& issue : issuesOf(entry.key, written.rtf, entry.platform)) problem(issue);
        // The file is queued even when it had problems, but nothing reaches the disk unless the
        // problem count stays at zero.
        files.push_back({treePath(root, entry.documentPath), std::move(written.rtf)});
    }
    if (problems) {
        error("nothing written: the data has " + std::to_string(problems) + " problem(s)");
        return cli::kFailed;
    }

    // The folders are made first; a write that fails takes away the ones it made.
    std::vector<fs::path> created;
    for (const auto& file : files) {
        // createFolders records in created each folder it makes, and on a failure all of them are
        // removed again, so the tree is left as it was.
        if (const Status made = createFolders(file.path.parent_path(), created); !made) {
            removeFolders(created);
            error("nothing written: " + made.error().message);
            return cli::kFailed;
        }
    }
    // If writing fails, the folders made above are also removed before the error is told.
    if (const Status written = writeFilesWhole(files); !written) {
        removeFolders(created);
        error(written.error().message);
        return cli::kFailed;
    }
    out << "wrote " << files.size() << " sheets under " << root.string() << '\n';
    return cli::kOk;
}

int check(const Args& args, std::ostream& out, std::ostream& err) {
    cli::Arguments a;
    if (const auto wrong = parse("check", kCheckUsage, args, {}, {"--all"}, a, err)) return *wrong;
    const bool all = a.has("--all");
    // --all and keys cannot be combined, and one of the two must be given.
    if (all && !a.positional.empty())
        return cli::commandUsageError(err, "check", kCheckUsage, "give --all or keys, not both");
    if (!all && a.positional.empty())
        return cli::commandUsageError(err, "check", kCheckUsage, "give --all or at least one KEY");
    const Catalogue& catalogue = Catalogue::instance();
    std::vector<const CatalogueEntry*> entries;
    if (all) {
        for (const CatalogueEntry& entry : catalogue.entries()) entries.push_back(&entry);
    } else {
        for (const std::string& key : a.positional) {
            const CatalogueEntry* entry = catalogue.entryByKey(key);
            // A key that names no entry is a wrong command line, with exit status 2, and nothing
            // is checked, even when the other keys are valid.
            if (!entry) return cli::commandUsageError(err, "check", kCheckUsage, unknownKeyMessage(key));
            entries.push_back(entry);
        }
    }
    std::size_t issues = 0, failing = 0;
    for (const CatalogueEntry* entry : entries) {
        const std::size_t n = report(out, entry->key, entry->document, entry->platform);
        issues += n;
        // failing counts the sheets with at least one issue, so three sheets with 0, 2 and 5
        // issues print "3 sheet(s) checked, 2 conform, 7 issue(s)" and the command returns
        // kFailed.
        failing += n > 0;
    }
    out << entries.size() << " sheet(s) checked, " << entries.size() - failing << " conform, " << issues
        << " issue(s)\n";
    return issues ? cli::kFailed : cli::kOk;
}

int checkFile(const Args& args, std::ostream& out, std::ostream& err) {
    cli::Arguments a;
    if (const auto wrong = parse("check-file", kCheckFileUsage, args, {"--platform"}, {}, a, err)) return *wrong;
    const auto usageError = [&err](std::string_view message) {
        return cli::commandUsageError(err, "check-file", kCheckFileUsage, message);
    };
    if (a.positional.empty()) return usageError("FILE is missing");
    if (a.positional.size() > 1) return usageError("one FILE at a time; unexpected argument " + a.positional[1]);
    const std::string* platform = a.value("--platform");
    if (!platform) return usageError("--platform nes|snes is missing");
    // The platform must be exactly "nes" or "snes", in lower case; any other value is a wrong
    // command line.
    if (*platform != "nes" && *platform != "snes") return usageError("--platform must be nes or snes, not " + *platform);
    const std::string& file = a.positional[0];

    // A read that fails is exit status 1 with the reader's message, not a wrong command line.
    const Result<std::string> read = readFileBounded(file, kMaxSheetBytes);
    if (!read) {
        cli::commandError(err, "check-file", read.error().message);
        return cli::kFailed;
    }
    const std::size_t issues = report(out, file, *read, *platform == "nes" ? Platform::NES : Platform::SNES);
    // This last line names either the issue count or "conforms", and the exit status follows the
    // same count.
    out << file << ": " << (issues ? std::to_string(issues) + " issue(s)" : "conforms") << '\n';
    return issues ? cli::kFailed : cli::kOk;
}

int text(const Args& args, std::ostream& out, std::ostream& err) {
    cli::Arguments a;
    if (const auto wrong = parse("text", kTextUsage, args, {}, {}, a, err)) return *wrong;
    // Exactly one key is allowed; none and more than one get different messages.
    if (a.positional.size() != 1)
        return cli::commandUsageError(err, "text", kTextUsage,
                                      a.positional.empty() ? "KEY is missing" : "one KEY at a time");
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(a.positional[0]);
    if (!entry) return cli::commandUsageError(err, "text", kTextUsage, unknownKeyMessage(a.positional[0]));
    // The entry's compiled-in RTF document is parsed and printed as plain text.
    out << rtf::toPlainText(rtf::parse(entry->document));
    return cli::kOk;
}

}  // namespace

// Each Subcommand joins the command name, its synopsis, a one-line summary, the full usage text
// and the function that runs it.
const cli::Subcommand kIndexCommand{"index", "", "print the catalogue's rows and entries", kIndexUsage, index};
const cli::Subcommand kWriteCommand{"write", "--data DIR --out ROOT", "write every sheet from the sheet data",
                                    kWriteUsage, write};
const cli::Subcommand kCheckCommand{"check", "--all | KEY...", "check the compiled-in sheets", kCheckUsage, check};
const cli::Subcommand kCheckFileCommand{"check-file", "FILE --platform nes|snes", "check a sheet file",
                                        kCheckFileUsage, checkFile};
const cli::Subcommand kTextCommand{"text", "KEY", "print a compiled-in sheet as plain text", kTextUsage, text};

}  // namespace quorvantis
