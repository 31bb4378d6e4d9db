#include "ui/toolkit/rich_text_view.h"

#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>

#include "rtf/reader.h"

namespace quorvantis::toolkit {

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
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

QMimeData* RichTextView::createMimeDataFromSelection() const {
    QMimeData* data = QTextEdit::createMimeDataFromSelection();
    if (!data) return data;
    if (data->hasHtml()) {
        QString html = data->html();
        html.replace(QChar(kNonBreakingHyphen), QLatin1Char('-')).replace(QStringLiteral("&#8209;"), QStringLiteral("-"));
        data->setHtml(html);
    }
    if (data->hasText()) data->setText(withPlainHyphens(data->text()));
    // Other forms (OpenDocument) would carry the non-breaking ones.
    for (const QString& format : data->formats())
        if (format != QLatin1String("text/plain") && format != QLatin1String("text/html")) data->removeFormat(format);
    return data;
}

QString withPlainHyphens(QString text) { return text.replace(QChar(kNonBreakingHyphen), QLatin1Char('-')); }

}  // namespace quorvantis::toolkit
