#include "ui/toolkit/window.h"

#include <QEventLoop>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/toolkit/accessibility.h"
#include "ui/toolkit/twips.h"

namespace quorvantis::toolkit {

Qt::WindowFlags windowFlags(bool minimizeButton, bool maximizeButton) {
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
    if (maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

QWidget* setUpWindow(QWidget& window, const WindowSpec& windowSpec, QMenuBar* menuBar) {
    window.setWindowFlags(windowFlags(windowSpec.minimizeButton, windowSpec.maximizeButton));
    window.setWindowTitle(windowSpec.caption);
    setAccessibleRole(&window, AccessibleRole::Window);
    const QSize clientSize = twipsSize(windowSpec.clientWidth, windowSpec.clientHeight);
    const bool fixed = windowSpec.frame == Frame::FixedSingle;

    QWidget* client = &window;
    if (menuBar) {
        client = new QWidget(&window);
        client->setObjectName(QStringLiteral("clientArea"));
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->setMenuBar(menuBar);
        layout->addWidget(client);
        if (fixed) {
            client->setFixedSize(clientSize);
            layout->setSizeConstraint(QLayout::SetFixedSize);
        } else {
            client->resize(clientSize);
            window.resize(clientSize.width(), clientSize.height() + menuBar->sizeHint().height());
        }
    } else if (fixed) {
        window.setFixedSize(clientSize);
    } else {
        window.resize(clientSize);
    }

    if (windowSpec.background.isValid()) {
        QPalette palette = client->palette();
        palette.setColor(QPalette::Window, windowSpec.background);
        client->setPalette(palette);
        client->setAutoFillBackground(true);
    }
    return client;
}

void showModal(QWidget* window) {
    QPointer<QWidget> guard(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window->show();
    if (guard) loop.exec(QEventLoop::DialogExec);
}

void showMessage(QWidget* parent, const QString& name, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Information, parent->windowTitle(), text, QMessageBox::Ok, parent);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, parent, [parent] { parent->activateWindow(); });
    box->open();  // window-modal, without a loop of its own
}

void showModeless(QWidget* window) {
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
