// Renders a document as plain UTF-8 text: one line per paragraph.
#pragma once

#include <string>

#include "rtf/document.h"

namespace quorvantis::rtf {

// Each paragraph becomes one line ending in '\n'; tabs stay '\t' and a \line
// break stays '\n'. A numbered paragraph starts with its numbering label
// (textBefore + number + textAfter, or the bullet) and a tab.
std::string toPlainText(const Document& doc);

}  // namespace quorvantis::rtf
