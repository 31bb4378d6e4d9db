/*
 * Makes Return or keypad Enter click a focused push button: pressOnEnter installs a filter object
 * on the button, parented to it, that clicks the button and swallows those presses.
 */
#include "ui/info/press_on_enter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace quorvantis::info {

namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Return or any other modifier passes the key on unhandled; keypad Enter carries
        // only the keypad flag and still counts.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        static_cast<QPushButton*>(watched)->click();
        return true;
    }
};

}  // namespace

void pressOnEnter(QPushButton* button) { button->installEventFilter(new EnterPresses(button)); }

}  // namespace quorvantis::info
