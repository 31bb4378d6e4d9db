// The rich-text view of the code sheets: shows an RTF document read by our
// reader, lets the user scroll, select with mouse and keyboard and copy, and
// keeps the selection highlighted while another control has the focus.
// Typing changes nothing.
#pragma once

#include <QTextEdit>
#include <string_view>

namespace quorvantis::toolkit {

class RichTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit RichTextView(QWidget* parent = nullptr);

    // Replaces the content with the RTF document `rtf` and shows it from
    // the top with nothing selected.
    void load(std::string_view rtf);
};

}  // namespace quorvantis::toolkit
