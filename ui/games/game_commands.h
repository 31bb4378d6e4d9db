// What Open Sheet and Play... do with a row of the Your Games window. A row
// that cannot be opened or played (an unknown ROM, a file that cannot be
// used, a pack of several ROMs for Play) is told in a message over the
// window, with what to do instead.
#pragma once

#include <QWidget>

#include "collection/scan.h"

namespace quorvantis::ui {

// The object name of the window's messages.
inline constexpr const char* kGamesMessageName = "gamesMessage";

// Opens the sheet of the row's game with its ROM attached, as File > Open
// ROM... does, placed by `mainWindow` (the window itself when there is
// none). True when the sheet was opened (and, being modal, has closed again).
bool openGameSheet(QWidget* window, QWidget* mainWindow, const collection::ScanRow& row);

// Opens the Play dialog of the row's game on its ROM over `window`. True
// when the dialog was opened (and has closed again).
bool playGameRom(QWidget* window, const collection::ScanRow& row);

}  // namespace quorvantis::ui
