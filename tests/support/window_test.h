// Helpers of the window tests: deleting closed windows, looking into a modal
// window from inside its event loop, dropping a file on a window, and a
// fixture that shows one window.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <QHelpEvent>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <functional>

namespace quorvantis::test {

// Deletes windows that have closed (they delete themselves later).
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Runs `trigger`; once a modal window is up, runs `inside` with it and then
// closes it. Returns whether a modal window came up at all.
inline bool whileModal(const std::function<void()>& trigger, const std::function<void(QWidget*)>& inside) {
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || seen) return;
        seen = true;
        poll.stop();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
        QPointer<QWidget> guard(modal);
        inside(modal);
        if (guard) guard->close();
    });
    poll.start();
    QTimer guardTimer;  // a modal window nobody closes must not hang the run
    guardTimer.setSingleShot(true);
    QObject::connect(&guardTimer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    guardTimer.start(20000);
    trigger();
    QTest::qWait(50);
    flushDeletes();
    return seen;
}

// Runs `trigger`; each popup menu or modal window that comes up meanwhile is
// handed to `handle` (which must close it), in the order they come, except
// those `passOver` names (a message the code under test closes itself).
// Returns how many were handed over. A window nobody closes is closed after
// 20 s, so that a test fails instead of hanging.
inline int handleWindows(const std::function<void()>& trigger, const std::function<void(QWidget*)>& handle,
                         const std::function<bool(QWidget*)>& passOver = {}) {
    int seen = 0;
    QPointer<QWidget> last;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* up = QApplication::activePopupWidget();
        if (!up) up = QApplication::activeModalWidget();
        if (!up || up == last || !up->isVisible() || (passOver && passOver(up))) return;
        last = up;
        ++seen;
        handle(up);
    });
    poll.start();
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    guard.start(20000);
    trigger();
    QTest::qWait(50);
    return seen;
}

// The tooltip a text view shows for a point of its viewport; empty for none.
inline QString toolTipAt(QTextEdit* view, const QPoint& point) {
    // A hidden tooltip fades out; take the last one away at once.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel")) delete widget;
    QHelpEvent help(QEvent::ToolTip, point, view->viewport()->mapToGlobal(point));
    QApplication::sendEvent(view->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Drags `path` over `window` to `at` (window coordinates) and drops it
// there, as the window system delivers a drag: to the window, which hands it
// to the control under the pointer that takes drops. Whether the drop was
// taken.
inline bool dropFile(QWidget* window, QPoint at, const QString& path, bool asText = false) {
    QMimeData data;
    if (asText)
        data.setText(path);
    else
        data.setUrls({QUrl::fromLocalFile(path)});
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QWindow* handle = window->windowHandle();
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &enter);
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(handle, &leave);
        return false;
    }
    QDropEvent drop(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &drop);
    return drop.isAccepted();
}

// A window of type `W`, shown and active for each test and deleted after it.
template <typename W>
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = new W;
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_));
    }
    void TearDown() override { delete window_.data(); }

    // The window's control of that object name.
    template <typename T = QWidget>
    T* control(const char* name) const {
        auto* found = window_->template findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QPointer<W> window_;
};

}  // namespace quorvantis::test
