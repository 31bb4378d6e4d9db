// Opening a ROM file: File > Open ROM... and a ROM dropped on the main window
// open the sheet of the game the ROM is, as its list row opens it, with the
// ROM attached (the sheet's codes checked against it); a ROM dropped on a
// sheet window is checked against that sheet when it is that game, or when
// no game is known for it, and opens its own game's sheet otherwise.
//
// An archive (.zip, .7z, .gz...) gives its ROM; one holding several asks
// which, in a small list.
//
// A file that is no ROM, a ROM no sheet is known for, or a ROM of the other
// console gets a short message over the window it was given to, naming the
// file and the cause; nothing else changes.
#pragma once

#include <QString>
#include <string>

#include "base/result.h"

class QWidget;

namespace quorvantis::ui {

class SheetWindow;

// The object name of the messages.
inline constexpr const char* kRomMessageName = "romMessage";
// The list that asks which ROM of an archive to open is ui/codes/rom_file.h's
// askRomMember (kRomMemberDialogName).

// File > Open ROM...: asks for a ROM file and opens it as openRom does.
void askAndOpenRom(QWidget* mainWindow);

// Opens the sheet of the ROM at `path` at the corner of `mainWindow`, in the
// window mode of the sheet's list row, with the ROM attached.
void openRom(const QString& path, QWidget* mainWindow);

// Opens the sheet of a ROM found earlier (the Your Games window): the file at
// `path`, or its archive member `member` when that is not empty, read again
// and opened as openRom opens it. Says nothing itself: the Error tells why
// nothing opened (the file cannot be read any more, no game is known for it).
Status openFoundRom(const QString& path, const std::string& member, QWidget* mainWindow);

// A file dropped on `sheet`. Another game's sheet opens at the corner of
// `mainWindow` (of the sheet itself when there is none).
void openRomOnSheet(const QString& path, SheetWindow& sheet, QWidget* mainWindow);

}  // namespace quorvantis::ui
