#include "tools/find_command.h"

#include <ostream>

#include "sheets/search.h"

namespace quorvantis {

namespace {

// A field of a tab-separated line: tabs and line breaks become spaces.
std::string field(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return s;
}

}  // namespace

constexpr const char* kFindUsage =
    "usage: quorvantis-sheets find WORD...\n"
    "  prints the games whose title holds every word, then the codes whose game,\n"
    "  codes and description hold every word between them\n";

int runFindCommand(const std::vector<std::string>& words, std::ostream& out, std::ostream& err) {
    std::string query;
    for (const std::string& word : words) {
        // Words may begin with one hyphen ("-OR-"); two begin an option, and
        // the command has only --help.
        if (word == "--help") {
            out << kFindUsage;
            return 0;
        }
        if (word.starts_with("--")) {
            err << "quorvantis-sheets find: unknown option " << word << '\n';
            err << "usage: quorvantis-sheets find WORD...\n";
            return 2;
        }
        query += word;
        query += ' ';
    }
    const sheets::Query parsed = sheets::parseQuery(query);
    if (parsed.empty()) {
        err << kFindUsage;
        return 2;
    }
    const sheets::SearchResults results = sheets::SearchIndex::compiled().search(parsed);
    for (const sheets::SearchResult& result : results.results) {
        const CatalogueEntry& entry = *result.sheet->entry;
        out << entry.key << '\t' << platformName(entry.platform) << '\t';
        if (result.kind == sheets::ResultKind::Title)
            out << "0\t" << field(result.sheet->data.title) << '\n';
        else
            out << result.entry->number << '\t' << field(sheets::codesText(*result.entry, entry.platform)) << '\t'
                << field(result.entry->description) << '\n';
    }
    out.flush();
    if (!out) {
        err << "quorvantis-sheets find: cannot write the results\n";
        return 1;
    }
    return results.results.empty() ? 1 : 0;
}

}  // namespace quorvantis
