// Asking where to save a file: Qt's own save dialog (the same on every
// desktop, and reachable by tests), offering one or more file types; and
// writing the file there.
#pragma once

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "base/result.h"

class QWidget;

namespace quorvantis::toolkit {

struct FileType {
    QString label;  // "PDF document"
    QString suffix;  // "pdf", without the dot
};

struct SaveChoice {
    QString path;  // absolute
    std::size_t type = 0;  // index into the offered types
};

// The object name of the save dialog while it is open.
inline constexpr const char* kSaveDialogName = "saveDialog";

// Asks, in a modal dialog over `parent`, for a file to save, starting in the
// folder of the last file saved while the program runs (at first the user's
// home folder) with `baseName` followed by the first type's suffix.
// Choosing another type changes the suffix of the name; a name typed without
// a suffix gets the chosen type's. An existing file is replaced only after
// the user has confirmed it. None when the user cancels.
std::optional<SaveChoice> askSaveFile(QWidget* parent, const QString& caption, const QString& baseName,
                                      const std::vector<FileType>& types);

// A file name made of a title: characters that file systems refuse or that
// separate folders are left out, runs of spaces become one, and what is left
// is trimmed ("Zelda II: The Adventure of Link" -> "Zelda II The Adventure of
// Link"). `fallback` when nothing is left.
QString fileNameFor(const QString& title, const QString& fallback);

// Writes `bytes` as the whole content of the file `path`, as every file the
// program writes is written (quorvantis::writeFileWhole): `path` is replaced
// whole (a symbolic link there is replaced, not followed) or left as it was.
// A failure is the cause in lower case ending with a full stop ("permission
// denied."); its code is the system's error number.
Status saveFileWhole(const QString& path, std::string_view bytes);

}  // namespace quorvantis::toolkit
