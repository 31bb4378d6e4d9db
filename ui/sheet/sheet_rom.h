// A ROM attached to a sheet window: the file the sheet's codes were checked
// against, how that went, and each code's verdict where the view shows it.
//
// The view marks every code with a coloured sign after it: a green tick
// (fits this ROM), a red cross (does not fit) or a grey question mark
// (cannot be checked), the marks of fit_marks.h; the code's tooltip says
// what was found (and, for a six-letter NES code, its eight-letter forms for
// this ROM, which compare with the byte the ROM holds there). A band above
// the text names the file, sums the verdicts up and says how the file was
// recognised.
#pragma once

#include <QString>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "rom/code_check.h"
#include "rom/releases.h"
#include "rom/rom_image.h"
#include "ui/sheet/sheet_codes.h"

class QLabel;

namespace quorvantis {

namespace toolkit {
class RichTextView;
}

namespace ui {

class SheetRom {
public:
    // Checks the codes of `codes` (the sheet of entry `key`) against
    // `image`, which was identified as `identification`.
    SheetRom(const rom::RomImage& image, const rom::Identification& identification, std::string_view key,
             const SheetCodes& codes, Platform platform);

    // The band's lines: "Checked against Mega Man 2 (USA).nes: 41 of 44
    // checkable codes fit; 12 cannot be checked.", then how the file was
    // recognised, then what the marks mean.
    QString summary() const;
    QString recognition() const;
    static QString legend();

    // The verdict of the code at `spot` (of SheetCodes laid over the same
    // sheet), or none.
    const rom::CodeCheck* verdictOf(const SheetCodes::Spot& spot) const;
    // The tooltip's line: "fits this ROM: compare byte $CE in 3 of 16 banks".
    static QString describe(const rom::CodeVerdict& verdict);

    // Puts the marks after the codes of `codes` in `view` (whose document
    // `codes` lies over); document positions after a mark move.
    void markCodes(toolkit::RichTextView& view, const SheetCodes& codes) const;
    // The band that goes above the text.
    QLabel* makeBand() const;

private:
    QString fileName_;
    rom::Identification identification_;
    std::string key_;
    rom::SheetCheck check_;
    std::vector<std::size_t> itemOfEntry_;  // SheetCodes entry -> SheetData item
};

}  // namespace ui
}  // namespace quorvantis
