/*
 * Lets a window take drops of local files and hands the first file's path to a callback.
 * acceptFileDrops creates one filter owned by the window and installs it on the window and on the
 * child controls that accept drops at the time of the call. localFiles decides both whether a drag
 * is accepted and what a drop delivers.
 */
#include "ui/toolkit/file_drops.h"

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <utility>

namespace quorvantis::toolkit {

namespace {

class FileDropFilter : public QObject {
public:
    FileDropFilter(QWidget* window, std::function<void(const QString&)> dropped)
        : QObject(window),
          window_(window),
          dropped_(std::move(dropped)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* drag = static_cast<QDragMoveEvent*>(event);
                // A drag with no local file goes on unchanged, so a control can still take text or
                // other data.
                if (localFiles(drag->mimeData()).isEmpty()) return false;  // the control's own, or refused
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
                return true;
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                const QStringList files = localFiles(drop->mimeData());
                if (files.isEmpty()) return false;
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
                // A zero-delay timer runs the callback after the drop has returned; with window_
                // as the timer's context and the QPointer check, it never runs for a destroyed
                // window. Only the first of several files is passed on.
                QTimer::singleShot(0, window_, [window = QPointer<QWidget>(window_), dropped = dropped_,
                                                path = files.front()] {
                    if (window) dropped(path);
                });
                return true;
            }
            default:
                // Every other event goes on to the watched object.
                return QObject::eventFilter(watched, event);
        }
    }

private:
    QWidget* window_;
    std::function<void(const QString&)> dropped_;
};

}  // namespace

QStringList localFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files << url.toLocalFile();
    return files;
}

void acceptFileDrops(QWidget* window, std::function<void(const QString&)> dropped) {
    auto* filter = new FileDropFilter(window, std::move(dropped));
    window->setAcceptDrops(true);
    window->installEventFilter(filter);
    // A control that takes drops of its own gets the drag before the window.
    for (QWidget* control : window->findChildren<QWidget*>())
        if (control->acceptDrops()) control->installEventFilter(filter);
}

}  // namespace quorvantis::toolkit
