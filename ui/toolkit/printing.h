// Printing a rich-text view on the system's default printer, without a
// dialog: the selection if there is one, otherwise the whole document, laid
// out for the printer's pages, as one print job.
#pragma once

#include <QString>
#include <optional>

class QPrinter;
class QTextEdit;

namespace quorvantis::toolkit {

// Prints `view` as a job named `documentName`. Returns nothing when the job
// went to the printer, otherwise a short cause in lower case ending with a
// full stop ("no default printer is installed.").
std::optional<QString> printView(const QTextEdit& view, const QString& documentName);

// Prints `view` the same way on a given printer (a PDF file, for one), with
// that printer's page size.
std::optional<QString> printViewOn(QPrinter& printer, const QTextEdit& view);

}  // namespace quorvantis::toolkit
