#include "ui/toolkit/printing.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <memory>

#include "ui/toolkit/rtf_to_qt.h"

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

}  // namespace

std::optional<QString> printView(const QTextEdit& view, const QString& documentName) {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return QStringLiteral("no default printer is installed.");

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    return printViewOn(printer, view);
}

std::optional<QString> printViewOn(QPrinter& printer, const QTextEdit& view) {
    printer.setPrintRange(view.textCursor().hasSelection() ? QPrinter::Selection : QPrinter::AllPages);
    printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);

    QPainter painter;
    if (!painter.begin(&printer)) return QStringLiteral("the printer could not start the job.");

    // Lay the text out for the printer's pages, in the printer's resolution.
    const std::unique_ptr<QTextDocument> document = printedDocument(view);
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->documentLayout()->setPaintDevice(&printer);
    const QSizeF pageSize = printer.pageRect(QPrinter::DevicePixel).size();
    document->setPageSize(pageSize);
    keepParagraphsWithNext(*document, pageSize.height());
    document->documentLayout()->blockBoundingRect(document->lastBlock());  // the layout is lazy: finish it

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    const int pages = document->pageCount();
    bool ok = true;
    for (int i = 0; i < pages && ok; ++i) {
        if (i > 0) ok = printer.newPage();
        const QRectF pageRect(QPointF(0, i * pageSize.height()), pageSize);
        painter.save();
        painter.translate(0, -pageRect.top());
        painter.setClipRect(pageRect);
        // Lines that only touch the page's edges belong to the neighbouring page.
        context.clip = pageRect.adjusted(0, 0.5, 0, -0.5);
        document->documentLayout()->draw(&painter, context);
        painter.restore();
    }
    ok = painter.end() && ok;
    if (!ok || printer.printerState() == QPrinter::Error) return QStringLiteral("the print job failed.");
    return std::nullopt;
}

}  // namespace quorvantis::toolkit
