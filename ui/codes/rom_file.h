// Asking for a ROM file: File > Open ROM... and the Play dialog's Browse...,
// and which ROM of an archive holding several.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"

class QWidget;

namespace quorvantis::ui {

// Asks over `parent` for a ROM file, offering the ROMs of `platform` (of
// both consoles when none) first and then all files. Starts in the folder
// of `current` when that exists, else where the last file was opened. The
// chosen file's absolute path, or none when the user cancels.
std::optional<QString> askRomFile(QWidget* parent, const QString& caption, std::optional<Platform> platform,
                                  const QString& current = {});

// The object name of the list that asks which ROM of an archive to take.
inline constexpr const char* kRomMemberDialogName = "romMemberDialog";

// Asks over `over`, in a small list captioned `caption`, which of `names`
// (the ROMs of the archive at `archivePath`, not empty) to take; `current`
// is chosen at first when it is among them, else the first. The name
// chosen, or none when the user cancels.
std::optional<std::string> askRomMember(QWidget* over, const QString& caption, const QString& archivePath,
                                        const std::vector<std::string>& names, const std::string& current = {});

}  // namespace quorvantis::ui
