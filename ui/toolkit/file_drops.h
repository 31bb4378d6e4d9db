// Files dropped on a window, from a file manager or a desktop.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMimeData;
class QWidget;

namespace quorvantis::toolkit {

// The local files that drag data carries, in order; none for text, web
// addresses or other data.
QStringList localFiles(const QMimeData* data);

// Makes `window` take drops of local files, over the window and over every
// control in it (a control that takes drops of its own keeps taking other
// data). The pointer shows that a drag that carries a file can be dropped,
// and one that carries none cannot. A drop calls `dropped` with the first
// file's path once the drop has finished, from the event loop, so that what
// it opens (a modal window) does not keep the drag's source waiting.
void acceptFileDrops(QWidget* window, std::function<void(const QString& path)> dropped);

}  // namespace quorvantis::toolkit
