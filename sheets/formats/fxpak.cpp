// FXPAK Pro / sd2snes cheat file (SNES), /sd2snes/cheats/<ROM file name with
// its last extension replaced by .yml>, as the cart's firmware reads it
// (mrehkopf/sd2snes, src/cheat.c: cheat_yaml_load, cheat_program; src/yaml.c:
// its YAML reader; src/yaml.h, src/cheat.h: the sizes):
//   ---
//   - Name: "Infinite energy"
//     Enabled: false
//     Code:
//     - "DD32-6DAD"
// A "---" line opens the document; each cheat starts with "- " in column 0
// and has all three keys (a missing one makes the reader search on into the
// next cheat). A value runs to the end of its line and a quoted one to the
// next double quote, so a name's double quotes become single ones. The
// codes are a list under "Code:", indented as far as the key, with nothing
// after "Code:" (a blank there reads as code 00000000). A line is read into
// 256 bytes, so a name is cut to what fits that line; the firmware keeps 40
// codes a cheat. Switched on, only the first 6 ROM patches of all the cheats
// that are on are applied (work RAM codes go through the in-game hook
// instead, which the cart's menu switches): a cheat that would go past them
// is written switched off, and the notes say which.
#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

namespace {

constexpr std::size_t kRomPatches = 6;
constexpr std::size_t kCodesPerCheat = 40;
// "- Name: \"" and "\"\n" around the name within a line of 255 bytes.
constexpr std::size_t kNameBytes = 255 - 9 - 2;

// As the firmware tells a work RAM patch (cheat_is_wram_cheat): banks $7E and
// $7F, and the low 8 KiB of the banks that mirror it.
bool isWorkRam(std::uint32_t address) {
    const std::uint32_t bank = address >> 16;
    return (bank & 0xFE) == 0x7E || (!(bank & 0x40) && (address & 0xFFFF) < 0x2000);
}

}  // namespace

Result<ExportedCheats> writeFxpak(std::span<const Cheat> cheats, genie::Console) {
    ExportedCheats file;
    file.bytes = "---\n";
    std::vector<std::string> tooMany, switchedOff, workRam;
    std::size_t romPatches = 0;
    for (const Cheat& cheat : cheats) {
        std::span<const genie::Decoded> codes(cheat.codes);
        if (codes.size() > kCodesPerCheat) {
            tooMany.push_back(cheatAndCodes(cheat, codes.subspan(kCodesPerCheat)));
            codes = codes.first(kCodesPerCheat);
        }
        bool enabled = cheat.enabled;
        if (enabled) {
            std::size_t patches = 0;
            for (const genie::Decoded& code : codes) patches += isWorkRam(code.patch.address) ? 0 : 1;
            if (romPatches + patches > kRomPatches) {
                enabled = false;
                switchedOff.push_back(cheatAndCodes(cheat, codes));
            } else {
                romPatches += patches;
                if (patches < codes.size()) workRam.push_back(cheat.id);
            }
        }
        file.bytes += "- Name: \"" + cutUtf8(replaceAll(cheat.name, "\"", "'"), kNameBytes) + "\"\n";
        file.bytes += std::string("  Enabled: ") + (enabled ? "true" : "false") + "\n";
        file.bytes += "  Code:\n";
        for (const genie::Decoded& code : codes) file.bytes += "  - \"" + code.canonical + "\"\n";
    }
    if (!tooMany.empty())
        file.notes.push_back("the FXPAK Pro reads 40 codes a cheat; left out: " + listed(tooMany));
    if (!switchedOff.empty())
        file.notes.push_back("the FXPAK Pro applies only the first 6 ROM patches of the cheats switched on; "
                             "written switched off: " +
                             listed(switchedOff));
    if (!workRam.empty())
        file.notes.push_back("codes of " + listed(workRam) +
                             " patch work RAM, which the FXPAK Pro does only with its in-game hook switched on");
    return file;
}

}  // namespace quorvantis::sheets::formats
