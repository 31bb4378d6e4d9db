// Context menus from the keyboard: the Menu key and Shift+F10.
#pragma once

#include <QPoint>

#include <optional>

class QAbstractItemView;
class QContextMenuEvent;
class QObject;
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

// Where an item view's context menu opens, and for which row: at the mouse
// and the row under it (-1 for none), or from the keyboard just below the
// current item. `watched` is the view or its viewport, whichever got the
// request. None when the keyboard asks and no item is current.
struct ItemMenuPlace {
    QPoint global;
    int row = -1;
};
std::optional<ItemMenuPlace> itemMenuPlace(const QAbstractItemView& view, const QObject* watched,
                                           const QContextMenuEvent& request);

}  // namespace quorvantis::toolkit
