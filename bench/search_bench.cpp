// The search over every compiled-in sheet: building the index at run time
// (from the sheets already read, and with the reading of all 780 sheets), what
// the first search of a run pays now that the build does both, and queries of one to three words, among them a
// one-letter query that matches most of the catalogue.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "sheets/compiled_sheets.h"
#include "sheets/search.h"

namespace {

using namespace quorvantis;
using namespace quorvantis::sheets;

void BM_BuildIndex(benchmark::State& state) {
    const auto sheets = compiledSheets();
    for (auto _ : state) {
        SearchIndex index(sheets);
        benchmark::DoNotOptimize(index.entryCount());
    }
    const SearchIndex index(sheets);
    state.counters["sheets"] = double(index.sheetCount());
    state.counters["entries"] = double(index.entryCount());
}
BENCHMARK(BM_BuildIndex)->Unit(benchmark::kMillisecond);

// What the first search of a run costs when nothing was read before: every
// sheet read into the model, then the index built.
void BM_ReadSheetsAndBuildIndex(benchmark::State& state) {
    const auto entries = Catalogue::instance().entries();
    for (auto _ : state) {
        std::vector<Sheet> sheets;
        sheets.reserve(entries.size());
        for (const CatalogueEntry& entry : entries)
            sheets.push_back(Sheet{&entry, readSheet(entry.document, entry.platform, entry.key).data});
        SearchIndex index(sheets);
        benchmark::DoNotOptimize(index.entryCount());
    }
}
BENCHMARK(BM_ReadSheetsAndBuildIndex)->Unit(benchmark::kMillisecond);

// What the first search of a run costs now that the build read the sheets
// and worked out the index: the Find window's models and index made from the
// compiled-in tables, and the find command's index alone (it makes no model).
void BM_CompiledSheetsAndIndex(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<Sheet> sheets = sheetsFromTables();
        const SearchIndex index(sheets, indexPartsFromTables());
        benchmark::DoNotOptimize(index.entryCount());
    }
}
BENCHMARK(BM_CompiledSheetsAndIndex)->Unit(benchmark::kMillisecond);

void BM_CompiledIndexAlone(benchmark::State& state) {
    std::vector<Platform> platforms;
    for (const CatalogueEntry& entry : Catalogue::instance().entries()) platforms.push_back(entry.platform);
    for (auto _ : state) {
        const SearchIndex index(platforms, indexPartsFromTables());
        benchmark::DoNotOptimize(index.entryCount());
    }
}
BENCHMARK(BM_CompiledIndexAlone)->Unit(benchmark::kMillisecond);

void BM_Query(benchmark::State& state, const char* query) {
    const SearchIndex& index = SearchIndex::compiled();
    const Query parsed = parseQuery(query);
    std::size_t results = 0;
    for (auto _ : state) {
        const SearchResults found = index.search(parsed);
        results = found.results.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["results"] = double(results);
}
BENCHMARK_CAPTURE(BM_Query, one_letter, "e")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, one_word, "infinite")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, title_word, "zelda")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, two_words, "infinite lives")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, three_words, "mario infinite lives")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, three_one_letter_words, "a e i")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, code_without_hyphen, "2d800de1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Query, no_match, "xyzzyq")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
