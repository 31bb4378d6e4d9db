// The rows of the Your Games window: one a ROM found by a collection scan
// (an archive's ROM members each a row of their own), unknown ROMs and files
// that cannot be used among them, in the order they were found. The table
// sorts and filters them through a proxy; this model only holds them.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "collection/scan.h"

namespace quorvantis::ui {

class GamesModel : public QAbstractTableModel {
public:
    enum Column { File, Console, Game, Release, RecognisedBy, MadeFor, Codes, ColumnCount };

    // The rows held, by what they are.
    struct Counts {
        std::size_t roms = 0, identified = 0, faults = 0;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Adds rows at the end, in one insertion.
    void append(std::vector<collection::ScanRow>&& rows);
    // Takes every row away.
    void clear();
    const collection::ScanRow& scanRow(int row) const { return rows_[std::size_t(row)]; }
    const Counts& counts() const { return counts_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // What a cell shows: "pack.zip: Game.nes", "NES", "1942", ...
    static QString text(const collection::ScanRow& row, int column);
    // The row's file as the user knows it: the path, and the member after it.
    static QString fullName(const collection::ScanRow& row);

private:
    std::vector<collection::ScanRow> rows_;
    Counts counts_;
};

}  // namespace quorvantis::ui
