// The compiled-in sheets and their search index, made from the tables the
// build wrote (compiled_tables.h). compiledSheets() and SearchIndex::compiled()
// keep one of each for the life of the program; these make them anew, for
// the tests that hold them against the sheets read from their RTF, and for
// measuring what a first use costs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/search.h"
#include "sheets/sheet_model.h"

namespace quorvantis::sheets {

// Every compiled-in sheet, in the order of Catalogue::entries().
std::vector<Sheet> sheetsFromTables();

// The parts of the search index over sheetsFromTables().
SearchIndex::Parts indexPartsFromTables();

// The search index over the compiled-in sheets without their models, made on
// first use and kept: it answers places(), and what a place shows is read
// straight from the tables. For a short command, which would otherwise spend
// most of its time making the models of 780 sheets.
const SearchIndex& compiledIndexWithoutSheets();

// What a place shows, from the tables: the title of a compiled-in sheet (its
// place in Catalogue::entries()), and an entry of it (its place among the
// sheet's items): its number, its codes as codesText() gives them and its
// description.
std::string_view compiledTitle(std::uint32_t sheet);
struct CompiledEntryText {
    int number = 0;
    std::string codes;
    std::string_view description;
};
CompiledEntryText compiledEntryText(std::uint32_t sheet, std::uint32_t item);

}  // namespace quorvantis::sheets
