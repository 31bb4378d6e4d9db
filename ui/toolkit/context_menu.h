// Context menus from the keyboard: the Menu key and Shift+F10.
#pragma once

#include <QPoint>

class QTextEdit;
class QWidget;

namespace quorvantis::toolkit {

// Makes the Menu key and Shift+F10 open `widget`'s context menu while it has
// the focus: the widget gets a QContextMenuEvent whose reason is Keyboard, at
// keyboardMenuPosition() for a text view and at its centre otherwise. Where
// the window system already turns the Menu key into such an event, the menu
// still opens once.
void enableKeyboardContextMenu(QWidget* widget);

// Where a context menu opened from the keyboard belongs in a text view, in
// the view's coordinates: just below the text cursor, or at the view's centre
// when the cursor is scrolled out of sight.
QPoint keyboardMenuPosition(const QTextEdit& view);

}  // namespace quorvantis::toolkit
