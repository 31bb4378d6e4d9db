// Saving a rich-text view as a PDF file: the pages that printing it makes,
// written whole or not at all.
#pragma once

#include <QString>
#include "base/result.h"

class QTextEdit;

namespace quorvantis::toolkit {

// Writes the pages that printing `view` makes (the selection, or the whole
// document; see printing.h) into the PDF file `path`, titled `title`, on
// A4 paper, or Letter where the user's locale measures in US units.
// The file is written as saveFileWhole (save_dialog.h) writes it: `path` is
// replaced whole (a symbolic link there is replaced, not followed) or left as
// it was. Returns nothing on success, otherwise a short cause in lower case
// ending with a full stop ("permission denied.").
Status saveViewAsPdf(const QTextEdit& view, const QString& path, const QString& title);

}  // namespace quorvantis::toolkit
