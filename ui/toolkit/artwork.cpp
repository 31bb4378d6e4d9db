#include "ui/toolkit/artwork.h"

#include <QGuiApplication>

// The resource library is static: its registration is pulled in explicitly.
static void initQuorvantisResources() { Q_INIT_RESOURCE(quorvantis); }

namespace quorvantis::toolkit {

namespace {
void ensureResources() {
    static const bool done = (initQuorvantisResources(), true);
    (void)done;
}

// More than one device pixel to a pixel on some screen (a scale factor of 2,
// a 192 dpi screen): the pictures drawn twice as fine are used there.
bool fineScreen() { return qGuiApp && qGuiApp->devicePixelRatio() > 1.0; }
}  // namespace

QPixmap logoPicture() {
    ensureResources();
    if (fineScreen()) {
        QPixmap fine(QStringLiteral(":/quorvantis/logo@2x.png"));
        fine.setDevicePixelRatio(2.0);
        return fine;
    }
    return QPixmap(QStringLiteral(":/quorvantis/logo.gif"));
}

QIcon programIcon() {
    ensureResources();
    QIcon icon(QStringLiteral(":/quorvantis/icon.png"));
    icon.addFile(QStringLiteral(":/quorvantis/icon@2x.png"));
    icon.addFile(QStringLiteral(":/quorvantis/icon-256.png"));
    return icon;
}

}  // namespace quorvantis::toolkit
