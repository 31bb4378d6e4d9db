// Asking for a ROM file: File > Open ROM... and the Play dialog's Browse...
#pragma once

#include <QString>
#include <optional>

#include "catalogue/catalogue.h"

class QWidget;

namespace quorvantis::ui {

// Asks over `parent` for a ROM file, offering the ROMs of `platform` (of
// both consoles when none) first and then all files. Starts in the folder
// of `current` when that exists, else where the last file was opened. The
// chosen file's absolute path, or none when the user cancels.
std::optional<QString> askRomFile(QWidget* parent, const QString& caption, std::optional<Platform> platform,
                                  const QString& current = {});

}  // namespace quorvantis::ui
