// quorvantis-sheets: writes the code-sheet tree from the sheet data, checks
// sheets against the sheet structure and prints the catalogue.
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/catalogue.h"
#include "rtf/plain_text.h"
#include "rtf/reader.h"
#include "sheets/file_io.h"
#include "sheets/sheet_checker.h"
#include "sheets/sheet_data.h"
#include "sheets/sheet_writer.h"
#include "tools/cli.h"
#include "tools/code_commands.h"
#include "tools/find_command.h"
#include "tools/index_command.h"
#include "tools/play_command.h"
#include "tools/rom_command.h"

namespace {

namespace fs = std::filesystem;
namespace cli = quorvantis::cli;
using quorvantis::Catalogue;
using quorvantis::CatalogueEntry;
using quorvantis::Platform;

// A sheet is at most tens of KB; anything beyond this is not a sheet.
constexpr std::size_t kMaxSheetBytes = std::size_t{16} << 20;

constexpr const char* kUsage =
    "usage: quorvantis-sheets COMMAND [ARGS]\n"
    "  index                              print the catalogue's rows and entries\n"
    "  write --data DIR --out ROOT        write every sheet from DIR/nes.json and DIR/snes.json\n"
    "                                     into the document tree under ROOT (nothing is written\n"
    "                                     when the data has errors)\n"
    "  check (--all | KEY...)             check the compiled-in sheets\n"
    "  check-file FILE --platform nes|snes  check a sheet file (at most 16 MiB)\n"
    "  text KEY                           print a compiled-in sheet as plain text\n"
    "  decode, encode, export             Game Genie codes (quorvantis-sheets decode --help)\n"
    "  find WORD...                       find games and codes by title, description or code\n"
    "  play KEY ROM [--codes N,M,...]     start RetroArch on ROM with chosen codes (play --help)\n"
    "  rom FILE [--key KEY], releases     identify a ROM, check codes against it (rom --help)\n"
    "  --help                             print this text\n"
    "Exit status: 0 done, 1 issues found or the work failed, 2 a wrong command line.\n";

int help() {
    cli::Output out;
    out << kUsage;
    return out.finish(cli::kOk);
}

// Parses a subcommand's arguments; returns a status when the command is done
// (an argument error or --help), nothing when it should run.
std::optional<int> parse(std::string_view command, const std::vector<std::string>& args,
                         std::initializer_list<std::string_view> valueOptions,
                         std::initializer_list<std::string_view> flagOptions, cli::Arguments& parsed) {
    if (const auto wrong = cli::parseArguments(args, valueOptions, flagOptions, parsed))
        return cli::argumentError(command, *wrong);
    if (parsed.help) return help();
    return std::nullopt;
}

// The issues of one sheet, each told as "NAME: paragraph N: MESSAGE".
std::vector<std::string> issuesOf(std::string_view name, std::string_view rtfText, Platform platform) {
    std::vector<std::string> told;
    for (const auto& issue : quorvantis::sheets::checkSheet(quorvantis::rtf::parse(rtfText), platform))
        told.push_back(std::string(name) + ": paragraph " + std::to_string(issue.paragraph) + ": " + issue.message);
    return told;
}

// Prints the issues of one sheet; returns how many there were.
std::size_t report(cli::Output& out, std::string_view name, std::string_view rtfText, Platform platform) {
    const auto issues = issuesOf(name, rtfText, platform);
    for (const std::string& issue : issues) out << issue << '\n';
    return issues.size();
}

// The document path as a path below root: every backslash a folder.
fs::path treePath(const fs::path& root, std::string_view documentPath) {
    fs::path p = root;
    std::size_t start = 0;
    for (std::size_t at; (at = documentPath.find('\\', start)) != std::string_view::npos; start = at + 1)
        p /= fs::path(std::string(documentPath.substr(start, at - start)));
    return p / fs::path(std::string(documentPath.substr(start)));
}

int write(const std::vector<std::string>& args) {
    cli::Arguments a;
    if (const auto done = parse("write", args, {"--data", "--out"}, {}, a)) return *done;
    if (!a.positional.empty()) return cli::argumentError("write", "unexpected argument " + a.positional[0]);
    if (!a.value("--data")) return cli::argumentError("write", "--data DIR is missing");
    if (!a.value("--out")) return cli::argumentError("write", "--out ROOT is missing");
    const fs::path data = *a.value("--data"), root = *a.value("--out");

    // Everything is read, written in memory and checked before the tree is touched.
    struct Loaded {
        quorvantis::sheets::SheetData sheet;
        Platform platform;
    };
    std::unordered_map<std::string, Loaded> sheets;
    for (const auto& [file, platform] :
         {std::pair{"nes.json", Platform::NES}, std::pair{"snes.json", Platform::SNES}}) {
        try {
            for (auto& sheet : quorvantis::sheets::loadSheetFile(data / file, platform)) {
                std::string key = sheet.key;
                sheets.emplace(std::move(key), Loaded{std::move(sheet), platform});
            }
        } catch (const std::exception& e) {
            cli::error(e.what());
            return cli::kFailed;
        }
    }

    const Catalogue& catalogue = Catalogue::instance();
    std::size_t problems = 0;
    const auto problem = [&problems](const std::string& message) {
        cli::error(message);
        ++problems;
    };
    for (const auto& [key, loaded] : sheets) {
        const CatalogueEntry* entry = catalogue.entryByKey(key);
        if (!entry)
            problem(key + ": no catalogue entry has this key");
        else if (entry->platform != loaded.platform)
            problem(key + ": the catalogue entry is of the other platform");
    }
    std::vector<quorvantis::sheets::FileContent> files;
    for (const CatalogueEntry& entry : catalogue.entries()) {
        const auto it = sheets.find(std::string(entry.key));
        if (it == sheets.end()) {
            problem(std::string(entry.key) + ": the data has no sheet for this entry");
            continue;
        }
        auto written = quorvantis::sheets::writeSheet(it->second.sheet, entry.platform);
        for (const std::string& warning : written.warnings) problem(std::string(entry.key) + ": " + warning);
        for (const std::string& issue : issuesOf(entry.key, written.rtf, entry.platform)) problem(issue);
        files.push_back({treePath(root, entry.documentPath), std::move(written.rtf)});
    }
    if (problems) {
        cli::error("nothing written: the data has " + std::to_string(problems) + " problem(s)");
        return cli::kFailed;
    }

    for (const auto& file : files) {
        std::error_code ec;
        fs::create_directories(file.path.parent_path(), ec);
        if (ec) {
            cli::error("nothing written: cannot create " + file.path.parent_path().string() + ": " + ec.message());
            return cli::kFailed;
        }
    }
    if (const auto failed = quorvantis::sheets::writeFilesWhole(files)) {
        cli::error(*failed);
        return cli::kFailed;
    }
    cli::Output out;
    out << "wrote " << files.size() << " sheets under " << root.string() << '\n';
    return out.finish(cli::kOk);
}

int check(const std::vector<std::string>& args) {
    cli::Arguments a;
    if (const auto done = parse("check", args, {}, {"--all"}, a)) return *done;
    const bool all = a.has("--all");
    if (all && !a.positional.empty()) return cli::argumentError("check", "give --all or keys, not both");
    if (!all && a.positional.empty()) return cli::argumentError("check", "give --all or at least one KEY");
    const Catalogue& catalogue = Catalogue::instance();
    std::vector<const CatalogueEntry*> entries;
    if (all) {
        for (const CatalogueEntry& entry : catalogue.entries()) entries.push_back(&entry);
    } else {
        for (const std::string& key : a.positional) {
            const CatalogueEntry* entry = catalogue.entryByKey(key);
            if (!entry) {
                cli::error("no catalogue entry has the key " + key);
                return cli::kFailed;
            }
            entries.push_back(entry);
        }
    }
    cli::Output out;
    std::size_t issues = 0, failing = 0;
    for (const CatalogueEntry* entry : entries) {
        const std::size_t n = report(out, entry->key, entry->document, entry->platform);
        issues += n;
        failing += n > 0;
    }
    out << entries.size() << " sheet(s) checked, " << entries.size() - failing << " conform, " << issues
        << " issue(s)\n";
    return out.finish(issues ? cli::kFailed : cli::kOk);
}

int checkFile(const std::vector<std::string>& args) {
    cli::Arguments a;
    if (const auto done = parse("check-file", args, {"--platform"}, {}, a)) return *done;
    if (a.positional.empty()) return cli::argumentError("check-file", "FILE is missing");
    if (a.positional.size() > 1)
        return cli::argumentError("check-file", "one FILE at a time; unexpected argument " + a.positional[1]);
    const std::string* platform = a.value("--platform");
    if (!platform) return cli::argumentError("check-file", "--platform nes|snes is missing");
    if (*platform != "nes" && *platform != "snes")
        return cli::argumentError("check-file", "--platform must be nes or snes, not " + *platform);
    const std::string& file = a.positional[0];

    const auto read = quorvantis::sheets::readFileBounded(file, kMaxSheetBytes);
    if (!read.ok()) {
        cli::error(read.error);
        return cli::kFailed;
    }
    cli::Output out;
    const std::size_t issues = report(out, file, read.bytes, *platform == "nes" ? Platform::NES : Platform::SNES);
    out << file << ": " << (issues ? std::to_string(issues) + " issue(s)" : "conforms") << '\n';
    return out.finish(issues ? cli::kFailed : cli::kOk);
}

int text(const std::vector<std::string>& args) {
    cli::Arguments a;
    if (const auto done = parse("text", args, {}, {}, a)) return *done;
    if (a.positional.size() != 1)
        return cli::argumentError("text", a.positional.empty() ? "KEY is missing" : "one KEY at a time");
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(a.positional[0]);
    if (!entry) {
        cli::error("no catalogue entry has the key " + a.positional[0]);
        return cli::kFailed;
    }
    cli::Output out;
    out << quorvantis::rtf::toPlainText(quorvantis::rtf::parse(entry->document));
    return out.finish(cli::kOk);
}

int index(const std::vector<std::string>& args) {
    cli::Arguments a;
    if (const auto done = parse("index", args, {}, {}, a)) return *done;
    if (!a.positional.empty()) return cli::argumentError("index", "unexpected argument " + a.positional[0]);
    cli::Output out;
    return out.finish(quorvantis::runIndexCommand(out.stream()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return cli::usageError("a COMMAND is missing");
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "--help" || command == "-h" || command == "help") return help();
    if (command == "index") return index(args);
    if (command == "write") return write(args);
    if (command == "check") return check(args);
    if (command == "check-file") return checkFile(args);
    if (command == "text") return text(args);
    if (command == "rom" || command == "releases") {
        cli::Output out, err(2, "standard error");
        const auto run = command == "rom" ? quorvantis::runRomCommand : quorvantis::runReleasesCommand;
        return out.finish(err.finish(run(args, out.stream(), err.stream())));
    }
    if (quorvantis::isCodeCommand(command) || command == "find" || command == "play") {
        cli::Output out, err(2, "standard error");
        const int status = command == "find"   ? quorvantis::runFindCommand(args, out.stream(), err.stream())
                           : command == "play" ? quorvantis::runPlayCommand(args, out.stream(), err.stream())
                                               : quorvantis::runCodeCommand(command, args, out.stream(), err.stream());
        return out.finish(err.finish(status));
    }
    return cli::usageError("unknown command " + command);
}
