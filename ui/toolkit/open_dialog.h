// Asking for a file to open: Qt's own open dialog (the same on every desktop,
// and reachable by tests), as the save dialog beside it.
#pragma once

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

}  // namespace quorvantis::toolkit
