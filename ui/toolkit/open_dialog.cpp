#include "ui/toolkit/open_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace quorvantis::toolkit {

namespace {

// Where the last file was opened from while the program runs; nothing is
// kept beyond that.
QString& lastFolder() {
    static QString folder;
    return folder;
}

}  // namespace

void keepFileDialogStateOffDisk() {
    static const bool done = [] {
        // A file cannot hold a folder: QSettings finds no place to write
        // QtProject.conf there, and reads nothing from it either.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    (void)done;
}

void setUpFileDialog(QFileDialog& dialog, const char* objectName, QFileDialog::AcceptMode accept,
                     QFileDialog::FileMode files) {
    keepFileDialogStateOffDisk();
    dialog.setObjectName(QString::fromLatin1(objectName));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(accept);
    dialog.setFileMode(files);
}

std::optional<QString> askOpenFile(QWidget* parent, const QString& caption, const QStringList& filters,
                                   const QString& folder) {
    QString start = !lastFolder().isEmpty() && QDir(lastFolder()).exists() ? lastFolder() : QDir::homePath();
    if (!folder.isEmpty() && QDir(folder).exists()) start = folder;
    QFileDialog dialog(parent, caption, start);
    setUpFileDialog(dialog, kOpenDialogName, QFileDialog::AcceptOpen, QFileDialog::ExistingFile);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    const QString path = QFileInfo(files.front()).absoluteFilePath();
    lastFolder() = QFileInfo(path).absolutePath();
    return path;
}

}  // namespace quorvantis::toolkit
