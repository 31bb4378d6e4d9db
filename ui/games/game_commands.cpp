/*
 * Carries out Open Sheet and Play... for one scan row of the Your Games window. Each command
 * checks the row first: the file must be usable and its release identified. Only then does it call
 * the ROM opener or the Play dialog. Every case that cannot go on ends as a message over the
 * window, with false returned. Paths become text through Qt's file-name decoding, so names in the
 * local encoding show as the user knows them.
 */
#include "ui/games/game_commands.h"

#include <QFile>
#include <QPointer>

#include "rom/archive.h"
#include "ui/games/games_model.h"
#include "ui/play/play_dialog.h"
#include "ui/rom/open_rom.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

namespace {

using toolkit::fromUtf8;

// Converts the native path bytes the way Qt decodes file names; used both for full paths and for
// bare file names.
QString pathText(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
}

// All messages from these commands share the object name kGamesMessageName, so they can be found
// by it.
void tell(QWidget* window, const QString& text) {
    toolkit::showMessage(window, QString::fromLatin1(kGamesMessageName), text);
}

}  // namespace

bool openGameSheet(QWidget* window, QWidget* mainWindow, const collection::ScanRow& row) {
    const QString name = GamesModel::text(row, GamesModel::File);
    // A file the scan could not use has no game to open, and its fault text is the only
    // explanation there is to give.
    if (!row.isRom()) {
        tell(window, QStringLiteral("\"%1\" cannot be used: %2").arg(name, toolkit::sentenceEnd(fromUtf8(row.fault))));
        return false;
    }
    // A usable but unknown ROM has no catalogue key and so no sheet; the message names the Console
    // column's text to say which sheets to check it against.
    if (!row.identified()) {
        tell(window,
             QStringLiteral("\"%1\" is not a known release of any %2 game in the catalogue, so it has no sheet. To check "
                            "a sheet's codes against it, choose Check Against ROM... (Ctrl+Shift+O) in that sheet's "
                            "window.")
                 .arg(name, GamesModel::text(row, GamesModel::Console)));
        return false;
    }
    // The row lives in the window's model: what is needed after the sheet
    // has closed is copied first.
    const QString path = pathText(row.file);
    const std::string member = row.member;
    // openFoundRom may show a modal sheet and run an event loop, in which the window can be
    // deleted; the guard tells afterwards whether `window` may still be used.
    QPointer<QWidget> self(window);
    // With no main window, the sheet is placed by this window instead.
    const Status opened = openFoundRom(path, member, mainWindow ? mainWindow : window);
    if (!self) return false;
    if (!opened) {
        tell(window,
             QStringLiteral("Could not open \"%1\": %2").arg(name, toolkit::sentenceEnd(fromUtf8(opened.error().message))));
        return false;
    }
    return true;
}

bool playGameRom(QWidget* window, const collection::ScanRow& row) {
    const QString name = GamesModel::text(row, GamesModel::File);
    // Play needs an identified row; isRom() picks which message fits: an unknown ROM, or a file
    // that cannot be used.
    if (!row.identified()) {
        tell(window,
             row.isRom()
                 ? QStringLiteral("\"%1\" is not a known release of any game in the catalogue: Play needs the game's "
                                  "sheet. Open the sheet of the game from the main window and choose this ROM there.")
                       .arg(name)
                 : QStringLiteral("\"%1\" cannot be used: %2").arg(name, toolkit::sentenceEnd(fromUtf8(row.fault))));
        return false;
    }
    PlayDialogRequest request;
    request.key = row.key;
    request.romPath = pathText(row.file);
    // A non-empty member means the ROM sits inside an archive.
    if (!row.member.empty()) {
        // The Play dialog reads a plain ROM or an archive's only ROM.
        const Result<std::vector<std::string>> members = rom::listArchiveRoms(row.file);
        // Example: an archive listing two ROMs gives n = 2 and "holds 2 ROMs"; a failed listing
        // gives n = 0, but the text says "none that can be read" instead.
        if (!members || members->size() != 1) {
            const std::size_t n = members ? members->size() : 0;
            tell(window, QStringLiteral("Play needs a ROM file or an archive that holds one ROM only, and \"%1\" holds "
                                        "%2. Unpack \"%3\" to play it.")
                             .arg(pathText(row.file.filename()))
                             .arg(members ? QStringLiteral("%1 %2").arg(n).arg(n == 1 ? "ROM" : "ROMs")
                                          : QStringLiteral("none that can be read"))
                             .arg(fromUtf8(row.member)));
            return false;
        }
    }
    openPlayDialog(window, request);
    return true;
}

}  // namespace quorvantis::ui
