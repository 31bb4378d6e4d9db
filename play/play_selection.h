// What the Play dialog holds, apart from how it shows it: the cheats of one
// sheet with whether each is ticked, the user's own codes, and the ROM the
// codes are checked against and played on. The dialog shows this and turns
// the user's clicks into calls; the rules live here: the choices of a split
// set ("one of 3") exclude each other, own codes must decode, ticked cheats
// must not patch one byte with different values, and each code's fit comes
// from the ROM's bytes.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "catalogue/catalogue.h"
#include "genie/genie.h"
#include "play/play.h"
#include "play/rom_check.h"
#include "rom/code_check.h"
#include "rom/releases.h"
#include "rom/rom_image.h"
#include "sheets/cheat_list.h"
#include "sheets/sheet_model.h"

namespace quorvantis::play {

class PlaySelection {
public:
    // A cheat of the sheet, whether it is ticked, and what the ROM says of
    // each of its codes.
    struct Row {
        sheets::Cheat cheat;
        bool checked = false;
        std::vector<rom::CodeVerdict> fits;  // one a code while a ROM is read, else empty
    };
    // A row's codes against the ROM taken together.
    struct RowFit {
        rom::Fit fit = rom::Fit::Unchecked;  // DoesNotFit when one code does not; Unchecked when none can be checked
        std::size_t unchecked = 0;  // codes that cannot be checked
        std::vector<std::string> misfits;  // the codes (canonical) that do not fit
    };
    // A code typed by the user, as typed, decoded, and checked against the ROM.
    struct OwnCode {
        std::string text;
        Result<genie::Decoded> decoded;
        std::optional<rom::CodeVerdict> fit;  // while a ROM is read and the code decodes
        // A code that decodes but patches a byte that a ticked row, or an
        // own code before it, patches with another value: what it clashes
        // with ("3 (AESUTYZE)"); empty when it clashes with nothing.
        std::string clashesWith;
        // Whether Play and Export switch it on: it decodes and clashes with nothing.
        bool usable() const { return decoded && clashesWith.empty(); }
    };
    // The cheats to play or export: the sheet's and the own codes', the
    // chosen ones enabled.
    struct Chosen {
        std::vector<sheets::Cheat> cheats;
        std::size_t enabled = 0;
    };

    // The cheats of the entry `key`; an unknown key has none.
    explicit PlaySelection(std::string key);

    const std::string& key() const { return key_; }
    Platform platform() const { return platform_; }
    const std::string& title() const { return title_; }  // the entry's window title
    const sheets::SheetData& sheet() const { return sheet_; }
    // Whether the sheet's codes can be used: a code that does not decode
    // leaves the list empty and says so.
    const Status& codesUsable() const { return usable_; }

    const std::vector<Row>& rows() const { return rows_; }
    // The row of the entry whose entry line is the sheet's paragraph
    // `paragraph` (its first cheat), ticked unless it is one of a set's
    // choices or an alternative; none when no entry has that paragraph.
    std::optional<std::size_t> chooseEntry(int paragraph);
    // Ticks or unticks a row. Ticking one of a split set's choices unticks
    // its siblings. The rows whose state changed, the row itself first.
    std::vector<std::size_t> setChecked(std::size_t row, bool checked);
    // The ids of the ticked rows, in list order ("3", "10.2", "12b").
    std::vector<std::string> checkedIds() const;

    // The codes typed in the own codes field: separated by blanks, commas,
    // semicolons or plus signs.
    void setOwnCodes(std::string_view typed);
    const std::vector<OwnCode>& ownCodes() const { return own_; }
    bool ownCodesValid() const;

    // Reads the ROM at `path`, checks it against the sheet (play::checkRom)
    // and every code against it; an empty path lets the ROM go. With a
    // member, the ROM is that member of the archive at `path`, and Play,
    // Export and the patches take it. A ROM that cannot be read, one of the
    // other console or a file that is no ROM is refused and the error says
    // why (one sentence).
    Status readRom(const std::filesystem::path& path, std::string member = {});
    // What the ROM is to this sheet (this game, another game, no known
    // game); none without a ROM.
    const RomCheck* romCheck() const { return image_ ? &check_ : nullptr; }
    const std::filesystem::path& romPath() const { return romPath_; }
    // The member of the archive romPath() that is the ROM; empty for a ROM
    // file, or an archive's only ROM.
    const std::string& romMember() const { return romMember_; }
    bool hasRom() const { return image_.has_value(); }
    const rom::RomImage* rom() const { return image_ ? &*image_ : nullptr; }
    // What the ROM is and how many codes fit it: "Mega Man 2 (USA), the
    // release the codes were made for (by checksum). 41 of 44 checkable
    // codes fit; 3 cannot be checked.", "This is Ninja Gaiden (USA), not
    // Mega Man 2: its codes will not work. ..."; empty without a ROM.
    std::string romSummary() const;
    RowFit rowFit(std::size_t row) const;

    // How many codes Play would switch on: the ticked rows and the own codes
    // that are usable (decode and clash with no ticked row).
    std::size_t switchedOn() const;
    // The sheet's cheats and the own codes, the chosen ones enabled; or why
    // they cannot be played or exported (an own code that does not decode,
    // enabled cheats that clash).
    Result<Chosen> chosen() const;
    // What Play starts: the ROM and the chosen cheats; or why it cannot
    // ("Choose the game's ROM file first.", the ROM's fault, a refusal).
    Result<PlayRequest> playRequest() const;

private:
    void checkOwnCodes();

    std::string key_;
    Platform platform_ = Platform::NES;
    std::string title_;
    sheets::SheetData sheet_;
    Status usable_;
    std::vector<Row> rows_;
    std::vector<OwnCode> own_;
    std::filesystem::path romPath_;
    std::string romMember_;
    std::optional<rom::RomImage> image_;
    RomCheck check_;  // its image moved to image_
    Status romRead_;  // why the ROM at romPath_ is none
};

}  // namespace quorvantis::play
