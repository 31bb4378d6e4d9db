/*
 * Holds the rows of a collection scan in arrival order and shows them as a seven-column table.
 * Each cell's text comes from one static function, which the window's messages also use. append
 * moves a batch in with a single row insertion and keeps running counts of ROMs, identified ROMs
 * and unusable files; clear resets rows and counts together. data serves display text for every
 * cell, and tooltips for the file, codes and release columns; headerData names the columns.
 */
#include "ui/games/games_model.h"

#include <QFile>

#include "ui/toolkit/text.h"

namespace quorvantis::ui {

namespace {

using toolkit::fromUtf8;

QString pathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// The None case breaks out of the switch to the shared dash, so an unrecognised ROM shows a dash
// rather than an empty cell; madeForText does the same for Unknown.
QString matchText(rom::MatchKind how) {
    switch (how) {
        case rom::MatchKind::Checksum:
            return QStringLiteral("checksum");
        case rom::MatchKind::Name:
            return QStringLiteral("name");
        case rom::MatchKind::None:
            break;
    }
    return QStringLiteral("\u2014");
}

QString madeForText(collection::MadeFor madeFor) {
    switch (madeFor) {
        case collection::MadeFor::Yes:
            return QStringLiteral("Yes");
        case collection::MadeFor::No:
            return QStringLiteral("No");
        case collection::MadeFor::Unknown:
            break;
    }
    return QStringLiteral("\u2014");
}

}  // namespace

void GamesModel::append(std::vector<collection::ScanRow>&& rows) {
    // beginInsertRows needs last >= first, and an empty batch would give first - 1 as the last
    // row, so it returns before any notification.
    if (rows.empty()) return;
    // Counting comes before the move below, while the rows still hold their contents.
    for (const collection::ScanRow& row : rows) {
        if (!row.isRom())
            ++counts_.faults;
        else {
            ++counts_.roms;
            if (row.identified()) ++counts_.identified;
        }
    }
    // Example: with 10 rows held and a batch of 3, rows 10 to 12 are announced and then appended.
    const int first = int(rows_.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    // The batch is moved in, not copied; the caller's vector is left holding moved-from rows.
    rows_.insert(rows_.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

// A reset, not a removal: every row goes and the counts restart at zero.
void GamesModel::clear() {
    beginResetModel();
    rows_.clear();
    counts_ = {};
    endResetModel();
}

// A flat table: only the invisible root has children.
int GamesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int GamesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

// Unlike the File column, this keeps the whole path, e.g. "/games/pack.zip: Game.nes".
QString GamesModel::fullName(const collection::ScanRow& row) {
    const QString path = pathText(row.file);
    return row.member.empty() ? path : path + QStringLiteral(": ") + fromUtf8(row.member);
}

QString GamesModel::text(const collection::ScanRow& row, int column) {
    // The File column is answered before the isRom check because every row shows its file, usable
    // or not.
    if (column == File) {
        const QString name = pathText(row.file.filename());
        return row.member.empty() ? name : name + QStringLiteral(": ") + fromUtf8(row.member);
    }
    if (!row.isRom()) {
        // A file that cannot be used says why in the last column only.
        if (column == Codes) return QStringLiteral("cannot be used: ") + fromUtf8(row.fault);
        // So a faulty row leaves Console, Game and Release blank, shows a dash under Recognised by
        // and Made for, and gives its reason under Codes.
        return column == Release || column == Console || column == Game ? QString() : QStringLiteral("\u2014");
    }
    switch (column) {
        case Console:
            // Any console other than NES is shown as SNES.
            return row.console == genie::Console::NES ? QStringLiteral("NES") : QStringLiteral("SNES");
        case Game:
            return fromUtf8(row.title);
        case Release:
            return row.release.empty() ? QStringLiteral("unknown") : fromUtf8(row.release);
        case RecognisedBy:
            return matchText(row.how);
        case MadeFor:
            return madeForText(row.madeFor);
        case Codes:
            return fromUtf8(row.summary);
        default:
            return {};
    }
}

QVariant GamesModel::data(const QModelIndex& index, int role) const {
    // Beyond validity, the row must lie inside rows_; otherwise no data is returned.
    if (!index.isValid() || index.row() >= int(rows_.size())) return {};
    const collection::ScanRow& row = rows_[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return text(row, index.column());
        case Qt::ToolTipRole:
            if (index.column() == File) return fullName(row);
            // Only these columns get tooltips: the file gives its full path, and codes and release
            // repeat their own text when it is not empty.
            if (index.column() == Codes || index.column() == Release) {
                const QString shown = text(row, index.column());
                if (!shown.isEmpty()) return shown;  // whole, where the column cuts it
            }
            return {};
        default:
            return {};
    }
}

QVariant GamesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case File:
            return QStringLiteral("File");
        case Console:
            return QStringLiteral("Console");
        case Game:
            return QStringLiteral("Game");
        case Release:
            return QStringLiteral("Release");
        case RecognisedBy:
            return QStringLiteral("Recognised by");
        case MadeFor:
            return QStringLiteral("Made for");
        case Codes:
            return QStringLiteral("Codes");
        default:
            return {};
    }
}

}  // namespace quorvantis::ui
