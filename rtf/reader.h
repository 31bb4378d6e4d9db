// Reads an RTF document into the document model.
//
// The reader knows the control words of the code sheets (prolog, font, colour
// and style tables, paragraph and character formatting, tabs, \pn numbering,
// hex and Unicode escapes) and reads any other input without failing: unknown
// control words are ignored, unknown \* destinations skipped, and damage
// (unbalanced braces, truncation, nesting deeper than 1024 groups, control
// bytes) is read past and listed in Document::problems with its byte offset.
// Time is linear in the input, memory linear in the document, which keeps at
// most 250,000 paragraphs (more are dropped as "too many paragraphs").
//
// Choices where RTF leaves room:
// - \line is a line break inside the paragraph: the character '\n' in the run.
// - Paragraph formatting is not saved by braces; it lasts until \pard.
// - A paragraph is produced at every \par; text after the last \par becomes a
//   final paragraph only when it is not empty.
// - {\pntext ...} (the numbering's fallback text) is skipped; the number comes
//   from the {\*\pn ...} settings, counted over consecutive numbered
//   paragraphs of the same level and kind from \pnstart.
// - Bytes go through code page 1252, except in a font of charset 2 (Symbol),
//   whose bytes become the Unicode characters the font shows (0xB7 -> U+2022).
#pragma once

#include <string_view>

#include "rtf/document.h"

namespace quorvantis::rtf {

Document parse(std::string_view rtf);

}  // namespace quorvantis::rtf
