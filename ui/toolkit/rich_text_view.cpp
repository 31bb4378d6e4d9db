#include "ui/toolkit/rich_text_view.h"

#include <QPalette>
#include <QScrollBar>
#include <QTextCursor>

#include "rtf/reader.h"
#include "ui/toolkit/rtf_to_qt.h"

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

void RichTextView::load(std::string_view rtf) {
    renderRtf(rtf::parse(rtf), *document());
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

}  // namespace quorvantis::toolkit
