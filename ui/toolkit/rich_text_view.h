// The rich-text view of the code sheets: shows an RTF document read by our
// reader, lets the user scroll, select with mouse and keyboard and copy, and
// keeps the selection highlighted while another control has the focus.
// Typing changes nothing.
#pragma once

#include <QTextEdit>
#include <string_view>

#include "ui/toolkit/rtf_to_qt.h"

namespace quorvantis::toolkit {

class RichTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextView(QWidget* parent = nullptr);

    // Replaces the content with the RTF document `rtf` and shows it from
    // the top with nothing selected. The paragraphs that `keepHyphens`
    // names show their hyphens as non-breaking hyphens, which look the same,
    // so that no line breaks after them; copying or dragging text gives
    // plain hyphens back.
    void load(std::string_view rtf, const KeepHyphens& keepHyphens = {});

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

// `text` with non-breaking hyphens as plain ones.
QString withPlainHyphens(QString text);

}  // namespace quorvantis::toolkit
