// The program's pictures, compiled in from resources/.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace quorvantis::toolkit {

// The logo picture, 321 x 246 pixels. Where a screen has more than one device
// pixel to a pixel, the logo drawn at 642 x 492 with a device pixel ratio of 2.
QPixmap logoPicture();

// The program icon, 48 x 48 pixels, with the same drawing at 96 x 96 for
// screens at twice the density and a 256 x 256 version for desktops.
QIcon programIcon();

}  // namespace quorvantis::toolkit
