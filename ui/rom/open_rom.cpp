/*
 * Reads a ROM file, or one ROM inside an archive, identifies it against the known releases, and
 * opens the catalogue sheet of its first match with the image attached. readRom and openIdentified
 * are shared by the entry points. openRom tells each failure in a message. openFoundRom returns
 * its failures as an Error. openRomOnSheet attaches the ROM to the sheet it was dropped on when
 * the ROM is that game or matches no game.
 */
#include "ui/rom/open_rom.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "catalogue/catalogue.h"
#include "rom/archive.h"
#include "rom/releases.h"
#include "rom/rom_image.h"
#include "ui/sheet/sheet_window.h"
#include "ui/codes/rom_file.h"
#include "ui/toolkit/keyboard.h"
#include "ui/toolkit/text.h"
#include "ui/toolkit/window.h"

namespace quorvantis::ui {

using toolkit::fromUtf8;

namespace {

void tell(QWidget* over, const QString& text) {
    toolkit::showMessage(over, QString::fromLatin1(kRomMessageName), text);
}

QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }

// The ROM at `path` (an archive's only ROM, or the one the user picks), or
// none after saying why over `over`.
std::optional<rom::RomImage> readRom(const QString& path, QWidget* over) {
    // QFile::encodeName gives the path in the local 8-bit encoding that std::filesystem expects
    // here.
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    // Tells the cause over `over` and yields no image, so every read failure both speaks and
    // returns nothing.
    const auto failed = [&](const Error& error) {
        tell(over, QStringLiteral("Could not read the ROM \"%1\": %2")
                       .arg(fileNameOf(path), toolkit::sentenceEnd(fromUtf8(error.cause))));
        return std::nullopt;
    };
    if (!rom::isArchiveFile(file)) {
        Result<rom::RomImage> read = rom::readRom(file);
        if (!read) return failed(read.error());
        return std::move(*read);
    }
    const Result<std::vector<std::string>> names = rom::listArchiveRoms(file);
    if (!names) return failed(names.error());
    // With a single ROM in the archive, that ROM is opened without asking.
    std::string member = names->front();
    if (names->size() > 1) {
        // The question runs its own event loop, during which `over` may be closed and deleted. The
        // QPointer shows whether it is still alive afterwards.
        QPointer<QWidget> alive(over);
        const std::optional<std::string> chosen = askRomMember(over, QStringLiteral("Open ROM"), path, *names);
        // A cancelled choice and a vanished window both end quietly, with no message.
        if (!chosen || !alive) return std::nullopt;
        member = *chosen;
    }
    Result<rom::RomImage> read = rom::readArchiveRom(file, member);
    if (!read) return failed(read.error());
    return std::move(*read);
}

QString consoleText(rom::Console console) { return fromUtf8(rom::consoleName(console)); }

// Opens the sheet of the first match with the ROM attached; false when the
// catalogue has no such entry.
bool openIdentified(const rom::RomImage& image, const rom::Identification& identification, const QString& path,
                    QWidget* mainWindow) {
    // Matches are tried in order. One whose key the catalogue lacks is skipped, so the first match
    // that has an entry wins.
    for (const rom::ReleaseMatch& match : identification.matches) {
        const CatalogueEntry* entry = Catalogue::instance().entryByKey(match.key);
        if (!entry) continue;
        // -1 leaves the sheet's paragraph as it is. openSheet runs the callback both for a new
        // window and for one already open, so an open sheet gets the ROM attached too.
        openSheet(entry->key, entry->mode, mainWindow, -1,
                  [&](SheetWindow& sheet) {
                      sheet.attachRom(image, identification, path);
                      // Opened from the keyboard as often as not: the focus
                      // (on Print) is shown from the start.
                      toolkit::showKeyboardFocus(sheet);
                  });
        return true;
    }
    return false;
}

}  // namespace

void askAndOpenRom(QWidget* mainWindow) {
    const std::optional<QString> path = askRomFile(mainWindow, QStringLiteral("Open ROM"), std::nullopt);
    if (path) openRom(*path, mainWindow);
}

void openRom(const QString& path, QWidget* mainWindow) {
    const std::optional<rom::RomImage> image = readRom(path, mainWindow);
    if (!image) return;
    // Identified by its contents together with the file name the image carries (for an archive,
    // the member's name).
    const rom::Identification identification = rom::identify(*image, image->fileName);
    if (openIdentified(*image, identification, path, mainWindow)) return;
    // Reached when there are no matches, and also when none of the matches has a catalogue entry.
    tell(mainWindow, QStringLiteral("\"%1\" is not a known release of any %2 game in the catalogue, so it has no "
                                    "sheet. To check a sheet's codes against it, choose Check Against ROM... (Ctrl+Shift+O) in "
                                    "that sheet's window, or drop it there.")
                         .arg(fileNameOf(path), consoleText(image->console)));
}

// An empty `member` means a plain file. Otherwise the archive is read straight at that member,
// without the question readRom may ask.
Status openFoundRom(const QString& path, const std::string& member, QWidget* mainWindow) {
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    Result<rom::RomImage> image = member.empty() ? rom::readRom(file) : rom::readArchiveRom(file, member);
    if (!image) return image.error();
    const rom::Identification identification = rom::identify(*image, image->fileName);
    if (openIdentified(*image, identification, path, mainWindow)) return {};
    return errorOf(QStringLiteral("\"%1\" is not a known release of any %2 game in the catalogue, so it has no sheet.")
                       .arg(fromUtf8(image->fileName), consoleText(image->console))
                       .toStdString());
}

void openRomOnSheet(const QString& path, SheetWindow& sheet, QWidget* mainWindow) {
    // readRom may ask which archive member to open and run an event loop meanwhile, so the sheet's
    // survival is checked once it returns.
    QPointer<SheetWindow> target(&sheet);
    const std::optional<rom::RomImage> image = readRom(path, &sheet);
    if (!image || !target) return;
    // The sheet's platform comes from its own entry. If its key is no longer in the catalogue,
    // nothing happens.
    const CatalogueEntry* entry = Catalogue::instance().entryByKey(sheet.entryKey());
    if (!entry) return;
    const rom::Console console = sheets::consoleOf(entry->platform);
    if (image->console != console) {
        tell(&sheet, QStringLiteral("\"%1\" is a %2 ROM, and this sheet's codes are for the %3. Drop it on the "
                                    "main window to open its own sheet.")
                         .arg(fileNameOf(path), consoleText(image->console), consoleText(console)));
        return;
    }
    const rom::Identification identification = rom::identify(*image, image->fileName);
    // True when any of the matches is this sheet's game, not only the first.
    const bool thisGame = std::any_of(identification.matches.begin(), identification.matches.end(),
                                      [&](const rom::ReleaseMatch& match) { return match.key == entry->key; });
    // A ROM of this game, or one that no game is known for (a hack, a
    // translation, an unknown revision): the user chose this sheet for it.
    if (thisGame || !identification.identified()) {
        sheet.attachRom(*image, identification, path);
        return;
    }
    // Another game's ROM opens that game's sheet. If none of its matches has a catalogue entry,
    // the ROM is attached here after all. With no main window, the new sheet takes this sheet's
    // corner.
    if (!openIdentified(*image, identification, path, mainWindow ? mainWindow : &sheet))
        sheet.attachRom(*image, identification, path);
}

}  // namespace quorvantis::ui
