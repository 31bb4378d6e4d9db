// Top-level windows: declared frame, title-bar buttons and client size;
// modal and modeless showing; the outer position on the screen.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <QWidget>

class QMenuBar;

namespace quorvantis::toolkit {

enum class Frame {
    FixedSingle,  // the user can move the window but not resize it
    Sizable,  // the user can move and resize it
};

struct WindowLayout {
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
QWidget* setUpWindow(QWidget& window, const WindowLayout& windowLayout, QMenuBar* menuBar = nullptr);

// The base of the program's fixed windows. It names the window (object name
// and accessible name), lays it out from its WindowLayout with an optional menu
// bar, gives it the program icon and the font of controls that set none, and
// keeps two behaviours in one place: a window that is shown takes the input
// (it becomes the active window), and Enter or the keypad's Enter presses the
// push button that has the focus, as Space does, although no button is a
// window's default button.
class Window : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool menuBar = false;  // a menu bar above the client area (see setUpWindow)
        bool activateOnShow = true;
        bool enterPressesFocusedButton = true;
    };

    // The client area, parent of every control: the window itself, or below
    // the menu bar a child of the declared client size.
    QWidget* clientArea() const { return client_; }
    QMenuBar* menuBar() const { return menuBar_; }

protected:
    Window(const QString& name, const WindowLayout& windowLayout, const Options& options, QWidget* parent = nullptr);
    Window(const QString& name, const WindowLayout& windowLayout, QWidget* parent = nullptr)
        : Window(name, windowLayout, Options{}, parent) {}

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* client_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    Options options_;
};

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
