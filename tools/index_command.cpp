/*
 * Prints the whole catalogue as tab-separated lines. First comes a "row" line for each row of each
 * platform's letter groups, with groups in order 0 to LetterGroup::kCount - 1. Then comes an
 * "entry" line for each catalogue entry. Returns 0 when the stream holds no error after the last
 * write, 1 otherwise.
 */
#include "tools/index_command.h"

#include <ostream>

#include "catalogue/catalogue.h"

namespace quorvantis {

int runIndexCommand(std::ostream& out) {
    const Catalogue& cat = Catalogue::instance();
    for (Platform p : kPlatforms) {
        for (int order = 0; order < LetterGroup::kCount; ++order) {
            const LetterGroup g(order);
            // Counts rows within one platform and group only and restarts at 0 for the next group,
            // so each row's number is its place in that list.
            int position = 0;
            for (const IndexRow& row : cat.rowsOf(p, g)) {
                out << "row\t" << platformName(p) << '\t' << g.caption() << '\t' << position++ << '\t' << row.listText
                    << '\t' << (row.opensEntry() ? row.entryKey : "-") << '\t'
                    << (row.mode == WindowMode::Modal ? "modal" : "modeless") << '\n';
            }
        }
    }
    for (const CatalogueEntry& e : cat.entries()) {
        out << "entry\t" << e.key << '\t' << platformName(e.platform) << '\t' << e.group.caption() << '\t';
        if (e.listPosition)
            out << *e.listPosition;
        else
            out << '-';
        out << '\t' << e.windowTitle << '\t' << e.caption() << '\t' << e.documentPath << '\t' << e.viewWidth << '\n';
    }
    return out ? 0 : 1;
}

}  // namespace quorvantis
