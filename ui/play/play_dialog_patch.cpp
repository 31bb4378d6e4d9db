// The Play dialog's Save Patched ROM... and Save Patch...: the chosen codes
// written into a copy of the ROM, or into an IPS or BPS patch that makes that
// copy, through the save dialog, written whole; refusals and failures told as
// every failure of a file command is (tellFailure).
#include <QDir>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "rom/bps.h"
#include "rom/ips.h"
#include "rom/patch.h"
#include "ui/codes/cheat_file_export.h"
#include "ui/play/play_dialog.h"
#include "ui/toolkit/save_dialog.h"
#include "ui/toolkit/text.h"

namespace quorvantis::ui {

using toolkit::fromUtf8;
using toolkit::plural;

namespace {

// The ROM file as read, and the bytes of its patched copy.
struct PatchedRom {
    rom::RomFile original;
    std::string patched;
    std::size_t codes = 0;
};

// The chosen codes written into the chosen ROM, or the failure told.
Result<PatchedRom> patchChosen(QWidget* window, const play::PlaySelection& selection) {
    if (!selection.hasRom()) return tellFailure(window, QStringLiteral("Choose the game's ROM file first."));
    Result<play::PlaySelection::Chosen> chosen = selection.chosen();
    if (!chosen) return tellFailure(window, fromUtf8(chosen.error().message));
    std::vector<std::string> codes;
    for (const sheets::Cheat& cheat : chosen->cheats)
        if (cheat.enabled)
            for (const genie::Decoded& code : cheat.codes) codes.push_back(code.canonical);
    if (codes.empty()) return tellFailure(window, QStringLiteral("Choose the codes to write into the ROM first."));
    Result<rom::RomFile> file = rom::readRomFile(selection.romPath(), selection.romMember());
    if (!file) return tellFailure(window, fromUtf8(file.error().message));
    Result<std::string> patched = rom::patchRom(*file, codes);
    if (!patched)
        return tellFailure(window, QStringLiteral("Could not write the codes into the ROM:\n%1")
                                       .arg(fromUtf8(patched.error().message)));
    return PatchedRom{std::move(*file), std::move(*patched), codes.size()};
}

// Asks for the file among `types` and writes what `bytesFor` makes for the
// type chosen. The file name saved, or none when the user cancelled.
Result<std::optional<QString>> saveAs(QWidget* window, const QString& caption, const QString& baseName,
                                      const std::vector<toolkit::FileType>& types,
                                      const std::function<Result<std::string>(std::size_t)>& bytesFor) {
    const auto choice = toolkit::askSaveFile(window, caption, baseName, types);
    if (!choice) return std::optional<QString>();
    const Result<std::string> bytes = bytesFor(choice->type);
    if (!bytes)
        return tellFailure(window, QStringLiteral("Could not make the patch: %1").arg(fromUtf8(bytes.error().message)));
    if (const Status saved = toolkit::saveFileWhole(choice->path, *bytes); !saved)
        return tellSaveFailure(window, choice->path, saved.error());
    return std::optional<QString>(QFileInfo(choice->path).fileName());
}

}  // namespace

Status PlayDialog::savePatchedRom() {
    Result<PatchedRom> made = patchChosen(this, selection_);
    if (!made) return made.error();
    // A plain ROM file, named after the ROM itself (an archive's member
    // without its archive).
    const QFileInfo rom(fromUtf8(made->original.image.fileName));
    const QString suffix = rom.suffix().isEmpty()
                               ? (selection_.platform() == Platform::NES ? QStringLiteral("nes") : QStringLiteral("sfc"))
                               : rom.suffix();
    const QString label = QStringLiteral("%1 ROM").arg(fromUtf8(platformName(selection_.platform())));
    const Result<std::optional<QString>> saved =
        saveAs(this, QStringLiteral("Save Patched ROM"), rom.completeBaseName() + QStringLiteral(" (patched)"),
               {{label, suffix}}, [&](std::size_t) -> Result<std::string> { return made->patched; });
    if (!saved) return saved.error();
    if (*saved)
        setStatus(QStringLiteral("Saved %1 with %2 written in.").arg(**saved, plural(made->codes, "code", "codes")));
    return {};
}

Status PlayDialog::savePatch() {
    Result<PatchedRom> made = patchChosen(this, selection_);
    if (!made) return made.error();
    // Patchers and emulators that soft-patch look for a patch named after the ROM.
    const Result<std::optional<QString>> saved = saveAs(
        this, QStringLiteral("Save Patch"), playedBaseName(),
        {{QStringLiteral("IPS patch"), QStringLiteral("ips")}, {QStringLiteral("BPS patch"), QStringLiteral("bps")}},
        [&](std::size_t type) -> Result<std::string> {
            if (type == 0) return rom::makeIps(made->original.bytes, made->patched);
            return rom::makeBps(made->original.bytes, made->patched);
        });
    if (!saved) return saved.error();
    if (*saved)
        setStatus(QStringLiteral("Saved %1 with %2.").arg(**saved, plural(made->codes, "code", "codes")));
    return {};
}

}  // namespace quorvantis::ui
