// How the Find window's list draws a result: its two lines as rich text,
// matches emphasised. A line too long for the row is cut with an ellipsis,
// and the pointer resting on such a row shows its whole text.
#pragma once

#include <QStyledItemDelegate>

namespace quorvantis::ui {

// Draws the rows of a FindModel.
class FindDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // The whole text of a row when a line of it is cut, one line a line;
    // empty when the row shows all of it.
    QString cutText(const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

}  // namespace quorvantis::ui
