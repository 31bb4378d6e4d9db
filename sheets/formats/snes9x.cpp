// Snes9x .cht (SNES): BML nodes "cheat" with "name:", "code:" (codes joined
// by "+") and a child "enable" when enabled. "//" starts a comment anywhere on
// a line, so a name keeps single slashes only; blanks around a value are
// trimmed.
#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

Result<ExportedCheats> writeSnes9x(std::span<const Cheat> cheats, genie::Console) {
    std::string text;
    for (const Cheat& cheat : cheats) {
        std::string name = cheat.name;
        while (name.find("//") != std::string::npos) name = replaceAll(name, "//", "/");
        const std::string codes = joinedCodes(cheat, "+");
        text += "cheat\n  name: " + name + "\n  code: " + codes + "\n";
        if (cheat.enabled) text += "  enable\n";
        text += "\n";
    }
    return ExportedCheats{text, {}};
}

}  // namespace quorvantis::sheets::formats
