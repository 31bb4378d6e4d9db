// Sheets for the cheat tests: entries whose codes patch one byte with
// different values, as in the catalogue.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sheets/sheet_model.h"

namespace quorvantis::sheets::testing {

inline CodeEntry entry(std::vector<std::string> codes, std::string description,
                       std::vector<std::vector<std::string>> alternatives = {}) {
    CodeEntry e;
    e.codes = std::move(codes);
    e.alternatives = std::move(alternatives);
    e.description = std::move(description);
    return e;
}

// Ninja Gaiden's "Have A Frontal Assault" (three codes for one byte) and
// Donkey Kong Country's bananas (two of four codes for one byte), with an
// entry whose alternative set clashes.
inline SheetData clashingNesSheet() {
    SheetData sheet;
    sheet.key = "nesClash";
    sheet.items = {
        entry({"SXIOPO"}, "Infinite lives"),
        entry({"EOTSSI", "ESTSSI", "AOTSSI", "SXSOPO"}, "Have A Frontal Assault"),
        entry({"SXSOPO"}, "Jump higher", {{"EOTSSI", "AOTSSI"}}),
    };
    for (int i = 0; i < 3; ++i) std::get<CodeEntry>(sheet.items[static_cast<std::size_t>(i)]).number = 8 + i;
    return sheet;
}

inline SheetData clashingSnesSheet() {
    SheetData sheet;
    sheet.key = "snsClash";
    sheet.items = {entry({"DBC1-3D6D", "DCC1-34AD", "DBC9-340D", "DCC1-3D6D"}, "10 Bananas Needed For An Extra Life"),
                   entry({"DD32-6DAD"}, "Infinite energy")};
    return sheet;
}

}  // namespace quorvantis::sheets::testing
