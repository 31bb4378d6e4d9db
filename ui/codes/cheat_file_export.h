// Export Cheats, one flow for every window that exports: the cheat file
// formats that fit the console (RetroArch first) offered in the save dialog,
// the file written whole, what the format could not take told after saving,
// and a failure told over the window. Failures of a
// window's file commands are all told the same way (tellFailure).
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "base/result.h"
#include "catalogue/catalogue.h"
#include "sheets/cheat_formats.h"

class QWidget;

namespace quorvantis::ui {

// The object name of the message that tells a failure.
inline constexpr const char* kFailureMessageName = "saveFailureMessage";
// The object name of the message that tells, after saving, what the cheat
// file could not take (ExportedCheats::notes).
inline constexpr const char* kExportNotesMessageName = "exportNotesMessage";

// Tells over `window` why a command failed, as a failed print is told: a
// message over the window that nothing waits for. The failure, to return.
Error tellFailure(QWidget* window, const QString& message);
// Tells that the file `path` could not be saved, with the cause of
// toolkit::saveFileWhole and its kin: "Could not save "FILE": CAUSE".
Error tellSaveFailure(QWidget* window, const QString& path, const Error& cause);

struct CheatFileExport {
    Platform platform = Platform::NES;
    QString baseName;  // the file name offered, without its suffix
    // The file's content in the format chosen, with its notes.
    std::function<Result<sheets::ExportedCheats>(sheets::CheatFormat)> write;
};

// Asks over `window` for the file and writes it; the notes of the file, if
// any, are then told over the window ("Saved FILE. ..."). The path written,
// or none when the user cancelled; a failure ("Could not export the cheats: ...",
// "Could not save "FILE": ...") is told and returned.
Result<std::optional<QString>> exportCheatFile(QWidget* window, const CheatFileExport& what);

}  // namespace quorvantis::ui
