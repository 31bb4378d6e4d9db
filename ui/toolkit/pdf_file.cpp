#include "ui/toolkit/pdf_file.h"

#include <QBuffer>
#include <QLocale>
#include <QPageSize>
#include <string_view>

#include "ui/toolkit/printing.h"
#include "ui/toolkit/save_dialog.h"

namespace quorvantis::toolkit {

std::optional<QString> saveViewAsPdf(const QTextEdit& view, const QString& path, const QString& title) {
    // The pages are made in memory and written in one piece, so that a full
    // disk or a refused folder is told by the write itself.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    if (writeViewAsPdf(view, pdf, title, QPageSize(us ? QPageSize::Letter : QPageSize::A4)))
        return QStringLiteral("the file could not be written completely.");
    pdf.close();
    const QByteArray& bytes = pdf.data();
    return saveFileWhole(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace quorvantis::toolkit
