// libFuzzer target: reads arbitrary bytes as a ROM file (the first byte picks
// the file name's extension, so every reader path is reached), then
// identifies it and checks codes derived from the input against it, checking
// what every image and verdict must satisfy.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "rom/code_check.h"
#include "rom/releases.h"
#include "rom/rom_image.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

constexpr std::string_view kNames[] = {"game.nes", "game.sfc", "game.smc", "game.bin", "game.unh", "game.fig", "game", "game.NES"};

void checkVerdict(const quorvantis::rom::RomImage& image, const quorvantis::rom::CodeVerdict& v) {
    using quorvantis::rom::Fit;
    check(!v.detail.empty());
    check(v.banks >= 0 && v.banks <= v.bankCount);
    if (v.fit == Fit::Fits && image.console == quorvantis::genie::Console::SNES) check(v.replaced.has_value());
    if (v.offset) {
        check(*v.offset < image.content.size());
        if (v.replaced) check(image.content[*v.offset] == *v.replaced);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view name = kNames[data[0] % std::size(kNames)];
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const auto read = quorvantis::rom::readRomBytes(name, bytes);
    if (!read) {
        check(read.error().message.starts_with(name));
        return 0;
    }
    const auto& image = *read;
    check(!image.content.empty() && image.content.size() <= bytes.size());
    check(!quorvantis::rom::describe(image).empty());
    if (image.console == quorvantis::genie::Console::NES) {
        check(image.nes.prgSize > 0 && image.nes.prgSize + image.nes.chrSize == image.content.size());
        check(image.prg().size() == image.nes.prgSize);
    } else {
        check(image.content.size() + (image.snes.copierHeader ? 512 : 0) == bytes.size());
    }
    const auto id = quorvantis::rom::identify(image, name);
    check(id.console == image.console);
    check(id.identified() == (id.kind != quorvantis::rom::MatchKind::None));

    // Patches from the input's first bytes: addresses across the whole bus.
    for (std::size_t i = 0; i + 4 <= std::min<std::size_t>(bytes.size(), 64); i += 4) {
        quorvantis::genie::Patch patch;
        patch.console = image.console;
        if (image.console == quorvantis::genie::Console::NES) {
            patch.address = 0x8000 | (bytes[i] << 8 | bytes[i + 1]);
            if (bytes[i + 2] & 1) patch.compare = bytes[i + 3];
        } else {
            patch.address = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        }
        patch.value = bytes[i + 3];
        checkVerdict(image, quorvantis::rom::checkPatch(image, patch));
    }
    return 0;
}
