/*
 * Places a window frame inside the screen's available area: centredOver and offsetFrom build a
 * frame rectangle, then clamp it with keepOnScreen when the widget has a screen.
 */
#include "ui/toolkit/placement.h"

#include <QScreen>
#include <QWidget>
#include <QtGlobal>

namespace quorvantis::toolkit {

QRect keepOnScreen(QRect frame, const QRect& room) {
    // Using qMax pins an oversized frame to the room's left edge: with a room at x 0, 100 wide,
    // and a frame 150 wide at x 30, the upper bound is max(0, -50) = 0, so x becomes 0.
    frame.moveLeft(qBound(room.left(), frame.left(), qMax(room.left(), room.x() + room.width() - frame.width())));
    frame.moveTop(qBound(room.top(), frame.top(), qMax(room.top(), room.y() + room.height() - frame.height())));
    return frame;
}

QPoint centredOver(const QWidget& over, QSize size) {
    QRect frame(QPoint(), size);
    frame.moveCenter(over.frameGeometry().center());
    if (const QScreen* screen = over.screen()) frame = keepOnScreen(frame, screen->availableGeometry());
    return frame.topLeft();
}

QPoint offsetFrom(const QWidget& over, QPoint offset, QSize size) {
    const QRect outer = over.frameGeometry();
    // The frame's thickness is added so the clamped rectangle has the new window's full outer
    // size.
    const QSize frame = outer.size() - over.geometry().size();
    const QRect placed(outer.topLeft() + offset, size + frame);
    const QScreen* screen = over.screen();
    return screen ? keepOnScreen(placed, screen->availableGeometry()).topLeft() : placed.topLeft();
}

}  // namespace quorvantis::toolkit
