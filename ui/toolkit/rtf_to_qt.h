// Renders a document read by our RTF reader into a QTextDocument, with the
// formatting the code sheets use: fonts by name (the toolkit's substitutions
// apply), sizes, bold, italic, underline, superscript and subscript, colours,
// alignment, indents, tab stops, automatic numbering and keep-with-next.
//
// Lengths: RTF gives them in twips; the text document measures in pixels at
// 96 dots per inch, so 15 twips are one pixel (1 twip = 1/20 pt). Qt scales
// them itself when the document is laid out for a printer.
//
// Where Qt's text document lacks an RTF feature:
// - Double underline is drawn as a single underline (Qt has no double line).
// - Keep-with-next has no Qt equivalent; the paragraph carries it as the
//   block property kKeepWithNextProperty, which the printing code honours
//   when it breaks pages, and its own lines are kept together.
// - Automatic numbering is shown as text in front of the paragraph: the
//   label (text before, number, text after) and a tab.
#pragma once

#include <QFont>
#include <QTextFormat>
#include <functional>

#include "rtf/document.h"

class QTextDocument;

namespace quorvantis::toolkit {

// The block property that marks a paragraph to keep with the next one.
inline constexpr int kKeepWithNextProperty = QTextFormat::UserProperty + 1;

// The document's default font: "Verdana" 10 pt.
QFont sheetDefaultFont();

// The non-breaking hyphen (U+2011).
inline constexpr char16_t kNonBreakingHyphen = u'\u2011';

// Which paragraphs show their hyphens as non-breaking hyphens (U+2011, the
// same glyph), so that no line breaks after them; given the paragraph's text.
using KeepHyphens = std::function<bool(const QString& paragraphText)>;

// Replaces the content of `target` with `document`. The target's default
// font becomes sheetDefaultFont(); undo is switched off. Every character
// stands where the document has it: a non-breaking hyphen takes the place of
// the hyphen it replaces.
void renderRtf(const rtf::Document& document, QTextDocument& target, const KeepHyphens& keepHyphens = {});

// The length in pixels (96 dots per inch) of a length in twips.
constexpr qreal twipsToPixels(int twips) { return twips / 15.0; }

}  // namespace quorvantis::toolkit
