/*
 * Maps the codes of a sheet's entries to where they stand in the sheet's text document, so a
 * position in the text can be turned into a code and described. The constructor does all the work
 * once. It keeps pointers to the code entries of its own copy of the sheet, finds each code's span
 * in its paragraph, and indexes paragraphs to entries. Later lookups only read these tables.
 */
#include "ui/sheet/sheet_codes.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <utility>

#include "genie/genie.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/text.h"

namespace quorvantis::ui {

using toolkit::fromUtf8;

SheetCodes::SheetCodes(sheets::SheetData sheet, Platform platform, const QTextDocument& document)
    : sheet_(std::move(sheet)),
      platform_(platform) {
    for (const sheets::SheetItem& item : sheet_.items) {
        const auto* entry = std::get_if<sheets::CodeEntry>(&item);
        // An entry with a negative paragraph has no place in the document and gets no index.
        if (!entry || entry->paragraph < 0) continue;
        // Taken before the block check, so an entry whose paragraph is missing from the document
        // still gets an index and block mapping, just no spots.
        const std::size_t index = entries_.size();
        entries_.push_back(entry);

        const QTextBlock block = document.findBlockByNumber(entry->paragraph);
        if (!block.isValid()) continue;
        const QString text = toolkit::withPlainHyphens(block.text());  // as the sheet has them
        // `from` carries on across every code set of the entry, so each code is searched only
        // after the previous one found. For example, a code repeated in an alternative is matched
        // at its second occurrence, not again at its first.
        qsizetype from = 0;
        // s = 0 is the main set, and s = k > 0 is alternatives[k - 1].
        for (std::size_t s = 0; s <= entry->alternatives.size(); ++s) {
            const sheets::CodeSet& codes = s == 0 ? entry->codes : entry->alternatives[s - 1];
            for (std::size_t c = 0; c < codes.size(); ++c) {
                const QString code = fromUtf8(codes[c]);
                // An empty code, or one not found after `from`, is skipped without moving `from`.
                const qsizetype at = code.isEmpty() ? -1 : text.indexOf(code, from, Qt::CaseInsensitive);
                if (at < 0) continue;
                // The start is a document position: the block's position plus the offset within
                // the block.
                spots_.push_back(Spot{index, s, c, block.position() + int(at), int(code.size())});
                from = at + code.size();
            }
        }
    }
    // Entry lines first, then descriptions where no entry line stands.
    for (std::size_t i = 0; i < entries_.size(); ++i) blocks_.emplace(entries_[i]->paragraph, i);
    for (std::size_t i = 0; i < entries_.size(); ++i) blocks_.emplace(entries_[i]->paragraph + 1, i);
    // Sorted by start, so codeAt can search by binary search.
    std::sort(spots_.begin(), spots_.end(), [](const Spot& a, const Spot& b) { return a.start < b.start; });
}

// True for text such as "12.) ...": one or more leading digits directly followed by ".) ". Both
// "12.)x" and ".) " give false.
bool isEntryLine(const QString& text) {
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit()) ++digits;
    return digits > 0 && QStringView(text).sliced(digits).startsWith(QLatin1String(".) "));
}

std::optional<std::size_t> SheetCodes::entryAtBlock(int block) const {
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) return std::nullopt;
    return found->second;
}

// upper_bound finds the first spot starting after `position`, so the spot just before it is the
// only one that can hold `position`. For example, with a spot at 10 of length 8 and another at 30,
// position 17 gives the first spot, and position 18 gives none.
std::optional<SheetCodes::Spot> SheetCodes::codeAt(int position) const {
    auto after = std::upper_bound(spots_.begin(), spots_.end(), position,
                                  [](int p, const Spot& spot) { return p < spot.start; });
    if (after == spots_.begin()) return std::nullopt;
    const Spot& spot = *std::prev(after);
    if (position >= spot.start + spot.length) return std::nullopt;
    return spot;
}

const sheets::CodeSet& SheetCodes::set(std::size_t entry, std::size_t set) const {
    const sheets::CodeEntry& e = *entries_.at(entry);
    // at() throws std::out_of_range for an entry or alternative index past the tables.
    return set == 0 ? e.codes : e.alternatives.at(set - 1);
}

QString SheetCodes::describe(const Spot& spot) const {
    const sheets::CodeSet& codes = set(spot.entry, spot.set);
    const std::string& code = codes.at(spot.code);
    const Result<genie::Decoded> decoded = genie::decode(code, sheets::consoleOf(platform_));
    // A code that does not decode is still described, with the decoder's reason.
    if (!decoded) return QStringLiteral("%1: %2").arg(fromUtf8(code), fromUtf8(decoded.error().message));

    QString text = QStringLiteral("%1: %2").arg(fromUtf8(code), fromUtf8(genie::describe(decoded->patch)));
    if (!decoded->isCanonical)
        text += QStringLiteral("\na real Game Genie takes it as %1").arg(fromUtf8(decoded->canonical));
    QStringList others;
    // Each clash is a pair of indices into this set. Either side naming this code adds the other,
    // and repeats are removed below.
    for (const auto& [i, j] : genie::clashes(codes, sheets::consoleOf(platform_))) {
        if (i == spot.code) others << fromUtf8(codes.at(j));
        if (j == spot.code) others << fromUtf8(codes.at(i));
    }
    others.removeDuplicates();
    if (!others.isEmpty())
        text += QStringLiteral("\npatches the same byte as %1: enter only one").arg(others.join(QStringLiteral(", ")));
    return text;
}

QString SheetCodes::setText(std::size_t entry, std::size_t set) const {
    QStringList codes;
    // this-> is needed because the parameter `set` hides the member function.
    for (const std::string& code : this->set(entry, set)) codes << fromUtf8(code);
    return codes.join(QStringLiteral(" + "));
}

// One line per entry: its codes as sheets::codesText writes them, a tab, and its description.
QString SheetCodes::allCodesText() const {
    QString text;
    for (const sheets::CodeEntry* entry : entries_) {
        text += fromUtf8(sheets::codesText(*entry, platform_));
        text += QLatin1Char('\t');
        text += fromUtf8(entry->description);
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace quorvantis::ui
