/*
 * Moves focus across a grid of controls with the arrow keys, and shows the keyboard focus marker
 * from the start. arrowKeyGrid installs one filter, owned by the first control, on every control
 * of a row-major list; it moves focus by one control for Left and Right and by one row for Up and
 * Down. showKeyboardFocus sets the window's keyboard-focus-change attribute so the focus frame
 * shows before any key is pressed. It also adds a passing filter that sets the attribute again
 * when a window that is not yet active appears.
 */
#include "ui/toolkit/keyboard.h"

#include <QKeyEvent>
#include <QPointer>

namespace quorvantis::toolkit {

namespace {

class ArrowKeyGrid : public QObject {
public:
    ArrowKeyGrid(const std::vector<QWidget*>& controls, int columns, QObject* parent)
        : QObject(parent),
          columns_(columns) {
        // Held through QPointer, so a deleted control reads as null and is never focused.
        for (QWidget* control : controls) controls_.emplace_back(control);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Any modifier other than the keypad's leaves the arrow key to the control.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        const int step = this->step(key->key());
        if (step == 0) return false;
        const int count = int(controls_.size());
        for (int n = 0; n < count; ++n) {
            if (controls_[n] != watched) continue;
            // Steps count through the row-major list: with 3 columns, Up from index 4 goes to 1,
            // while Up from index 1 targets -2 and is ignored; Right from the end of a row goes on
            // to the next row's first control.
            if (const int target = n + step; target >= 0 && target < count && controls_[target])
                controls_[target]->setFocus(Qt::TabFocusReason);
            // The key is consumed even when there is no target, so at the edge of the grid the
            // arrow does not reach the control.
            return true;
        }
        // A watched object that is not in the list keeps its key.
        return false;
    }

private:
    int step(int key) const {
        switch (key) {
            case Qt::Key_Left:
                return -1;
            case Qt::Key_Right:
                return 1;
            case Qt::Key_Up:
                return -columns_;
            case Qt::Key_Down:
                return columns_;
            default:
                return 0;
        }
    }

    std::vector<QPointer<QWidget>> controls_;
    int columns_;
};

}  // namespace

void arrowKeyGrid(const std::vector<QWidget*>& controls, int columns) {
    if (controls.empty()) return;
    // Owned by the first control, so the filter is deleted along with it.
    auto* grid = new ArrowKeyGrid(controls, columns, controls.front());
    for (QWidget* control : controls) control->installEventFilter(grid);
}

namespace {

// Qt forgets the mark when the window is shown and activated; it is set
// again then, once.
class KeyboardFocusAtStart : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) {
            auto* window = static_cast<QWidget*>(watched);
            window->setAttribute(Qt::WA_KeyboardFocusChange);
            if (QWidget* focus = window->focusWidget()) focus->update();
            // Show can arrive before activation; deleting only at WindowActivate lets the filter
            // handle both events.
            if (event->type() == QEvent::WindowActivate) deleteLater();
        }
        // The event is never consumed.
        return false;
    }
};

}  // namespace

void showKeyboardFocus(QWidget& control) {
    QWidget* window = control.window();
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    // A window that is already active needs no later reset.
    if (!window->isActiveWindow()) window->installEventFilter(new KeyboardFocusAtStart(window));
}

}  // namespace quorvantis::toolkit
