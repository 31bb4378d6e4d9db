#include "ui/toolkit/pdf_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "ui/toolkit/printing.h"
#include "ui/toolkit/save_dialog.h"
#include "ui/toolkit/text.h"

namespace quorvantis::toolkit {

namespace {

// The system's text for `error` as a failure, as saveFileWhole gives it.
Error systemFailure(int error) {
    Error failed = failure(sentenceEnd(QString::fromLocal8Bit(std::strerror(error))));
    failed.code = error;
    return failed;
}

}  // namespace

Status saveViewAsPdf(const QTextEdit& view, const QString& path, const QString& title) {
    // A folder that is not there, or a folder given as the file, is told
    // before any page is made.
    const QFileInfo target(path);
    if (!QFileInfo(target.absolutePath()).isDir()) return systemFailure(ENOENT);
    if (target.isDir()) return systemFailure(EISDIR);

    // The pages are made in memory and written in one piece, so that a full
    // disk or a refused folder is told by the write itself.
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
    if (!writeViewAsPdf(view, pdf, title, QPageSize(us ? QPageSize::Letter : QPageSize::A4)))
        return failure(QStringLiteral("the file could not be written completely."));
    pdf.close();
    const QByteArray& bytes = pdf.data();
    return saveFileWhole(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace quorvantis::toolkit
