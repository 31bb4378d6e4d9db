// Where a window goes on the screen: within the room the screen leaves for
// windows, moved as little as needed.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace quorvantis::toolkit {

// `frame` moved as little as needed to lie within `room`; a frame larger
// than the room keeps its top-left corner in it.
QRect keepOnScreen(QRect frame, const QRect& room);

// The top-left corner of a window of `size` centred over `over`, kept
// within the available area of over's screen.
QPoint centredOver(const QWidget& over, QSize size);

// The outer top-left corner of a window whose client area is `size`, its
// frame as thick as over's and `offset` from over's outer corner, kept within
// the available area of over's screen.
QPoint offsetFrom(const QWidget& over, QPoint offset, QSize size);

}  // namespace quorvantis::toolkit
