// The cheats of a sheet: what an emulator's cheat file lists and the Play
// dialog shows, one row each. Codes are decoded into canonical form,
// alternative code sets become cheats of their own whose names say so, and
// the codes of an entry that patch one byte with different values are split
// into one cheat per value, so that no cheat only half works. Cheats are
// disabled unless chosen; the files are written by cheat_formats.h.
//
// Cheat ids. Every cheat of a sheet has an id that a user can type
// (`export --enable`, `play --codes`):
//   "12"     the codes of entry 12 (the number the sheet shows);
//   "12b"    its first alternative code set (another version of the game),
//            "12c" the second, and so on ("12a" is the same as "12");
//   "12.2"   when the set's codes patch one byte with different values: the
//            second of its choices, "12.1" to "12.N" ("12b.2" for a split
//            alternative). A split set has no cheat "12" of its own.
// Entries of data that was not read from a sheet are numbered 1, 2, ... in
// sheet order.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "genie/genie.h"
#include "sheets/sheet_model.h"

namespace quorvantis::sheets {

// One cheat of a cheat file: one row of the Play dialog.
struct Cheat {
    std::string id;  // "12", "12b", "12.2", "12b.2" (above); "own1", "own2", ... for the user's own
    int number = 0;  // the entry's number; 0 for the user's own codes
    int alternative = 0;  // 0 the entry's own codes, k its k-th alternative set
    int choice = 0;  // 1..choices for a split set, 0 otherwise
    int choices = 0;  // how many cheats the set was split into, 0 when not split
    std::string description;  // the entry's description on one line (heading not included)
    // The name in a cheat file: the group heading, the description and what
    // sets the cheat apart: "Stage 2: Jump higher (alternative 1)",
    // "Have A Frontal Assault (one of 3: EOTSSI)".
    std::string name;
    std::vector<genie::Decoded> codes;  // in sheet order; written in canonical form
    bool enabled = false;

    bool operator==(const Cheat&) const = default;
};

// The cheats of a sheet in sheet order, all disabled. Fails, listing nothing,
// on a code that does not decode ("entry 2: YEUZUGA: 6 or 8 letters expected,
// got 7") or an entry with too many ways to choose among its codes.
Result<std::vector<Cheat>> cheatsOf(const SheetData& sheet, Platform platform);

// The user's own codes as cheats (one each, id "own1", "own2", ... counting
// from firstNumber, named "Own code: CODE"). Fails, naming every code that does
// not decode: "XYZ: 6 or 8 letters expected, got 3; ...".
Result<std::vector<Cheat>> ownCheats(std::span<const std::string> codes, Platform platform, int firstNumber = 1);

// The cheat with this id ("12a" finds "12"; letters in any case), or nullptr.
const Cheat* findCheat(std::span<const Cheat> cheats, std::string_view id);

// Switches on the cheats with these ids, the others off. Refused, with nothing
// changed: an unknown id ("no cheat 40 on this sheet"), the id of a split set
// ("entry 10 has codes that exclude each other: choose one of 10.1, 10.2,
// 10.3"), chosen cheats that clash (as checkClashes says).
Status enableCheats(std::vector<Cheat>& cheats, std::span<const std::string> ids);

// "10,12b,3.2" as ids; fails on an empty part. Ids are not checked here.
Result<std::vector<std::string>> parseCheatIds(std::string_view list);

// Fails when enabled cheats patch one byte with different values, so that only
// one of them could take effect, naming the first such pair: "10.1 (EOTSSI)
// and 10.2 (ESTSSI) patch $DDED with different values: choose one".
Status checkClashes(std::span<const Cheat> cheats);

}  // namespace quorvantis::sheets
