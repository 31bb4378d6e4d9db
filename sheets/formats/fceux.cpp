// FCEUX .cht (NES): one line a patch: "S" (a read substitution: a ROM patch),
// "C" when a compare byte follows, ":" for a disabled cheat, then
// aaaa:vv[:cc]: and the name. A cheat of several codes is one line for each,
// its name numbering them. The loader copies the name with its line end into
// a buffer of 128 bytes, so a name is cut to 125 bytes.
#include <cstdio>

#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

namespace {

constexpr std::size_t kNameBytes = 125;

std::string hexLower(unsigned value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*x", digits, value);
    return buffer;
}

}  // namespace

Result<ExportedCheats> writeFceux(std::span<const Cheat> cheats, genie::Console) {
    std::string text;
    for (const Cheat& cheat : cheats) {
        const std::size_t parts = cheat.codes.size();
        for (std::size_t p = 0; p < parts; ++p) {
            const genie::Patch& patch = cheat.codes[p].patch;
            const std::string suffix =
                parts > 1 ? " (code " + std::to_string(p + 1) + " of " + std::to_string(parts) + ")" : "";
            const std::string name = cutUtf8(cheat.name, kNameBytes - suffix.size()) + suffix;
            text += patch.compare ? "SC" : "S";
            if (!cheat.enabled) text += ':';
            text += hexLower(patch.address, 4) + ":" + hexLower(patch.value, 2) + ":";
            if (patch.compare) text += hexLower(*patch.compare, 2) + ":";
            text += name + "\n";
        }
    }
    return ExportedCheats{text, {}};
}

}  // namespace quorvantis::sheets::formats
