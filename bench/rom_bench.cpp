// A ROM the user opens: a synthetic 4 MiB HiROM image read (from memory and
// from a file), identified against the compiled-in records and checked
// against the largest sheet, snsFinalFantasy3 (644 entries); and a whole
// sheet's codes checked against an image already read. The records and the
// sheets are read once before timing, as the program keeps them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "rom/code_check.h"
#include "rom/releases.h"
#include "rom/rom_image.h"
#include "rom_images.h"
#include "sheets/sheet_model.h"

namespace {

using namespace quorvantis;

constexpr std::string_view kLargestSnes = "snsFinalFantasy3";
constexpr std::string_view kLargestNes = "nesDragonWarrior4";

// Built on the first call and kept in a static, so every benchmark shares one image and its
// construction stays outside all timing; the loop's byte values wrap to 8 bits, e.g. i=14 gives
// 434, stored as 178.
const rom_test::Bytes& snesBytes() {
    static const rom_test::Bytes bytes = [] {
        rom_test::Bytes b = rom_test::snesImage(0x400000, rom_test::Mapping::HiROM, "QUORVANTIS BENCH");
        // Varied bytes outside the internal header.
        for (std::size_t i = 0; i < b.size(); i += 7)
            if (i < 0xFFC0 || i >= 0x10000) b[i] = static_cast<std::uint8_t>(i * 31);
        return b;
    }();
    return bytes;
}

// A key with no compiled sheet aborts the whole benchmark run, so kLargestSnes and kLargestNes
// must both name compiled sheets.
const sheets::Sheet& sheet(std::string_view key) {
    const sheets::Sheet* s = sheets::compiledSheet(key);
    if (!s) std::abort();
    return *s;
}

// Each file benchmark calls this before its loop; DoNotOptimize keeps the otherwise unused calls
// from being dropped.
void warmUp() {
    benchmark::DoNotOptimize(rom::compiledReleases().size());
    benchmark::DoNotOptimize(sheet(kLargestSnes).data.items.size());
}

// Expects a successful read, because *read and read-> assert ok(). The identification's match
// count is consumed only to keep that call alive; the value returned is the check against the
// largest SNES sheet.
rom::SheetCheck identifyAndCheck(const Result<rom::RomImage>& read) {
    const rom::Identification id = rom::identify(*read, read->fileName);
    benchmark::DoNotOptimize(id.matches.size());
    const sheets::Sheet& s = sheet(kLargestSnes);
    return rom::checkSheet(*read, s.data, s.entry->platform);
}

void BM_IdentifyAndCheck4MiBSnesFromMemory(benchmark::State& state) {
    warmUp();
    const auto& bytes = snesBytes();
    for (auto _ : state) {
        // Reading from memory times parsing, identification and the check without any disk access;
        // the file variant below adds the cost of readRom.
        const Result<rom::RomImage> read = rom::readRomBytes("Quorvantis Bench (USA).sfc", std::span<const std::uint8_t>(bytes));
        benchmark::DoNotOptimize(identifyAndCheck(read).fits);
    }
}
BENCHMARK(BM_IdentifyAndCheck4MiBSnesFromMemory)->Unit(benchmark::kMillisecond);

void BM_IdentifyAndCheck4MiBSnesFromFile(benchmark::State& state) {
    warmUp();
    // The process id in the name keeps two concurrent runs from writing the same temporary file.
    const auto path = std::filesystem::temp_directory_path() / ("quorvantis-bench-" + std::to_string(::getpid()) + ".sfc");
    {
        const auto& bytes = snesBytes();
        // The temporary ofstream is destroyed, and so closed, at the end of this statement, before
        // the timed loop opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    for (auto _ : state) {
        const Result<rom::RomImage> read = rom::readRom(path);
        if (!read) state.SkipWithError(read.error().message.c_str());
        benchmark::DoNotOptimize(identifyAndCheck(read).fits);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_IdentifyAndCheck4MiBSnesFromFile)->Unit(benchmark::kMillisecond);

// Only checkSheet is timed: the image is read once before the loop, a SNES sheet getting the
// synthetic 4 MiB HiROM bytes and any other platform rom_test::inesImage(16, 16, 4).
void BM_CheckWholeSheet(benchmark::State& state, std::string_view key) {
    const sheets::Sheet& s = sheet(key);
    const Result<rom::RomImage> read = s.entry->platform == Platform::SNES
                                  ? rom::readRomBytes("a.sfc", std::span<const std::uint8_t>(snesBytes()))
                                  : rom::readRomBytes("a.nes", std::span<const std::uint8_t>(rom_test::inesImage(16, 16, 4)));
    for (auto _ : state) benchmark::DoNotOptimize(rom::checkSheet(*read, s.data, s.entry->platform).fits);
}
// BENCHMARK_CAPTURE passes the key as the extra argument and names each run after its sheet.
BENCHMARK_CAPTURE(BM_CheckWholeSheet, snsFinalFantasy3, kLargestSnes)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CheckWholeSheet, nesDragonWarrior4, kLargestNes)->Unit(benchmark::kMicrosecond);

}  // namespace
