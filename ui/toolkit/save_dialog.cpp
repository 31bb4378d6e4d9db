/*
 * Runs Qt's save dialog for a list of file types and maps the chosen filter back to an index in
 * that list. The filter strings are built in the same order as the types, so a filter's position
 * in `filters` is its type's index, both while the dialog is open and after it closes. The folder
 * of the last save is kept in a function-local static for as long as the process runs. fileNameFor
 * turns a title into a usable name, and saveFileWhole wraps writeFileWhole, turning its cause into
 * a sentence.
 */
#include "ui/toolkit/save_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>
#include <filesystem>

#include "base/file_io.h"
#include "ui/toolkit/open_dialog.h"
#include "ui/toolkit/text.h"

namespace quorvantis::toolkit {

namespace {

// Where the last file was saved while the program runs; nothing is kept
// beyond that.
QString& lastFolder() {
    static QString folder;
    return folder;
}

// For example, label "PDF document" with suffix "pdf" gives "PDF document (*.pdf)".
QString filterOf(const FileType& type) { return QStringLiteral("%1 (*.%2)").arg(type.label, type.suffix); }

// `name` with its suffix, if it is one of `types`', replaced by `suffix`.
QString withSuffix(const QString& name, const std::vector<FileType>& types, const QString& suffix) {
    // The match ignores case, so "Map.PDF" with "png" gives "Map.png", and a name without a known
    // suffix is returned unchanged.
    for (const FileType& type : types) {
        const QString known = QLatin1Char('.') + type.suffix;
        if (name.endsWith(known, Qt::CaseInsensitive))
            return name.left(name.size() - known.size()) + QLatin1Char('.') + suffix;
    }
    return name;
}

}  // namespace

std::optional<SaveChoice> askSaveFile(QWidget* parent, const QString& caption, const QString& baseName,
                                      const std::vector<FileType>& types) {
    // front() is used below, so an empty list ends the call before any dialog opens.
    if (types.empty()) return std::nullopt;
    // The remembered folder may have been removed since, and then the home folder is used.
    const QString start = !lastFolder().isEmpty() && QDir(lastFolder()).exists() ? lastFolder() : QDir::homePath();
    QFileDialog dialog(parent, caption, start);
    setUpFileDialog(dialog, kSaveDialogName, QFileDialog::AcceptSave, QFileDialog::AnyFile);
    QStringList filters;
    for (const FileType& type : types) filters << filterOf(type);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    dialog.setDefaultSuffix(types.front().suffix);
    dialog.selectFile(baseName + QLatin1Char('.') + types.front().suffix);

    // Capturing by reference is sound because the connection belongs to `dialog`, which ends
    // together with `filters` and `types`' use here.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        const auto index = static_cast<std::size_t>(filters.indexOf(filter));
        // An unknown filter gives -1, which the cast turns into a huge value that this check
        // rejects.
        if (index >= types.size()) return;
        dialog.setDefaultSuffix(types[index].suffix);
        // Without a child line edit of that name, only the default suffix changes.
        if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(withSuffix(edit->text(), types, types[index].suffix));
    });

    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    SaveChoice choice;
    choice.path = QFileInfo(files.front()).absoluteFilePath();
    // The folder is remembered only after an accepted choice.
    lastFolder() = QFileInfo(choice.path).absolutePath();
    const qsizetype index = filters.indexOf(dialog.selectedNameFilter());
    // If the chosen filter is not found, the first type is used.
    choice.type = index < 0 ? 0 : static_cast<std::size_t>(index);
    return choice;
}

QString fileNameFor(const QString& title, const QString& fallback) {
    QString name = title;
    static const QRegularExpression refused(QStringLiteral(R"([<>:"/\\|?*\x00-\x1f])"));
    static const QRegularExpression spaces(QStringLiteral(R"(\s+)"));
    name.remove(refused);
    name.replace(spaces, QStringLiteral(" "));
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('.'))) name.remove(0, 1);  // no hidden files
    // For example, "..." loses every dot and falls back.
    return name.isEmpty() ? fallback : name;
}

Status saveFileWhole(const QString& path, std::string_view bytes) {
    // encodeName gives the path in the file system's local encoding.
    const std::filesystem::path target(QFile::encodeName(path).toStdString());
    const Status written = writeFileWhole(target, bytes);
    if (written) return {};
    // The cause is decoded from the local 8-bit encoding, while the system's error code is carried
    // over unchanged.
    Error error = failure(sentenceEnd(QString::fromLocal8Bit(written.error().cause.c_str())));
    error.code = written.error().code;
    return error;
}

}  // namespace quorvantis::toolkit
