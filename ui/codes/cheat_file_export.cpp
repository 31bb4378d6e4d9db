/*
 * Runs the Export Cheats flow from the save dialog to the finished file. The console's formats
 * become the dialog's file types, and the index of the type chosen picks the format that the
 * caller's write callback renders. The bytes are then saved whole, and only after that are the
 * notes told. Every failure goes through tellFailure, which shows the message over the window and
 * returns the same text as an Error, so a caller gets back what the user was shown.
 */
#include "ui/codes/cheat_file_export.h"

#include <QDir>
#include <QStringList>
#include <vector>

#include "ui/toolkit/save_dialog.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

using toolkit::fromUtf8;

Error tellFailure(QWidget* window, const QString& message) {
    toolkit::showMessage(window, QString::fromLatin1(kFailureMessageName), message);
    return errorOf(message.toStdString());
}

Error tellSaveFailure(QWidget* window, const QString& path, const Error& cause) {
    return tellFailure(window, QStringLiteral("Could not save \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(path), toolkit::causeOf(cause)));
}

Result<std::optional<QString>> exportCheatFile(QWidget* window, const CheatFileExport& what) {
    // formats and types are filled in the same order, so the index of the file type chosen
    // (choice->type) is also the index of its format in formats.
    const std::vector<sheets::CheatFormat> formats = sheets::formatsFor(what.platform);
    std::vector<toolkit::FileType> types;
    for (sheets::CheatFormat format : formats)
        types.push_back({fromUtf8(sheets::formatLabel(format)), fromUtf8(sheets::fileExtension(format))});
    const auto choice = toolkit::askSaveFile(window, QStringLiteral("Export Cheats"), what.baseName, types);
    // A cancelled dialog is no failure: an empty optional, with nothing written and nothing told.
    if (!choice) return std::optional<QString>();

    const Result<sheets::ExportedCheats> exported = what.write(formats.at(choice->type));
    if (!exported)
        return tellFailure(window,
                           QStringLiteral("Could not export the cheats: %1").arg(fromUtf8(exported.error().message)));
    // A failed write returns before this point and a failed save returns here, so notes are told
    // only for a file that was actually saved.
    if (const Status saved = toolkit::saveFileWhole(choice->path, exported->bytes); !saved)
        return tellSaveFailure(window, choice->path, saved.error());
    if (!exported->notes.empty()) {
        QStringList notes;
        for (const std::string& note : exported->notes) {
            QString sentence = fromUtf8(note);
            // Each note is made a sentence, its first letter capitalised and a full stop added:
            // "codes were dropped" becomes "Codes were dropped."
            sentence[0] = sentence[0].toUpper();
            notes << sentence + QLatin1Char('.');
        }
        toolkit::showMessage(window, QString::fromLatin1(kExportNotesMessageName),
                             QStringLiteral("Saved \"%1\".\n\n%2")
                                 .arg(QDir::toNativeSeparators(choice->path), notes.join(QStringLiteral("\n\n"))));
    }
    return std::optional<QString>(choice->path);
}

}  // namespace quorvantis::ui
