// quorvantis-sheets: writes the code-sheet tree from the sheet data, checks
// sheets against the sheet structure and prints the catalogue.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "rtf/plain_text.h"
#include "rtf/reader.h"
#include "sheets/sheet_checker.h"
#include "sheets/sheet_data.h"
#include "sheets/sheet_writer.h"
#include "tools/code_commands.h"
#include "tools/find_command.h"
#ifdef QUORVANTIS_HAVE_INDEX_COMMAND
#include "tools/index_command.h"
#endif

namespace {

namespace fs = std::filesystem;
using quorvantis::Catalogue;
using quorvantis::CatalogueEntry;
using quorvantis::Platform;

constexpr const char* kUsage =
    "usage: quorvantis-sheets COMMAND [ARGS]\n"
    "  index                              print the catalogue's rows and entries\n"
    "  write --data DIR --out ROOT        write every sheet from DIR/nes.json and DIR/snes.json\n"
    "                                     into the document tree under ROOT\n"
    "  check (--all | KEY...)             check the compiled-in sheets\n"
    "  check-file FILE --platform nes|snes  check a sheet file\n"
    "  text KEY                           print a compiled-in sheet as plain text\n"
    "  decode, encode, export             Game Genie codes (quorvantis-sheets decode --help)\n";

int usage() {
    std::cerr << kUsage;
    return 2;
}

// Prints the issues of one sheet; returns how many there were.
std::size_t report(std::string_view name, std::string_view rtfText, Platform platform) {
    const auto issues = quorvantis::sheets::checkSheet(quorvantis::rtf::parse(rtfText), platform);
    for (const auto& issue : issues)
        std::cout << name << ": paragraph " << issue.paragraph << ": " << issue.message << '\n';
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
    std::string data, out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data" && i + 1 < args.size())
            data = args[++i];
        else if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else
            return usage();
    }
    if (data.empty() || out.empty()) return usage();

    struct Source {
        const char* file;
        Platform platform;
    };
    std::map<std::string, std::pair<quorvantis::sheets::SheetData, Platform>> sheets;
    for (const Source& source : {Source{"nes.json", Platform::NES}, Source{"snes.json", Platform::SNES}}) {
        try {
            for (auto& sheet : quorvantis::sheets::loadSheetFile(fs::path(data) / source.file, source.platform)) {
                std::string key = sheet.key;
                sheets.emplace(std::move(key), std::make_pair(std::move(sheet), source.platform));
            }
        } catch (const std::exception& e) {
            std::cerr << "quorvantis-sheets: " << e.what() << '\n';
            return 1;
        }
    }

    const Catalogue& catalogue = Catalogue::instance();
    bool failed = false;
    for (const auto& [key, sheet] : sheets) {
        const CatalogueEntry* entry = catalogue.entryByKey(key);
        if (!entry) {
            std::cerr << "quorvantis-sheets: " << key << ": no catalogue entry has this key\n";
            failed = true;
        } else if (entry->platform != sheet.second) {
            std::cerr << "quorvantis-sheets: " << key << ": the catalogue entry is of the other platform\n";
            failed = true;
        }
    }
    for (const CatalogueEntry& entry : catalogue.entries()) {
        if (!sheets.contains(std::string(entry.key))) {
            std::cerr << "quorvantis-sheets: " << entry.key << ": the data has no sheet for this entry\n";
            failed = true;
        }
    }
    if (failed) return 1;

    std::size_t written = 0, issues = 0;
    for (const auto& [key, sheet] : sheets) {
        const CatalogueEntry& entry = *catalogue.entryByKey(key);
        const Platform platform = entry.platform;
        const auto result = quorvantis::sheets::writeSheet(sheet.first, platform);
        for (const std::string& warning : result.warnings) std::cerr << key << ": " << warning << '\n';
        issues += result.warnings.size() + report(key, result.rtf, platform);

        const fs::path file = treePath(out, entry.documentPath);
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        std::ofstream stream(file, std::ios::binary | std::ios::trunc);
        stream << result.rtf;
        if (!stream.flush()) {
            std::cerr << "quorvantis-sheets: cannot write " << file.string() << '\n';
            return 1;
        }
        ++written;
    }
    std::cout << "wrote " << written << " sheets under " << out;
    if (issues) std::cout << "; " << issues << " issue(s)";
    std::cout << '\n';
    return issues ? 1 : 0;
}

int check(const std::vector<std::string>& args) {
    if (args.empty()) return usage();
    const Catalogue& catalogue = Catalogue::instance();
    std::vector<const CatalogueEntry*> entries;
    if (args.size() == 1 && args[0] == "--all") {
        for (const CatalogueEntry& entry : catalogue.entries()) entries.push_back(&entry);
    } else {
        for (const std::string& key : args) {
            if (key.starts_with("-")) return usage();
            const CatalogueEntry* entry = catalogue.entryByKey(key);
            if (!entry) {
                std::cerr << "quorvantis-sheets: no catalogue entry has the key " << key << '\n';
                return 1;
            }
            entries.push_back(entry);
        }
    }
    std::size_t issues = 0, failing = 0;
    for (const CatalogueEntry* entry : entries) {
        const std::size_t n = report(entry->key, entry->document, entry->platform);
        issues += n;
        failing += n > 0;
    }
    std::cout << entries.size() << " sheet(s) checked, " << entries.size() - failing << " conform, " << issues
              << " issue(s)\n";
    return issues ? 1 : 0;
}

int checkFile(const std::vector<std::string>& args) {
    std::string file, platform;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--platform" && i + 1 < args.size())
            platform = args[++i];
        else if (!args[i].starts_with("-") && file.empty())
            file = args[i];
        else
            return usage();
    }
    if (file.empty() || (platform != "nes" && platform != "snes")) return usage();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "quorvantis-sheets: cannot read " << file << '\n';
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t issues = report(file, text, platform == "nes" ? Platform::NES : Platform::SNES);
    std::cout << file << ": " << (issues ? std::to_string(issues) + " issue(s)" : "conforms") << '\n';
    return issues ? 1 : 0;
}

int text(const std::vector<std::string>& args) {
    if (args.size() != 1 || args[0].starts_with("-")) return usage();
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(args[0]);
    if (!entry) {
        std::cerr << "quorvantis-sheets: no catalogue entry has the key " << args[0] << '\n';
        return 1;
    }
    std::cout << quorvantis::rtf::toPlainText(quorvantis::rtf::parse(entry->document));
    return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "index") {
        if (!args.empty()) return usage();
#ifdef QUORVANTIS_HAVE_INDEX_COMMAND
        return quorvantis::runIndexCommand(std::cout);
#else
        std::cerr << "quorvantis-sheets: index is not part of this build\n";
        return 1;
#endif
    }
    if (command == "write") return write(args);
    if (command == "check") return check(args);
    if (command == "check-file") return checkFile(args);
    if (command == "text") return text(args);
    if (quorvantis::isCodeCommand(command)) return quorvantis::runCodeCommand(command, args, std::cout, std::cerr);
    if (command == "find") return quorvantis::runFindCommand(args, std::cout, std::cerr);
    return usage();
}
