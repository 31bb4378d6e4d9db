// The compiled-in sheets and their search index come from tables the build
// writes: they must be exactly what reading the sheets' RTF and indexing
// them at run time gives, and the index without the models must find what
// the index with them finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "sheets/compiled_sheets.h"
#include "sheets/search.h"
#include "sheets/sheet_model.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::sheets;

// Every sheet read from its RTF, as the program once did at run time.
const std::vector<Sheet>& sheetsReadNow() {
    // Built once, on first call, so every test in this file reuses the same RTF reads instead of
    // parsing each sheet again.
    static const std::vector<Sheet> sheets = [] {
        std::vector<Sheet> all;
        // Sheets are kept in catalogue order; the tests below compare compiled and read sheets by
        // position, so that order has to match the compiled tables.
        for (const CatalogueEntry& entry : Catalogue::instance().entries())
            all.push_back(Sheet{&entry, readSheet(entry.document, entry.platform, entry.key).data});
        return all;
    }();
    return sheets;
}

TEST(CompiledSheets, TheModelIsWhatReadingTheRtfGives) {
    const std::span<const Sheet> compiled = compiledSheets();
    const std::vector<Sheet>& read = sheetsReadNow();
    // The sheet count is fixed here, so adding or removing a catalogue sheet means changing this
    // number too.
    ASSERT_EQ(compiled.size(), 780u);
    ASSERT_EQ(compiled.size(), read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Entries are compared by pointer: each compiled sheet must point at the very same
        // catalogue entry, not a copy of it.
        EXPECT_EQ(compiled[i].entry, read[i].entry) << read[i].entry->key;
        EXPECT_TRUE(compiled[i].data == read[i].data) << read[i].entry->key;
    }
}

TEST(CompiledSheets, TheIndexIsWhatIndexingTheSheetsGives) {
    // Indexing the freshly read sheets is the reference; the parts built from the tables and the
    // compiled index must both equal it.
    const SearchIndex now(sheetsReadNow());
    const SearchIndex::Parts parts = now.parts();
    EXPECT_TRUE(indexPartsFromTables() == parts);
    EXPECT_TRUE(SearchIndex::compiled().parts() == parts);
    EXPECT_EQ(SearchIndex::compiled().entryCount(), now.entryCount());
    // A lower bound, so that two indexes which both came out empty cannot pass the comparison.
    EXPECT_GT(now.entryCount(), 15000u);
}

TEST(CompiledSheets, TheIndexWithoutTheModelsFindsTheSame) {
    const SearchIndex& withSheets = SearchIndex::compiled();
    const SearchIndex& alone = compiledIndexWithoutSheets();
    const auto sheets = compiledSheets();
    // The queries cover a single letter, a code, a hyphenated term and one that matches nothing.
    for (const char* query : {"infinite lives", "zelda", "e", "mega man", "2d800de1", "-or-", "xyzzyq"}) {
        for (const auto console : {std::optional<Platform>(), std::optional(Platform::NES), std::optional(Platform::SNES)}) {
            SCOPED_TRACE(std::string(query) + (console ? std::string(" ") + std::string(platformName(*console)) : ""));
            const SearchResults results = withSheets.search(query, console);
            // places() returns sheet and item indices instead of pointers; the loop maps each one
            // back and checks it lands on the same sheet and entry.
            const SearchPlaces places = alone.places(parseQuery(query), console);
            EXPECT_EQ(places.games, results.games);
            EXPECT_EQ(places.codes, results.codes);
            ASSERT_EQ(places.results.size(), results.results.size());
            for (std::size_t i = 0; i < places.results.size(); ++i) {
                const ResultPlace& place = places.results[i];
                const SearchResult& result = results.results[i];
                ASSERT_EQ(place.kind, result.kind);
                ASSERT_EQ(&sheets[place.sheet], result.sheet);
                EXPECT_EQ(compiledTitle(place.sheet), result.sheet->data.title);
                // A title result has no item, so there is no entry text to compare.
                if (place.kind == ResultKind::Title) continue;
                EXPECT_EQ(&std::get<CodeEntry>(result.sheet->data.items[place.item]), result.entry);
                const CompiledEntryText text = compiledEntryText(place.sheet, place.item);
                EXPECT_EQ(text.number, result.entry->number);
                EXPECT_EQ(text.codes, codesText(*result.entry, result.sheet->entry->platform));
                EXPECT_EQ(text.description, result.entry->description);
            }
        }
    }
    // The index without sheets answers only through places().
    EXPECT_TRUE(alone.search("zelda").results.empty());  // no models to point to
}

}  // namespace
