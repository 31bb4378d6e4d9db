// The rich-text view of the code sheets: shows an RTF document read by our
// reader, lets the user scroll, select with mouse and keyboard and copy, and
// keeps the selection highlighted while another control has the focus.
// Typing changes nothing.
//
// The program can lay annotations over the document (marks beside words)
// and put a band above the text; a view without them shows the document
// alone.
#pragma once

#include <QPointer>
#include <QTextCharFormat>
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

    // Shows `text` at the document position `position`, in the format of the
    // text before it changed by `format`. An annotation is shown and printed
    // with the document but is not part of it: copying or dragging a
    // selection leaves it out, and clearAnnotations() takes every one away.
    // Positions after it move by its length, as for any inserted text.
    void annotate(int position, const QString& text, const QTextCharFormat& format);
    void clearAnnotations();
    bool hasAnnotations() const { return annotations_ > 0; }
    // Whether the text at the document position `position` belongs to an
    // annotation.
    bool isAnnotation(int position) const;

    // Puts `band` inside the view's frame above the text, as wide as the
    // text at the height it asks for; the text starts below it. The
    // band is a control of the view's window beside the view (so assistive
    // tools meet it beside the text, not inside it), kept over the view's
    // top as the view moves or changes size. A null band takes the band
    // away; a band taken away or replaced is deleted.
    void setTopBand(QWidget* band);
    QWidget* topBand() const { return band_; }

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void placeTopBand();

    int annotations_ = 0;
    QPointer<QWidget> band_;
};

// `text` with non-breaking hyphens as plain ones.
QString withPlainHyphens(QString text);

}  // namespace quorvantis::toolkit
