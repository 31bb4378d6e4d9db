// Top-level windows: declared frame, title-bar buttons and client size;
// modal and modeless showing; the outer position on the screen.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

class QMenuBar;
class QWidget;

namespace quorvantis::toolkit {

enum class Frame {
    FixedSingle,  // the user can move the window but not resize it
    Sizable,  // the user can move and resize it
};

struct WindowSpec {
    QString caption;
    int clientWidth = 0;  // twips
    int clientHeight = 0;  // twips
    Frame frame = Frame::FixedSingle;
    bool minimizeButton = false;
    bool maximizeButton = false;
    QColor background;  // invalid: the system's button-face colour
};

// Window flags of a top-level window with a title bar, system menu, close
// box and the requested minimize and maximize buttons.
Qt::WindowFlags windowFlags(bool minimizeButton, bool maximizeButton);

// Makes `window` a top-level window as declared and returns its client area,
// the widget that holds the controls. Without a menu bar the window itself is
// the client area. A menu bar sits above the client area and is not part of
// it: the window then gets a child client area of the declared size.
QWidget* setUpWindow(QWidget& window, const WindowSpec& windowSpec, QMenuBar* menuBar = nullptr);

// Shows a top-level window modally and returns when it has closed; until then
// no other window of the program takes input. The window is deleted when it
// closes.
void showModal(QWidget* window);

// Shows a top-level window modeless and returns at once. The window is
// deleted when it closes. A window that is already shown is brought to the
// front and activated; it is neither rebuilt nor moved.
void showModeless(QWidget* window);

// Shows a short message with an OK button over `parent` and returns at once:
// nothing waits for the user, and only `parent` takes no input until the
// message is closed; `parent` is then active again. The message is deleted
// when it closes, or with `parent`. `name` is the message's object name.
void showMessage(QWidget* parent, const QString& name, const QString& text);

// The window's outer top-left corner on the screen, frame and title bar
// included.
QPoint outerTopLeft(const QWidget& window);
// Puts the window's outer top-left corner at `position`; may be called
// before the window is first shown.
void setOuterTopLeft(QWidget& window, QPoint position);

}  // namespace quorvantis::toolkit
