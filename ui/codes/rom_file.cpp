#include "ui/codes/rom_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "ui/toolkit/open_dialog.h"

namespace quorvantis::ui {

std::optional<QString> askRomFile(QWidget* parent, const QString& caption, std::optional<Platform> platform,
                                  const QString& current) {
    // Archives hold ROMs of either console; their members are read by content.
    const QString archives = QStringLiteral(" *.zip *.7z *.gz *.xz *.bz2 *.zst *.tar *.tgz *.rar");
    QString roms = QStringLiteral("NES and SNES ROMs (*.nes *.unh *.unf *.sfc *.smc *.swc *.fig") + archives + u')';
    if (platform == Platform::NES) roms = QStringLiteral("NES ROM (*.nes *.unf *.unh") + archives + u')';
    if (platform == Platform::SNES) roms = QStringLiteral("SNES ROM (*.sfc *.smc *.swc *.fig") + archives + u')';
    const QFileInfo file(current.trimmed());
    const QString folder = !current.trimmed().isEmpty() && file.dir().exists() ? file.absolutePath() : QString();
    return toolkit::askOpenFile(parent, caption, {roms, QStringLiteral("All files (*)")}, folder);
}

}  // namespace quorvantis::ui
