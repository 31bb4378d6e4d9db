/*
 * Asks for a ROM file through the toolkit's open dialog, and for one member of an archive through
 * a QInputDialog list. Both return none on cancel and report no error.
 */
#include "ui/codes/rom_file.h"

#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QStringList>

#include "ui/toolkit/open_dialog.h"
#include "ui/toolkit/text.h"

namespace quorvantis::ui {

std::optional<QString> askRomFile(QWidget* parent, const QString& caption, std::optional<Platform> platform,
                                  const QString& current) {
    // Archives hold ROMs of either console; their members are read by content.
    const QString archives = QStringLiteral(" *.zip *.7z *.gz *.xz *.bz2 *.zst *.tar *.tgz *.rar");
    // The filter for both consoles is the default, and a given platform replaces it with its own
    // extensions; the archive patterns are appended in every case.
    QString roms = QStringLiteral("NES and SNES ROMs (*.nes *.unh *.unf *.sfc *.smc *.swc *.fig") + archives + u')';
    if (platform == Platform::NES) roms = QStringLiteral("NES ROM (*.nes *.unf *.unh") + archives + u')';
    if (platform == Platform::SNES) roms = QStringLiteral("SNES ROM (*.sfc *.smc *.swc *.fig") + archives + u')';
    const QFileInfo file(current.trimmed());
    // current's folder is used only when current, trimmed, is not empty and its folder exists;
    // otherwise an empty QString leaves the start folder to askOpenFile.
    const QString folder = !current.trimmed().isEmpty() && file.dir().exists() ? file.absolutePath() : QString();
    return toolkit::askOpenFile(parent, caption, {roms, QStringLiteral("All files (*)")}, folder);
}

std::optional<std::string> askRomMember(QWidget* over, const QString& caption, const QString& archivePath,
                                        const std::vector<std::string>& names, const std::string& current) {
    // With no names, none is returned at once, as for a cancel, without showing the dialog.
    if (names.empty()) return std::nullopt;
    QInputDialog dialog(over);
    dialog.setObjectName(QString::fromLatin1(kRomMemberDialogName));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(
        QStringLiteral("\"%1\" holds %2 ROMs. Which one?").arg(QFileInfo(archivePath).fileName()).arg(names.size()));
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    QStringList items;
    for (const std::string& name : names) items << toolkit::fromUtf8(name);
    dialog.setComboBoxItems(items);
    const QString first = toolkit::fromUtf8(current);
    // current is preselected when it is in the list, else the first item.
    dialog.setTextValue(items.contains(first) ? first : items.front());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The chosen text is mapped back by index into names, so the string returned is the original
    // UTF-8 name rather than a converted QString; a text not in the list gives none.
    const qsizetype chosen = items.indexOf(dialog.textValue());
    if (chosen < 0) return std::nullopt;
    return names[static_cast<std::size_t>(chosen)];
}

}  // namespace quorvantis::ui
