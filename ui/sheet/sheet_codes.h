// The codes of a sheet as its view shows them: where each code stands in the
// view's document, what it does, and which entry a place in the document
// belongs to. Entries are found through the paragraph of their entry line:
// the view's document has one block per paragraph of the sheet, so the
// entry line is the block with that number and its description the next.
#pragma once

#include <QString>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "sheets/sheet_model.h"

class QTextDocument;

namespace quorvantis::ui {

class SheetCodes {
public:
    // A code where the document shows it.
    struct Spot {
        std::size_t entry = 0;  // index into entries()
        std::size_t set = 0;  // 0: the entry's codes; n: its alternative set n
        std::size_t code = 0;  // index into that set
        int start = 0;  // document position of its first letter
        int length = 0;
    };

    // The entries of `sheet` laid over `document`, the document that shows it.
    SheetCodes(sheets::SheetData sheet, Platform platform, const QTextDocument& document);
    SheetCodes(const SheetCodes&) = delete;  // entries() point into sheet()
    SheetCodes& operator=(const SheetCodes&) = delete;

    const sheets::SheetData& sheet() const { return sheet_; }
    const std::vector<const sheets::CodeEntry*>& entries() const { return entries_; }

    // The entry whose entry line or description is the document's block
    // `block`, or none.
    std::optional<std::size_t> entryAtBlock(int block) const;
    // The code at the document position, or none.
    std::optional<Spot> codeAt(int position) const;
    // Every code where the document shows it, in document order.
    const std::vector<Spot>& spots() const { return spots_; }

    // What the code does, and which codes of its set patch the same byte:
    // "PASIOALE: $D851 = $09 if $03".
    QString describe(const Spot& spot) const;

    // The set's codes joined by " + ".
    QString setText(std::size_t entry, std::size_t set) const;
    // One line an entry: its codes as the entry line shows them, a tab, its
    // description.
    QString allCodesText() const;

private:
    const sheets::CodeSet& set(std::size_t entry, std::size_t set) const;

    sheets::SheetData sheet_;
    Platform platform_ = Platform::NES;
    std::vector<const sheets::CodeEntry*> entries_;  // in sheet_
    std::map<int, std::size_t> blocks_;  // block number -> entry
    std::vector<Spot> spots_;  // in document order
};

// Whether a paragraph of a sheet is an entry line ("12.) C0EF-C78E + ..."),
// told by its number alone: what the view needs without reading the sheet.
bool isEntryLine(const QString& paragraphText);

}  // namespace quorvantis::ui
