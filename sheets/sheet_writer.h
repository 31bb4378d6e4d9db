// Writes a code sheet in the canonical RTF form: Verdana, a centred bold
// underlined title, "Game Info:" with the info line, "Game Genie Codes:" and
// the numbered entries, every line ended by CR LF.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheets/sheet_model.h"

namespace quorvantis::sheets {

struct WrittenSheet {
    std::string rtf;
    // Characters that code page 1252 cannot hold (written as '?') and other
    // texts that could not be written as given; empty when all went in.
    std::vector<std::string> warnings;
};

WrittenSheet writeSheet(const SheetData& sheet, Platform platform);

// "Year: 1985 | Players: 1 - 2 | Cart Size: 40KB" (NES),
// "Publisher: Enix | Year: 1993 | Players: 1 | Cart Size: 12MB" (SNES),
// "[Unknown]" when nothing is known.
std::string infoLine(const std::optional<GameInfo>& info, Platform platform);

// The two compilation sheets number the entries of each group from 1.
bool restartsNumberingPerGroup(std::string_view key);

// UTF-8 text as RTF text in code page 1252: \\, \{ and \} escaped, characters
// above 127 as \'hh, a tab as \tab. Each character that cannot be written
// becomes '?' and is named in warnings (prefixed by where).
std::string rtfText(std::string_view utf8, std::string_view where, std::vector<std::string>& warnings);

}  // namespace quorvantis::sheets
