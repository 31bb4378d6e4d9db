/*
 * Paints each Find result by laying out the model's HTML in a throwaway QTextDocument. The style's
 * item background is drawn first, then the text line by line under a clip, so a line wider than
 * the cell stops short and gets an ellipsis. cutText repeats the same layout and width test
 * without drawing. helpEvent uses it to show the whole text as a tooltip only on rows that are
 * cut. sizeHint fixes each row at two lines high.
 */
#include "ui/find/find_delegate.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>
#include <memory>

#include "ui/find/find_model.h"

namespace quorvantis::ui {

namespace {

// The document margin on every side, also kept clear at the right edge when deciding whether a
// line is cut.
constexpr int kMargin = 3;

// The row's two lines laid out as rich text, on one line each.
std::unique_ptr<QTextDocument> layOut(const QStyleOptionViewItem& option, const QModelIndex& index, bool selected) {
    // The cast requires the view's model to be a FindModel.
    const auto* model = static_cast<const FindModel*>(index.model());
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(kMargin);
    document->setDefaultFont(option.font);
    QTextOption noWrap;
    noWrap.setWrapMode(QTextOption::NoWrap);
    document->setDefaultTextOption(noWrap);
    document->setHtml(model->html(index.row(), selected));
    // Asking for the size forces the layout, so each block's QTextLayout has its lines before
    // forEachLine reads them.
    document->documentLayout()->documentSize();  // lays it out
    return document;
}

template <class Visit>
void forEachLine(const QTextDocument& document, Visit visit) {
    // visit gets each laid-out line together with its block's position, since the line's rect is
    // relative to that position.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) visit(layout->lineAt(i), layout->position());
    }
}

}  // namespace

void FindDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The text is cleared so the style draws only the background, selection and focus; the rich
    // text is drawn over these.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    const std::unique_ptr<QTextDocument> document = layOut(opt, index, selected);
    const QPalette::ColorGroup group = opt.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = opt.palette;
    const QColor text = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    context.palette.setColor(QPalette::Text, text);
    const QString ellipsis(QChar(0x2026));
    const qreal ellipsisWidth = QFontMetricsF(opt.font).horizontalAdvance(ellipsis);
    const qreal right = opt.rect.width() - kMargin;
    painter->save();
    painter->translate(opt.rect.topLeft());
    // Line by line, each cut where it does not fit.
    forEachLine(*document, [&](const QTextLine& line, const QPointF& at) {
        const QRectF lineRect = line.rect().translated(at);
        // The 0.5 leeway keeps rounding from cutting a line that fits. For example, a 200-pixel
        // cell gives right 197; a line starting at 3 with a natural width of 194.4 reaches 197.4
        // and is not cut.
        const bool cut = lineRect.left() + line.naturalTextWidth() > right + 0.5;
        // A cut line is clipped ellipsisWidth before right, leaving room for the ellipsis; an
        // uncut line is clipped only at the cell's edge.
        const qreal clipRight = cut ? right - ellipsisWidth : opt.rect.width();
        painter->setClipRect(QRectF(0, lineRect.top(), clipRight, lineRect.height()));
        // The whole document is drawn for each line, and the clip lets only that line's band
        // through.
        document->documentLayout()->draw(painter, context);
        if (cut) {
            // Clipping is switched off so the ellipsis, which lies past the clip, can be drawn;
            // the next line sets its own clip again.
            painter->setClipping(false);
            painter->setFont(opt.font);
            painter->setPen(text);
            painter->drawText(QPointF(clipRight, lineRect.top() + line.ascent()), ellipsis);
        }
    });
    painter->restore();
}

QSize FindDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // As wide as the list shows, never wider: a row too long is cut where it
    // can be seen.
    const QFontMetrics metrics(option.font);
    // A width of 1 means the list never widens for a row. The height holds two lines plus the top
    // and bottom margins and two pixels.
    return {1, 2 * metrics.lineSpacing() + 2 * kMargin + 2};
}

bool FindDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                             const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The whole text is shown only when a line is cut, and any tooltip is hidden otherwise;
    // returning true marks the tooltip event as handled either way.
    if (const QString whole = cutText(opt, index); !whole.isEmpty())
        QToolTip::showText(event->globalPos(), whole, view->viewport(), option.rect);
    else
        QToolTip::hideText();
    return true;
}

QString FindDelegate::cutText(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Laid out as unselected, at the cell width that option gives.
    const std::unique_ptr<QTextDocument> document = layOut(option, index, false);
    const qreal right = option.rect.width() - kMargin;
    bool cut = false;
    forEachLine(*document, [&](const QTextLine& line, const QPointF& at) {
        cut |= line.rect().translated(at).left() + line.naturalTextWidth() > right + 0.5;
    });
    if (!cut) return {};
    // Lines broken by <br> come back as QChar::LineSeparator, and they become newlines so the
    // tooltip shows one line a line.
    return document->toRawText().replace(QChar::LineSeparator, QLatin1Char('\n')).trimmed();
}

}  // namespace quorvantis::ui
