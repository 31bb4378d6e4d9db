// EverDrive N8 PRO cheat list (NES), EDN8/gamedata/<ROM file name>/cheats.txt,
// as the cart's menu reads it (krikzz/EDN8-PRO, N8-OS/gg.c as of OS 2.13 and
// 2.14: ggParse, ggGetCode, ggTextSave; N8-OS/cfg.h, bios.h: the sizes). The
// menu reads the first 512 bytes into 8 slots: it takes every run of 6 or 8
// upper-case Game Genie letters and '-' as a code, so the file holds no
// names (a name in capitals would become a code). Its own line, written here
// for every code, is the code padded to 8 with '-', a blank and the flag '1'
// (on) or '0' (off): the flag is read 9 bytes after the code's start, so a
// six-letter code needs the padding. The menu ends its lines in CR LF but
// reads no line ends; they are LF here, as text on a terminal. A cheat of several codes
// takes a slot for each. The switched-on cheats get the slots first, then
// the others as long as a whole cheat fits; the cheats left out are named in
// the notes.
#include "sheets/formats/cheat_writer.h"

namespace quorvantis::sheets::formats {

namespace {

constexpr std::size_t kSlots = 8;

}  // namespace

Result<ExportedCheats> writeEverDriveN8(std::span<const Cheat> cheats, genie::Console) {
    std::vector<bool> kept(cheats.size(), false);
    std::size_t used = 0;
    std::vector<std::string> leftOutOn, leftOut;
    for (const bool on : {true, false}) {
        for (std::size_t i = 0; i < cheats.size(); ++i) {
            if (cheats[i].enabled != on) continue;
            if (used + cheats[i].codes.size() <= kSlots) {
                kept[i] = true;
                used += cheats[i].codes.size();
            } else {
                (on ? leftOutOn : leftOut).push_back(cheatAndCodes(cheats[i], cheats[i].codes));
            }
        }
    }
    ExportedCheats file;
    for (std::size_t i = 0; i < cheats.size(); ++i) {
        if (!kept[i]) continue;
        for (const genie::Decoded& code : cheats[i].codes) {
            std::string slot = code.canonical;
            slot.resize(8, '-');
            file.bytes += slot + " " + (cheats[i].enabled ? "1" : "0") + "\n";
        }
    }
    if (!leftOutOn.empty())
        file.notes.push_back("the EverDrive N8 PRO holds 8 codes; left out although switched on: " +
                             listed(leftOutOn));
    if (!leftOut.empty()) file.notes.push_back("the EverDrive N8 PRO holds 8 codes; left out: " + listed(leftOut));
    return file;
}

}  // namespace quorvantis::sheets::formats
