/*
 * Shows an RTF document through renderRtf in a read-only QTextEdit, lays annotation text over it,
 * cleans copied text, and keeps a band widget above the viewport. Annotations are ordinary
 * inserted text whose character format carries kAnnotationProperty, so finding or removing them
 * means scanning the document's fragments. The annotations_ counter counts annotate calls since
 * the last load or clear, and lets clearing and copying skip that scan when nothing was added. The
 * band is placed by placeTopBand, which runs again on resize, move and viewport width changes, and
 * reserves the band's height as the viewport's top margin.
 */
#include "ui/toolkit/rich_text_view.h"

#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <utility>
#include <vector>

#include "rtf/reader.h"

namespace quorvantis::toolkit {

namespace {

// Marks the characters of an annotation.
constexpr int kAnnotationProperty = QTextFormat::UserProperty + 0x51;

// The annotations of a document, as (position, length), in document order.
std::vector<std::pair<int, int>> annotationsOf(const QTextDocument& document) {
    // A fragment is a run of one character format, so an annotation shows up here as one or more
    // adjacent pairs.
    std::vector<std::pair<int, int>> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().boolProperty(kAnnotationProperty))
                found.emplace_back(fragment.position(), fragment.length());
        }
    return found;
}

void removeAnnotations(QTextDocument& document) {
    const auto found = annotationsOf(document);
    QTextCursor cursor(&document);
    // Removing from the last pair to the first keeps the earlier positions valid: with (5,3) and
    // (20,2), removing (5,3) first would shift the second to 17.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

}  // namespace

RichTextView::RichTextView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A font change on the widget resets the document's default font, so
    // both carry the sheets' default.
    setFont(sheetDefaultFont());

    // The selection looks the same whether or not the view has the focus.
    QPalette p = palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    setPalette(p);
}

void RichTextView::load(std::string_view rtf, const KeepHyphens& keepHyphens) {
    renderRtf(rtf::parse(rtf), *document(), keepHyphens);
    // The whole document has been replaced, so no earlier annotation is left to count.
    annotations_ = 0;
    // A fresh cursor at position 0 drops any selection.
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

void RichTextView::annotate(int position, const QString& text, const QTextCharFormat& format) {
    if (text.isEmpty()) return;
    QTextCursor cursor(document());
    cursor.setPosition(position);
    // Starting from the format at `position` makes the annotation match the text before it, and
    // `format` then overrides only what it sets.
    QTextCharFormat shown = cursor.charFormat();
    shown.merge(format);
    shown.setProperty(kAnnotationProperty, true);
    // Without this, an annotation inserted inside a link would take the link's target.
    shown.clearProperty(QTextFormat::AnchorHref);
    cursor.insertText(text, shown);
    // Empty text returns early above, so only insertions are counted.
    ++annotations_;
}

void RichTextView::clearAnnotations() {
    if (annotations_ == 0) return;
    removeAnnotations(*document());
    annotations_ = 0;
}

// A position at which no fragment starts or continues, such as the end of a block, gives false.
bool RichTextView::isAnnotation(int position) const {
    const QTextBlock block = document()->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position)) return fragment.charFormat().boolProperty(kAnnotationProperty);
    }
    return false;
}

QMimeData* RichTextView::createMimeDataFromSelection() const {
    QMimeData* data = nullptr;
    // Without annotations the base class's data is used unchanged.
    if (annotations_ == 0) {
        data = QTextEdit::createMimeDataFromSelection();
    } else {
        // The selection as the document holds it, without what is laid over it.
        QTextDocument copy;
        // The scratch copy takes the view's default font so that the HTML it produces describes
        // the same text.
        copy.setDefaultFont(document()->defaultFont());
        QTextCursor(&copy).insertFragment(textCursor().selection());
        removeAnnotations(copy);
        const QTextDocumentFragment clean(&copy);
        data = new QMimeData;
        data->setText(clean.toPlainText());
        data->setHtml(clean.toHtml());
    }
    // The base class may return null, which is passed on.
    if (!data) return data;
    if (data->hasHtml())
        data->setHtml(withPlainHyphens(data->html()).replace(QStringLiteral("&#8209;"), QStringLiteral("-")));
    if (data->hasText()) data->setText(withPlainHyphens(data->text()));
    // Other forms (OpenDocument) would carry the non-breaking ones.
    for (const QString& format : data->formats())
        if (format != QLatin1String("text/plain") && format != QLatin1String("text/html")) data->removeFormat(format);
    return data;
}

QString withPlainHyphens(QString text) { return text.replace(QChar(kNonBreakingHyphen), QLatin1Char('-')); }

void RichTextView::setTopBand(QWidget* band) {
    // Passing the current band again only places it again, and a band destroyed elsewhere leaves
    // band_ null through QPointer.
    if (band_ && band_ != band) delete band_.data();
    band_ = band;
    if (band_) {
        // Parenting to the view's own parent makes the band a sibling of the view, and a view with
        // no parent takes the band as its child.
        band_->setParent(parentWidget() ? parentWidget() : this);
        band_->show();
    }
    placeTopBand();
}

void RichTextView::placeTopBand() {
    if (!band_) {
        setViewportMargins(0, 0, 0, 0);
        return;
    }
    // As wide as the text, beside the vertical scroll bar.
    const QRect inside = contentsRect();
    // Before the viewport has a width, for instance before the first show, the contents width
    // stands in for it.
    const int width = viewport()->width() > 0 ? viewport()->width() : inside.width();
    const int height = band_->hasHeightForWidth() ? band_->heightForWidth(width) : band_->sizeHint().height();
    // For a sibling band, the view's top-left corner is mapped into the coordinates of the shared
    // parent.
    const QPoint corner = band_->parentWidget() == this ? inside.topLeft() : mapTo(band_->parentWidget(), inside.topLeft());
    band_->setGeometry(QRect(corner, QSize(width, height)));
    // Raising it keeps a sibling band above the view.
    band_->raise();
    setViewportMargins(0, height, 0, 0);
}

void RichTextView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    if (band_) placeTopBand();
}

bool RichTextView::viewportEvent(QEvent* event) {
    // The scroll bar comes and goes with the text's length.
    if (event->type() == QEvent::Resize && band_ && band_->width() != viewport()->width()) placeTopBand();
    return QTextEdit::viewportEvent(event);
}

void RichTextView::moveEvent(QMoveEvent* event) {
    QTextEdit::moveEvent(event);
    // A sibling band does not move with the view, so it is moved here.
    if (band_) placeTopBand();
}

}  // namespace quorvantis::toolkit
