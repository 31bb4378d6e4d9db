/*
 * Checks a sheet's codes against a ROM image once, in the constructor, and turns the result into
 * what the sheet window shows: a coloured sign after each code, one tooltip line per code and a
 * rich-text band above the text. The constructor also maps each SheetCodes entry to its index
 * among the sheet's items. verdictOf uses that map to find a Spot's verdict by item, set and place
 * in the set. summary and recognition build the band's text from the check and from how the file
 * was identified. markCodes and verdictOf expect a SheetCodes laid over the same sheet as the one
 * given to the constructor.
 */
#include "ui/sheet/sheet_rom.h"

#include <QLabel>
#include <QStringList>
#include <QTextCharFormat>
#include <variant>

#include "rom/patch.h"
#include "sheets/sheet_model.h"
#include "ui/codes/fit_marks.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/rich_text_view.h"
#include "ui/toolkit/text.h"

namespace quorvantis::ui {

using toolkit::fromUtf8;

namespace {

// The releases of an entry's game that its codes were made for.
QStringList codesReleases(std::string_view key) {
    // Releases are matched by catalogue key. Only those whose codes flag is set count, in the
    // order compiledReleases gives them.
    QStringList names;
    for (const rom::ReleaseRecord& record : rom::compiledReleases())
        if (record.key == key && record.codes) names << fromUtf8(record.name);
    return names;
}

QString orList(const QStringList& names) {
    // No names give an empty string and one name gives that name alone.
    if (names.size() <= 1) return names.value(0);
    // For three names A, B and C this gives "A, B or C".
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" or ") + names.back();
}

}  // namespace

SheetRom::SheetRom(const rom::RomImage& image, const rom::Identification& identification, std::string_view key,
                   const SheetCodes& codes, Platform platform)
    : fileName_(fromUtf8(image.fileName)),
      identification_(identification),
      key_(key),
      check_(rom::checkSheet(image, codes.sheet(), platform)) {
    // A six-letter NES code's tooltip offers its eight-letter forms for this ROM.
    rom::noteEightLetterForms(image, check_);
    // The entries of SheetCodes are the code entries of the sheet, in order.
    const auto& items = codes.sheet().items;
    // Entries are found among the items by address, since entries() points into the same sheet. An
    // entry matching no item gets items.size() as its index.
    for (const sheets::CodeEntry* entry : codes.entries()) {
        std::size_t item = 0;
        while (item < items.size() && std::get_if<sheets::CodeEntry>(&items[item]) != entry) ++item;
        itemOfEntry_.push_back(item);
    }
}

QString SheetRom::summary() const {
    return QStringLiteral("Checked against %1: %2.").arg(fileName_, fromUtf8(check_.summary()));
}

QString SheetRom::recognition() const {
    const rom::ReleaseMatch* match = nullptr;
    // The matches are searched in their stored order, and the first with this entry's key is
    // taken.
    for (const rom::ReleaseMatch& m : identification_.matches)
        if (m.key == key_) {
            match = &m;  // the best of this entry's
            break;
        }
    const QStringList made = codesReleases(key_);
    const QString madeFor = made.isEmpty() ? QString() : QStringLiteral("the codes were made for %1").arg(orList(made));

    // With no match for this key, the text says what the file is instead: the first match's name
    // when it was identified, otherwise that it is unknown.
    if (!match) {
        const QString what = identification_.identified()
                                 ? QStringLiteral("It is %1, a release of another game")
                                       .arg(fromUtf8(identification_.matches.front().name))
                                 : QStringLiteral("It is not a known release of any game in the catalogue");
        return what + QStringLiteral(": checked against this sheet because it was chosen for it.");
    }
    const QString name = fromUtf8(match->name);
    // A checksum match either confirms the release the codes were made for, or names it as another
    // release and lists the releases with codes when there are any.
    if (identification_.kind == rom::MatchKind::Checksum) {
        if (match->codes) return QStringLiteral("Its checksum shows it is %1, the release the codes were made for.").arg(name);
        return QStringLiteral("Its checksum shows it is %1, not the release the codes were made for%2: codes "
                              "that do not fit may be meant for that one.")
            .arg(name, made.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(orList(made)));
    }
    // Any kind other than a checksum match is worded as a match by name. When that release is not
    // one with codes, the made-for clause is appended with its first letter capitalised, as in
    // "The codes were made for A or B."
    QString text = QStringLiteral("Matched by its name only, as %1: its checksum matches no known release, so "
                                  "this copy may differ from it.")
                       .arg(name);
    if (!match->codes && !madeFor.isEmpty()) text += QStringLiteral(" ") + madeFor.left(1).toUpper() + madeFor.mid(1) + u'.';
    return text;
}

QString SheetRom::legend() {
    QStringList parts;
    // The order matches the band's line of marks: fits, does not fit, unchecked.
    for (rom::Fit fit : {rom::Fit::Fits, rom::Fit::DoesNotFit, rom::Fit::Unchecked})
        parts << fitMark(fit);
    return parts.join(QStringLiteral("   "));
}

const rom::CodeCheck* SheetRom::verdictOf(const SheetCodes::Spot& spot) const {
    // A spot whose entry lies past the map gets no verdict instead of an out-of-range read.
    if (spot.entry >= itemOfEntry_.size()) return nullptr;
    const std::size_t item = itemOfEntry_[spot.entry];
    // Each call searches all checked codes. A code is identified by its sheet item, its set (0 for
    // the entry's own codes) and its place in that set.
    for (const rom::CodeCheck& code : check_.codes)
        if (code.item == item && code.set == spot.set && code.part == spot.code) return &code;
    return nullptr;
}

QString SheetRom::describe(const rom::CodeVerdict& verdict) {
    QString text = fitMark(verdict.fit);
    // An unchecked verdict reads on its own, without " this ROM".
    if (verdict.fit != rom::Fit::Unchecked) text += QStringLiteral(" this ROM");
    if (!verdict.detail.empty()) text += QStringLiteral(": ") + fromUtf8(verdict.detail);
    return text;
}

void SheetRom::markCodes(toolkit::RichTextView& view, const SheetCodes& codes) const {
    // From the end, so that the positions still to be marked stay put.
    const auto& spots = codes.spots();
    for (auto spot = spots.rbegin(); spot != spots.rend(); ++spot) {
        const rom::CodeCheck* code = verdictOf(*spot);
        // Codes without a verdict are left unmarked.
        if (!code) continue;
        QTextCharFormat format;
        format.setForeground(fitColour(code->verdict.fit));
        format.setFontWeight(QFont::Bold);
        // The mark is bold, in the verdict's colour and not underlined, whatever format the text
        // around it has.
        format.setFontUnderline(false);
        // A no-break space keeps the sign on the code's line.
        view.annotate(spot->start + spot->length, QStringLiteral("\u00A0") + fitMarkSign(code->verdict.fit), format);
    }
}

QLabel* SheetRom::makeBand() const {
    // The band is green only when no code fails, at least one fits and the file was identified by
    // checksum. Otherwise it is amber, and that includes a sheet where nothing could be checked.
    const bool allFit = check_.doesNotFit == 0 && check_.fits > 0 && identification_.kind == rom::MatchKind::Checksum;
    QStringList marks;
    for (rom::Fit fit : {rom::Fit::Fits, rom::Fit::DoesNotFit, rom::Fit::Unchecked})
        marks << QStringLiteral("<span style=\"color:%1\"><b>%2</b></span>&nbsp;%3")
                      .arg(fitColour(fit).name(), fitMarkSign(fit), fitMarkWords(fit).toHtmlEscaped());
    auto* band = new QLabel;
    toolkit::nameControl(band, QStringLiteral("lblRom"));
    band->setTextFormat(Qt::RichText);
    band->setWordWrap(true);
    // The summary and recognition are escaped, while the marks are already HTML and go in as
    // built.
    band->setText(QStringLiteral("<b>%1</b><br>%2<br>%3")
                      .arg(summary().toHtmlEscaped(), recognition().toHtmlEscaped(),
                           marks.join(QStringLiteral("&nbsp;&nbsp;&nbsp;"))));
    // A dotted frame shows the focus; without it the frame is the band's
    // colour but for the line under it.
    const QString background = allFit ? QStringLiteral("#e4f4e4") : QStringLiteral("#fff4cc");
    band->setStyleSheet(QStringLiteral("QLabel { background: %1; color: black; border: 1px solid %1; "
                                       "border-bottom-color: %2; padding: 2px 4px; } "
                                       "QLabel:focus { border: 1px dotted black; }")
                            .arg(background, allFit ? QStringLiteral("#9cc89c") : QStringLiteral("#d8c27a")));
    // Reached with Tab and read by screen readers; its text can be copied.
    band->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    band->setFocusPolicy(Qt::StrongFocus);
    // The accessible name is the summary. The description adds the recognition and the legend,
    // which are plain-text forms of the band's other lines.
    toolkit::describeControl(band, summary(), recognition() + u' ' + legend());
    return band;
}

}  // namespace quorvantis::ui
