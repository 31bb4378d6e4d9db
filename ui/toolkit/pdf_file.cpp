#include "ui/toolkit/pdf_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ui/toolkit/printing.h"

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quorvantis::toolkit {

namespace {

QString causeOf(int error) {
    QString cause = QString::fromLocal8Bit(std::strerror(error));
    if (!cause.isEmpty()) cause[0] = cause[0].toLower();
    return cause + QLatin1Char('.');
}

// Creates a new, empty file beside `target` (never an existing one, never
// through a link) and returns its path, or the cause of the failure.
std::pair<QString, std::optional<QString>> createTemporaryBeside(const QString& target) {
    const QFileInfo info(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path =
            info.absolutePath() + QStringLiteral("/.%1.%2.tmp")
                                      .arg(info.fileName())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
#ifdef Q_OS_UNIX
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::close(fd);
            return {path, std::nullopt};
        }
        if (errno != EEXIST) return {QString(), causeOf(errno)};
#else
        QFile file(path);
        if (file.exists()) continue;
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {path, std::nullopt};
        return {QString(), file.errorString().toLower() + QLatin1Char('.')};
#endif
    }
    return {QString(), QStringLiteral("no temporary file could be created.")};
}

// Whether `pdf` is a whole PDF file as Qt writes it: the header, and a
// trailer whose cross-reference offset points at the cross-reference table,
// which a file with a lost piece in it fails.
bool isWholePdf(const QByteArray& pdf) {
    if (!pdf.startsWith("%PDF-")) return false;
    const QByteArray tail = pdf.right(64).trimmed();
    if (!tail.endsWith("%%EOF")) return false;
    const qsizetype at = pdf.lastIndexOf("startxref");
    const qsizetype end = pdf.lastIndexOf("%%EOF");
    if (at < 0 || end < at) return false;
    bool ok = false;
    const qint64 offset = pdf.mid(at + 9, end - at - 9).trimmed().toLongLong(&ok);
    return ok && offset > 0 && offset < pdf.size() && pdf.mid(offset, 4) == "xref";
}

// The cause when the file on the disk is not what was written.
QString shortWriteCause(const QString& folder) {
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() < 1024 * 1024) return causeOf(ENOSPC);
    return QStringLiteral("the file could not be written completely.");
}

// Checks the written file and flushes it to the disk.
std::optional<QString> checkAndFlush(const QString& path, const QString& folder) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return file.errorString().toLower() + QLatin1Char('.');
    if (!isWholePdf(file.readAll())) return shortWriteCause(folder);
#ifdef Q_OS_UNIX
    if (::fsync(file.handle()) != 0) return causeOf(errno);
#endif
    return std::nullopt;
}

}  // namespace

std::optional<QString> saveViewAsPdf(const QTextEdit& view, const QString& path, const QString& title) {
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir()) return causeOf(ENOENT);
    if (target.isDir()) return causeOf(EISDIR);

    auto [temporary, failure] = createTemporaryBeside(path);
    if (failure) return failure;
    struct RemoveUnlessKept {
        QString path;
        ~RemoveUnlessKept() {
            if (!path.isEmpty()) QFile::remove(path);
        }
    } guard{temporary};

    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(temporary);
        printer.setDocName(title);
        printer.setCreator(QStringLiteral("Quorvantis"));
        const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
        printer.setPageSize(QPageSize(us ? QPageSize::Letter : QPageSize::A4));
        // The printer says little more about a file it could not write.
        if (printViewOn(printer, view)) return shortWriteCause(folder);
    }
    if (std::optional<QString> bad = checkAndFlush(temporary, folder)) return bad;
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return causeOf(errno);
    guard.path.clear();
    return std::nullopt;
}

}  // namespace quorvantis::toolkit
