// libFuzzer target: reads arbitrary bytes as an archive (the first byte picks
// the archive's name, so a compressed single file is reached too) and takes
// every ROM member, checking that each member is named and bounded and that
// every failure names the archive.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "rom/archive.h"
#include "rom/rom_image.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr std::string_view kNames[] = {"games.zip", "games.7z", "game.nes.gz", "game.sfc.xz", "games.tar.bz2"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view name = kNames[data[0] % std::size(kNames)];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    // Smaller bounds than a file's, so that a bomb is met quickly.
    quorvantis::rom::ArchiveLimits limits;
    limits.totalBytes = std::uint64_t{64} << 20;
    limits.members = 4096;
    auto reader = quorvantis::rom::ArchiveReader::openBytes(name, bytes, limits);
    if (!reader) {
        check(reader.error().message.starts_with(name));
        return 0;
    }
    for (int members = 0;; ++members) {
        check(members <= 4096);
        auto next = reader->next();
        if (!next) {
            check(next.error().message.starts_with(name));
            break;
        }
        if (!*next) break;
        const quorvantis::rom::ArchiveMember& m = **next;
        if (!m.rom) {
            check(m.rom.error().message.starts_with(name));
            continue;
        }
        check(m.rom->archiveMember == m.name);
        check(!m.rom->content.empty() && m.rom->content.size() <= quorvantis::rom::kMaxRomBytes);
        check(!quorvantis::rom::describe(*m.rom).empty());
    }
    // Once failed or at its end, the reader stays there.
    auto after = reader->next();
    check(after && !*after);
    return 0;
}
