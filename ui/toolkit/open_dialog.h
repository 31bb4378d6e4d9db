// Asking for a file to open: Qt's own open dialog (the same on every desktop,
// and reachable by tests), as the save dialog beside it.
#pragma once

#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace quorvantis::toolkit {

// The object name of the open dialog while it is open.
inline constexpr const char* kOpenDialogName = "openDialog";

// Asks, in a modal dialog over `parent`, for an existing file to open,
// starting in `folder` when given, else in the folder of the last file
// opened while the program runs (at first the user's home folder). `filters` are the dialog's file types in
// Qt's form ("ROM images (*.nes *.sfc)"), the first one chosen. The chosen
// file's absolute path, or none when the user cancels.
std::optional<QString> askOpenFile(QWidget* parent, const QString& caption, const QStringList& filters,
                                   const QString& folder = {});

// Called before a Qt file dialog is made. Qt's file dialog keeps its state
// (the last folder, the history, the column widths) in the user's settings
// of the organisation "QtProject" (~/.config/QtProject.conf) when it is
// destroyed; the program keeps no settings, so those settings are pointed at
// a place that cannot be written and the folders are remembered for the
// session only (askOpenFile, askSaveFile).
void keepFileDialogStateOffDisk();

// Sets up a file dialog as every file dialog of the program is: Qt's own (the
// same on every desktop, and one that tests can drive), named `objectName`,
// its state kept off disk.
void setUpFileDialog(QFileDialog& dialog, const char* objectName, QFileDialog::AcceptMode accept,
                     QFileDialog::FileMode files);

}  // namespace quorvantis::toolkit
