/*
 * Holds the last query and its results for the Find list, and renders each result in two ways:
 * plainText for the display and accessible roles, and html for the delegate, with the query's
 * matches emphasised. set swaps query and results together inside one model reset, so a view never
 * sees a query paired with another search's results. countText sums a result list for the label
 * above the list.
 */
#include "ui/find/find_model.h"

#include <QStringList>
#include <set>

#include "sheets/sheet_writer.h"
#include "ui/toolkit/text.h"

namespace quorvantis::ui {

namespace {

using toolkit::fromUtf8;
using toolkit::plural;

// `text` as HTML, the places where the query's words occur emphasised.
QString emphasised(std::string_view text, const sheets::Query& query, bool selected) {
    const QString open = selected ? QStringLiteral("<b><u>") : QStringLiteral("<b style=\"background-color:#ffe27a\">");
    const QString close = selected ? QStringLiteral("</u></b>") : QStringLiteral("</b>");
    QString html;
    std::size_t at = 0;
    // Ranges are taken in order, and at only moves forward, so they must ascend without
    // overlapping. For example, "Super Mario" with the range [6,11) gives "Super " escaped, then
    // the open tag, "Mario" and the close tag.
    for (const auto& [first, last] : sheets::matchRanges(text, query)) {
        html += fromUtf8(text.substr(at, first - at)).toHtmlEscaped();
        html += open + fromUtf8(text.substr(first, last - first)).toHtmlEscaped() + close;
        at = last;
    }
    html += fromUtf8(text.substr(at)).toHtmlEscaped();
    return html;
}

// The game information line of a title result, as the sheet shows it;
// "Game" when nothing is known.
QString infoText(const sheets::Sheet& sheet) {
    // With no info the line is "Game"; otherwise infoLine formats it for the entry's platform.
    if (!sheet.data.info) return QStringLiteral("Game");
    return fromUtf8(sheets::infoLine(sheet.data.info, sheet.entry->platform));
}


}  // namespace

void FindModel::set(sheets::Query query, sheets::SearchResults results) {
    beginResetModel();
    query_ = std::move(query);
    results_ = std::move(results);
    endResetModel();
}

int FindModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : int(results_.results.size());
}

QVariant FindModel::data(const QModelIndex& index, int role) const {
    // Rows past the results, and any role but display and accessible text, give an empty QVariant.
    if (!index.isValid() || index.row() >= rowCount({})) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return plainText(results_.results[std::size_t(index.row())]);
    return {};
}

QString FindModel::plainText(const sheets::SearchResult& r) {
    const CatalogueEntry& entry = *r.sheet->entry;
    const QString game =
        QStringLiteral("%1, %2").arg(fromUtf8(r.sheet->data.title), fromUtf8(platformName(entry.platform)));
    // A title result reads "TITLE, NES, game", and a code result adds its number, codes and
    // description: "TITLE, SNES, code 3: CODES, DESCRIPTION".
    if (r.kind == sheets::ResultKind::Title) return QStringLiteral("%1, game").arg(game);
    return QStringLiteral("%1, code %2: %3, %4")
        .arg(game)
        .arg(r.entry->number)
        .arg(fromUtf8(sheets::codesText(*r.entry, entry.platform)), fromUtf8(r.entry->description));
}

QString FindModel::html(int row, bool selected) const {
    // row is not checked here, so the caller must pass a row that exists, as the delegate does
    // from its index.
    const sheets::SearchResult& r = results_.results[std::size_t(row)];
    const CatalogueEntry& entry = *r.sheet->entry;
    QString html =
        QStringLiteral("<b>%1</b>&nbsp;&nbsp;<span style=\"%2\">%3</span><br>")
            .arg(emphasised(r.sheet->data.title, query_, selected),
                 selected ? QString() : QStringLiteral("color:#555555"), fromUtf8(platformName(entry.platform)));
    // The second line differs by kind. A title result shows the game information in grey, escaped
    // as plain text. A code result shows its number, the emphasised codes and the emphasised
    // description.
    if (r.kind == sheets::ResultKind::Title) {
        html += QStringLiteral("<span style=\"%1\">%2</span>")
                    .arg(selected ? QString() : QStringLiteral("color:#555555"), infoText(*r.sheet).toHtmlEscaped());
    } else {
        html += QStringLiteral("%1.)&nbsp;%2&nbsp;&nbsp;&mdash;&nbsp;&nbsp;%3")
                    .arg(r.entry->number)
                    .arg(emphasised(sheets::codesText(*r.entry, entry.platform), query_, selected),
                         emphasised(r.entry->description, query_, selected));
    }
    return html;
}

QString countText(const sheets::SearchResults& shown) {
    std::size_t titles = 0;
    // A set, so a game with many code results counts once; title results are counted one by one.
    std::set<const sheets::Sheet*> gamesWithCodes;
    for (const sheets::SearchResult& r : shown.results) {
        if (r.kind == sheets::ResultKind::Title)
            ++titles;
        else
            gamesWithCodes.insert(r.sheet);
    }
    QStringList parts;
    if (titles > 0) parts << plural(titles, "game", "games");
    // The code count is taken from shown.codes, not from the rows counted above. For example, 2
    // title rows, codes 178 and code rows from 12 sheets give "2 games; 178 codes in 12 games";
    // with no titles only the second part remains.
    if (shown.codes > 0)
        parts << QStringLiteral("%1 in %2").arg(plural(shown.codes, "code", "codes"),
                                              plural(gamesWithCodes.size(), "game", "games"));
    return parts.join(QStringLiteral("; "));
}

}  // namespace quorvantis::ui
