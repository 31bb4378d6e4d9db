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
    // At 1x the logo's pixels come from an uncompressed bitmap made beside
    // logo.gif: it loads without the GIF plugin and its decoder, which would
    // be a good share of the main window's start-up.
    return QPixmap(QStringLiteral(":/quorvantis/logo.bmp"));
}

QIcon programIcon() {
    // Built once and shared: every window shows the same icon. On X11 every
    // size of a window's icon is decoded and sent to the server when the
    // window is created, so windows carry the 48-pixel drawing, and the one
    // twice as fine only where a screen is; desktops that want a large icon
    // take the installed 256-pixel one of the desktop entry.
    static const QIcon icon = [] {
        ensureResources();
        QIcon result(QStringLiteral(":/quorvantis/icon.png"));
        if (fineScreen()) result.addFile(QStringLiteral(":/quorvantis/icon@2x.png"));
        return result;
    }();
    return icon;
}

}  // namespace quorvantis::toolkit
