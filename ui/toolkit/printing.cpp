#include "ui/toolkit/printing.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "ui/toolkit/print_system.h"
#include "ui/toolkit/rtf_to_qt.h"
#include "ui/toolkit/text.h"

namespace quorvantis::toolkit {

namespace {

// What gets printed: the view's selection, or a copy of its whole document.
std::unique_ptr<QTextDocument> printedDocument(const QTextEdit& view) {
    const QTextCursor cursor = view.textCursor();
    if (!cursor.hasSelection()) return std::unique_ptr<QTextDocument>(view.document()->clone());
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(view.document()->defaultFont());
    QTextCursor(document.get()).insertFragment(cursor.selection());
    return document;
}

bool keepsWithNext(const QTextBlock& block) { return block.blockFormat().boolProperty(kKeepWithNextProperty); }

// Qt breaks pages without regard to keep-with-next: where a chain of such
// paragraphs and the paragraph after it would be split across pages, the
// chain moves to the top of the next page (unless it starts a page already).
void keepParagraphsWithNext(QTextDocument& document, qreal pageHeight) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    auto page = [pageHeight](qreal y) { return int(y / pageHeight); };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!keepsWithNext(block)) continue;
        QTextBlock next = block;
        while (next.isValid() && keepsWithNext(next)) next = next.next();
        if (!next.isValid()) break;
        const qreal top = layout->blockBoundingRect(block).top();
        qreal nextTop = layout->blockBoundingRect(next).top();  // lays `next` out
        if (const QTextLine line = next.layout()->lineAt(0); line.isValid()) nextTop += line.y();
        if (page(top) != page(nextTop) && top - page(top) * pageHeight > 1) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            // Qt lays out again only the changed block; what follows moves.
            document.markContentsDirty(block.position(), document.characterCount() - block.position());
        }
        block = next;
    }
}

// Lays `document` out for the pages of `device`, in the device's
// resolution, and paints it page by page.
Status render(QTextDocument& document, QPagedPaintDevice& device) {
    device.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device)) return failure(QStringLiteral("the printer could not start the job."));

    document.setUndoRedoEnabled(false);
    document.setDocumentMargin(0);
    document.documentLayout()->setPaintDevice(&device);
    const QSizeF pageSize = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
    document.setPageSize(pageSize);
    keepParagraphsWithNext(document, pageSize.height());
    document.documentLayout()->blockBoundingRect(document.lastBlock());  // the layout is lazy: finish it

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    const int pages = document.pageCount();
    bool ok = true;
    for (int i = 0; i < pages && ok; ++i) {
        if (i > 0) ok = device.newPage();
        const QRectF pageRect(QPointF(0, i * pageSize.height()), pageSize);
        painter.save();
        painter.translate(0, -pageRect.top());
        painter.setClipRect(pageRect);
        // Lines that only touch the page's edges belong to the neighbouring page.
        context.clip = pageRect.adjusted(0, 0.5, 0, -0.5);
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    ok = painter.end() && ok;
    if (auto* printer = dynamic_cast<QPrinter*>(&device); printer && printer->printerState() == QPrinter::Error)
        ok = false;
    if (!ok) return failure(QStringLiteral("the print job failed."));
    return {};
}

// Lays `document` out on pages of `paper` (the writer's own when none) and
// writes them into `out` as a PDF document titled `title`.
Status writePdf(QTextDocument& document, QIODevice& out, const QString& title, const std::optional<QPageSize>& paper) {
    QPdfWriter writer(&out);
    writer.setResolution(1200);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Quorvantis"));
    if (paper) writer.setPageSize(*paper);
    return render(document, writer);
}

}  // namespace

// What a job and its worker threads share. The worker threads hand their
// results to the job's thread only while the job exists; the job's
// destructor takes the lock, so it cannot go away in the middle of that.
struct PrintJob::Shared {
    std::mutex mutex;
    PrintJob* job = nullptr;  // guarded by `mutex`; null once the job is gone
    std::atomic<bool> stop{false};

    // Runs `work` on a thread of its own, then `then(result)` on the job's
    // thread, if the job still exists.
    template <class Work, class Then>
    static void inBackground(std::shared_ptr<Shared> shared, Work work, Then then) {
        std::thread([shared = std::move(shared), work = std::move(work), then = std::move(then)]() mutable {
            auto result = work(shared->stop);
            const std::lock_guard lock(shared->mutex);
            if (shared->job)
                QMetaObject::invokeMethod(
                    shared->job, [then = std::move(then), result = std::move(result)]() mutable { then(result); },
                    Qt::QueuedConnection);
        }).detach();
    }
};

PrintJob::PrintJob(const QTextEdit& view, const QString& documentName, QObject* owner)
    : QObject(owner),
      shared_(std::make_shared<Shared>()),
      document_(printedDocument(view)),
      documentName_(documentName) {
    shared_->job = this;
}

PrintJob::~PrintJob() {
    shared_->stop = true;
    const std::lock_guard lock(shared_->mutex);
    shared_->job = nullptr;
}

PrintJob* PrintJob::start(const QTextEdit& view, const QString& documentName, QObject* owner) {
    auto* job = new PrintJob(view, documentName, owner);
    // First ask the print system for the printer and its paper, ...
    Shared::inBackground(
        job->shared_, [](const std::atomic<bool>& stop) { return print_system::Session(stop).defaultPrinter(); },
        [job](const Result<print_system::Printer>& found) {
            if (found)
                job->submit(*found);
            else
                job->finish(causeOf(found.error()));
        });
    return job;
}

void PrintJob::submit(const print_system::Printer& printer) {
    // ... then lay the document out for that paper here, where the fonts
    // live, into a PDF file that only this user can read, ...
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("quorvantis-print-XXXXXX.pdf")));
    if (!file.open()) return finish(QStringLiteral("the printout could not be prepared: %1.").arg(file.errorString()));
    file.setAutoRemove(false);
    const QString path = file.fileName();
    Status written = writePdf(*document_, file, documentName_, printer.paper);
    if (written && (!file.flush() || file.error() != QFileDevice::NoError))
        written = failure(QStringLiteral("the printout could not be prepared: %1.").arg(file.errorString()));
    file.close();
    document_.reset();
    if (!written) {
        QFile::remove(path);
        return finish(causeOf(written.error()));
    }
    // ... and hand it to the printer and follow the job to its end.
    Shared::inBackground(
        shared_,
        [name = printer.name, path, title = documentName_](const std::atomic<bool>& stop) {
            print_system::Session session(stop);
            const auto submitted = session.submitPdf(name, path, title);
            QFile::remove(path);
            return submitted ? session.waitForJob(name, *submitted) : Status(submitted.error());
        },
        [this](const Status& printed) { finish(printed ? QString() : causeOf(printed.error())); });
}

void PrintJob::finish(const QString& failure) {
    emit finished(failure);
    deleteLater();
}

Status printViewOn(QPagedPaintDevice& device, const QTextEdit& view) {
    return render(*printedDocument(view), device);
}

Status writeViewAsPdf(const QTextEdit& view, QIODevice& out, const QString& title, const QPageSize& paper) {
    return writePdf(*printedDocument(view), out, title, paper);
}

}  // namespace quorvantis::toolkit
