// The program's pictures, compiled in from resources/.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace quorvantis::toolkit {

// The logo picture, 321 x 246 pixels.
QPixmap logoPicture();

// The program icon, 48 x 48 pixels (with a 256 x 256 version when present).
QIcon programIcon();

}  // namespace quorvantis::toolkit
