// RetroArch .cht (both consoles): "key = value" lines. A quoted value runs to
// the next double quote (there is no escape), so a name's double quotes are
// written as single ones; the first line with a key wins.
#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

Result<ExportedCheats> writeRetroArch(std::span<const Cheat> cheats, genie::Console) {
    std::string text = "cheats = " + std::to_string(cheats.size()) + "\n";
    for (std::size_t i = 0; i < cheats.size(); ++i) {
        const std::string n = "cheat" + std::to_string(i);
        const std::string codes = joinedCodes(cheats[i], "+");
        text += "\n" + n + "_desc = \"" + replaceAll(cheats[i].name, "\"", "'") + "\"\n";
        text += n + "_code = \"" + codes + "\"\n";
        text += n + "_enable = " + (cheats[i].enabled ? "true" : "false") + "\n";
    }
    return ExportedCheats{text, {}};
}

}  // namespace quorvantis::sheets::formats
