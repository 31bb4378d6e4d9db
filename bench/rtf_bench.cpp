// RTF reader throughput over every compiled-in sheet.
#include <benchmark/benchmark.h>

#include "catalogue/catalogue.h"
#include "rtf/reader.h"

namespace {

// The byte total is summed once before the loop; SetBytesProcessed multiplies it by the iteration
// count, so the report shows parse throughput over all documents.
void BM_ParseAllSheets(benchmark::State& state) {
    const auto entries = quorvantis::Catalogue::instance().entries();
    std::size_t bytes = 0;
    for (const auto& e : entries) bytes += e.document.size();
    for (auto _ : state) {
        for (const auto& e : entries) benchmark::DoNotOptimize(quorvantis::rtf::parse(e.document));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["sheets"] = static_cast<double>(entries.size());
}
// MinTime(2.0) keeps the run iterating for at least two seconds.
BENCHMARK(BM_ParseAllSheets)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ParseLargestSheet(benchmark::State& state) {
    // The result of entryByKey is dereferenced without a check, so this key must exist in the
    // catalogue.
    const auto* entry = quorvantis::Catalogue::instance().entryByKey("snsFinalFantasy3");
    for (auto _ : state) benchmark::DoNotOptimize(quorvantis::rtf::parse(entry->document));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * entry->document.size()));
}
BENCHMARK(BM_ParseLargestSheet)->Unit(benchmark::kMicrosecond);

}  // namespace
