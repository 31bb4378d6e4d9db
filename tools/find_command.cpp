#include "tools/find_command.h"

#include <ostream>

#include "catalogue/catalogue.h"
#include "sheets/compiled_sheets.h"
#include "sheets/search.h"
#include "tools/cli.h"

namespace quorvantis {


constexpr std::string_view kFindUsage =
    "usage: quorvantis-sheets find WORD...\n"
    "\n"
    "Prints what File > Find... finds, one result a line, tab-separated: the games\n"
    "whose title holds every word (key, NES or SNES, 0, title), then the codes whose\n"
    "game, codes and description hold every word between them (key, console, the\n"
    "entry's number, its codes, its description). Words match anywhere, in any case\n"
    "and without accents; a SNES code matches with or without its hyphen.\n"
    "Exit status: 0 with results, 1 with none, 2 a wrong command line.\n";

int runFindCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    std::string query;
    for (const std::string& word : words) {
        // Words may begin with one hyphen ("-OR-"); two begin an option, and
        // the command has only --help.
        if (word == "--help") {
            out << kFindUsage;
            return 0;
        }
        if (word.starts_with("--")) return cli::commandUsageError(err, "find", kFindUsage, "unknown option " + word);
        query += word;
        query += ' ';
    }
    const sheets::Query parsed = sheets::parseQuery(query);
    if (parsed.empty()) return cli::commandUsageError(err, "find", kFindUsage, "a WORD is missing");
    // What the Find window finds, read straight from the compiled-in tables:
    // a short command makes no sheet's model.
    const sheets::SearchPlaces found = sheets::compiledIndexWithoutSheets().places(parsed);
    const auto entries = Catalogue::instance().entries();
    for (const sheets::ResultPlace& place : found.results) {
        const CatalogueEntry& entry = entries[place.sheet];
        out << entry.key << '\t' << platformName(entry.platform) << '\t';
        if (place.kind == sheets::ResultKind::Title) {
            out << "0\t" << cli::field(sheets::compiledTitle(place.sheet)) << '\n';
        } else {
            const sheets::CompiledEntryText text = sheets::compiledEntryText(place.sheet, place.item);
            out << text.number << '\t' << cli::field(text.codes) << '\t' << cli::field(text.description) << '\n';
        }
    }
    // A failure to write is the dispatcher's to tell, once.
    return found.results.empty() ? 1 : 0;
}

const cli::Subcommand kFindCommand{"find", "WORD...", "find games and codes by title, description or code",
                                   kFindUsage, runFindCommand};

}  // namespace quorvantis
