/*
 * Opens context menus from the keyboard and works out where a menu belongs.
 * enableKeyboardContextMenu installs a filter, owned by the widget, that turns the Menu key or
 * Shift+F10 into a Keyboard context-menu event sent straight to that widget. For a text view, the
 * event's position comes from keyboardMenuPosition. itemMenuPlace lets an item view's context-menu
 * handler place both mouse and keyboard requests, and tells it which row they concern.
 */
#include "ui/toolkit/context_menu.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTextEdit>

namespace quorvantis::toolkit {

namespace {

class KeyboardContextMenu : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is masked out so that a key reported from the keypad still counts;
        // any other modifier, as in Ctrl+Shift+F10, leaves the key alone.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool menuKey = key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
        const bool shiftF10 = key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
        if (!menuKey && !shiftF10) return false;
        // On X11 the window system sends the Menu key's context-menu event
        // ahead of the key itself, and the menu it opens takes the key; a
        // Menu key that reaches the widget has opened nothing yet.
        auto* widget = static_cast<QWidget*>(watched);
        const auto* text = qobject_cast<const QTextEdit*>(widget);
        const QPoint at = text ? keyboardMenuPosition(*text) : widget->rect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), key->modifiers());
        QApplication::sendEvent(widget, &menu);
        // The key is consumed, so the widget does not also act on it.
        return true;
    }
};

}  // namespace

void enableKeyboardContextMenu(QWidget* widget) { widget->installEventFilter(new KeyboardContextMenu(widget)); }

QPoint keyboardMenuPosition(const QTextEdit& view) {
    const QRect cursor = view.cursorRect();  // in the viewport's coordinates
    const QWidget* viewport = view.viewport();
    // A cursor whose centre is outside the viewport has been scrolled out of sight; for example, a
    // cursor above the top has a centre with negative y.
    if (!viewport->rect().contains(cursor.center())) return view.rect().center();
    // One pixel below the cursor's bottom-left corner, so the menu opens under the line rather
    // than over it; mapped from viewport to view coordinates.
    return viewport->mapTo(&view, cursor.bottomLeft() + QPoint(0, 1));
}

std::optional<ItemMenuPlace> itemMenuPlace(const QAbstractItemView& view, const QObject* watched,
                                           const QContextMenuEvent& request) {
    QWidget* viewport = view.viewport();
    if (request.reason() == QContextMenuEvent::Mouse) {
        // request.pos() is in the receiver's coordinates: when the view itself got the request,
        // the point is mapped into the viewport, where indexAt and the global mapping expect it.
        const QPoint point = watched == &view ? viewport->mapFrom(&view, request.pos()) : request.pos();
        const QModelIndex index = view.indexAt(point);
        return ItemMenuPlace{viewport->mapToGlobal(point), index.isValid() ? index.row() : -1};
    }
    const QModelIndex current = view.currentIndex();
    if (!current.isValid()) return std::nullopt;
    // 8 pixels right of and 1 below the current item's bottom-left corner; visualRect gives
    // viewport coordinates.
    return ItemMenuPlace{viewport->mapToGlobal(view.visualRect(current).bottomLeft() + QPoint(8, 1)), current.row()};
}

}  // namespace quorvantis::toolkit
