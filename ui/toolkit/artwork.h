// The program's pictures, compiled in from resources/.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace quorvantis::toolkit {

// The logo picture, 321 x 246 pixels.
QPixmap logoPicture();

// The program icon of every window, 48 x 48 pixels.
QIcon programIcon();

}  // namespace quorvantis::toolkit
