// Printing a rich-text view on the system's default printer, without a
// dialog: the selection if there is one, otherwise the whole document, laid
// out for the printer's pages, as one print job.
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "base/result.h"

class QIODevice;
class QPageSize;
class QPagedPaintDevice;
class QTextDocument;
class QTextEdit;

namespace quorvantis::toolkit {

namespace print_system {
struct Printer;
}

// One print job, run in the background: the window that starts it keeps
// taking input, repainting and closing while the print system is asked,
// however long it takes to answer.
class PrintJob : public QObject {
    Q_OBJECT
public:
    // Starts printing what `view` shows now (its selection, or the whole
    // document) on the default printer, as a job named `documentName`, and
    // returns at once. The job belongs to `owner`: when the owner is
    // destroyed, the job stops where it stands and reports nothing. Before
    // the print system has the document nothing prints; after, the print
    // system finishes it.
    static PrintJob* start(const QTextEdit& view, const QString& documentName, QObject* owner);
    ~PrintJob() override;

signals:
    // The job has ended: `failure` is empty when it printed, otherwise a
    // short cause in lower case ending with a full stop that names what
    // failed. The job deletes itself afterwards.
    void finished(const QString& failure);

private:
    struct Shared;
    PrintJob(const QTextEdit& view, const QString& documentName, QObject* owner);
    void submit(const print_system::Printer& printer);
    void finish(const QString& failure);

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<QTextDocument> document_;
    QString documentName_;
};

// Prints `view` the same way on a given paged device (a PDF writer, or a
// printer set up for a PDF file), with that device's page size; a failure
// is a short cause.
Status printViewOn(QPagedPaintDevice& device, const QTextEdit& view);

// Writes the pages that printing `view` makes, on `paper`, into `out` (open
// for writing) as a PDF document titled `title`, as a print job hands them to
// the printer; a failure is a short cause.
Status writeViewAsPdf(const QTextEdit& view, QIODevice& out, const QString& title, const QPageSize& paper);

}  // namespace quorvantis::toolkit
