// The search index over the compiled-in sheets, kept apart from the engine so
// that the engine can be used (and tested) over any sheets.
#include "sheets/search.h"

namespace quorvantis::sheets {

const SearchIndex& SearchIndex::compiled() {
    // Built on first use, never at start-up; a function-local static is
    // initialised exactly once.
    static const SearchIndex index(compiledSheets());
    return index;
}

}  // namespace quorvantis::sheets
