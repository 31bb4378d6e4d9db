// The results of the Find window's last search, with the query they answer:
// one row a result, read by the list as plain text (what a screen reader
// says) and drawn by the delegate from its two lines of rich text.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include "sheets/search.h"

namespace quorvantis::ui {

class FindModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Shows `results`, found for `query`, in place of the last ones.
    void set(sheets::Query query, sheets::SearchResults results);
    const sheets::SearchResults& results() const { return results_; }
    const sheets::Query& query() const { return query_; }

    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // What a screen reader says of a result.
    static QString plainText(const sheets::SearchResult& result);

    // Two lines: the game and its console; the codes and description of a
    // code result, the game information of a title result. The query's words
    // are emphasised, underlined rather than marked on a selected row.
    QString html(int row, bool selected) const;

private:
    sheets::Query query_;
    sheets::SearchResults results_;
};

// What the list shows, counted: the games found by their titles, then the
// codes and the games they belong to ("7 games; 178 codes in 12 games").
QString countText(const sheets::SearchResults& shown);

}  // namespace quorvantis::ui
