// Super EverDrive cheat list (SNES). The cart's firmware and any account of
// its cheat format are not public; this follows the one public exporter for
// it: a line a code, "XXXX-XXXX name", the codes of a cheat of several as
// lines "name (1 of 3)", "name (2 of 3)", .... The list keeps no
// on/off state: the notes name the cheats to switch on in the cart's menu.
#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

Result<ExportedCheats> writeEverDriveSnes(std::span<const Cheat> cheats, genie::Console) {
    ExportedCheats file;
    std::vector<std::string> on;
    for (const Cheat& cheat : cheats) {
        const std::size_t parts = cheat.codes.size();
        for (std::size_t p = 0; p < parts; ++p) {
            file.bytes += cheat.codes[p].canonical + " " + cheat.name;
            if (parts > 1) file.bytes += " (" + std::to_string(p + 1) + " of " + std::to_string(parts) + ")";
            file.bytes += "\n";
        }
        if (cheat.enabled) on.push_back(cheat.id);
    }
    if (!on.empty())
        file.notes.push_back("Super EverDrive cheat lists keep no on/off state: switch on " + listed(on) +
                             " in the cart's menu");
    return file;
}

}  // namespace quorvantis::sheets::formats
