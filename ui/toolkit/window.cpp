/*
 * Turns a declared WindowLayout into a real top-level window and shows windows in three ways.
 * setUpWindow sets flags, title, role, pixel size (converted from twips) and background, and
 * returns the client area: the window itself, or a child below a menu bar. Window's constructor
 * creates the menu bar first, because setUpWindow places it. At each show, Window's showEvent
 * routes key presses of its own push buttons through eventFilter. showModal blocks in a local loop
 * until the window is destroyed, showMessage returns at once, and showModeless reuses a window
 * that is already visible.
 */
#include "ui/toolkit/window.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/toolkit/artwork.h"
#include "ui/toolkit/controls.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/twips.h"

namespace quorvantis::toolkit {

Qt::WindowFlags windowFlags(bool minimizeButton, bool maximizeButton) {
    // With CustomizeWindowHint, only the hints listed here (and the optional buttons) appear on
    // the title bar.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

QWidget* setUpWindow(QWidget& window, const WindowLayout& windowLayout, QMenuBar* menuBar) {
    window.setWindowFlags(windowFlags(windowLayout.minimizeButton, windowLayout.maximizeButton));
    window.setWindowTitle(windowLayout.caption);
    setAccessibleRole(&window, AccessibleRole::Window);
    const QSize clientSize = twipsSize(windowLayout.clientWidth, windowLayout.clientHeight);
    const bool fixed = windowLayout.frame == Frame::FixedSingle;

    QWidget* client = &window;
    if (menuBar) {
        client = new QWidget(&window);
        client->setObjectName(QStringLiteral("clientArea"));
        // The layout's menu bar slot keeps the bar above the client widget, so the bar never takes
        // height from the declared client size.
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setMenuBar(menuBar);
        layout->addWidget(client);
        if (fixed) {
            client->setFixedSize(clientSize);
            // The window's size then follows the fixed client plus the menu bar, so the user
            // cannot resize it.
            layout->setSizeConstraint(QLayout::SetFixedSize);
        } else {
            client->resize(clientSize);
            // The menu bar's height is added so the client keeps its declared height, e.g. 3000
            // twips is 200 px, and with a 22 px bar the window is 222 px tall.
            window.resize(clientSize.width(), clientSize.height() + menuBar->sizeHint().height());
        }
    } else if (fixed) {
        window.setFixedSize(clientSize);
    } else {
        window.resize(clientSize);
    }

    if (windowLayout.background.isValid()) {
        QPalette palette = client->palette();
        palette.setColor(QPalette::Window, windowLayout.background);
        client->setPalette(palette);
        // Without auto-fill the palette colour is not painted; it also makes the client count as
        // opaque to the stacked lists' cover test.
        client->setAutoFillBackground(true);
    }
    return client;
}

Window::Window(const QString& name, const WindowLayout& windowLayout, const Options& options, QWidget* parent)
    : QWidget(parent),
      options_(options) {
    nameControl(this, name);
    if (options.menuBar) menuBar_ = makeMenuBar(this);
    client_ = setUpWindow(*this, windowLayout, menuBar_);
    setWindowIcon(programIcon());
    setFont(windowFont());
}

void Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Buttons exist by the time the window is shown; installing a filter
    // again replaces the earlier one.
    if (options_.enterPressesFocusedButton)
        for (QPushButton* button : findChildren<QPushButton*>())
            if (button->window() == this) button->installEventFilter(this);  // not a message's own buttons
    if (options_.activateOnShow) activateWindow();
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    // A push button that is not a default button ignores Enter; here it is
    // pressed as Space presses it.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        auto* button = qobject_cast<QPushButton*>(watched);
        // Only plain Enter (the keypad flag allowed) is taken, so modified presses and disabled
        // buttons fall through.
        if (enter && !(key->modifiers() & ~Qt::KeypadModifier) && button && button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void showModal(QWidget* window) {
    // If show() already closed and deleted the window, quit ran before exec and the loop would
    // never end; the guard skips it.
    QPointer<QWidget> guard(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // WA_DeleteOnClose turns closing into deletion, and destroyed then ends the loop.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (guard) loop.exec(QEventLoop::DialogExec);
}

void showMessage(QWidget* parent, const QString& name, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Information, parent->windowTitle(), text, QMessageBox::Ok, parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // With parent as context, the connection goes away if the parent is deleted first.
    QObject::connect(box, &QDialog::finished, parent, [parent] { parent->activateWindow(); });
    box->open();  // window-modal, without a loop of its own
}

void showModeless(QWidget* window) {
    // A visible window keeps its state and position; it is only restored from minimized, raised
    // and activated.
    if (window->isVisible()) {
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
        return;
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

QPoint outerTopLeft(const QWidget& window) { return window.frameGeometry().topLeft(); }

void setOuterTopLeft(QWidget& window, QPoint position) { window.move(position); }

}  // namespace quorvantis::toolkit
