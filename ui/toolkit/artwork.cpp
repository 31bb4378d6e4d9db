#include "ui/toolkit/artwork.h"

// The resource library is static: its registration is pulled in explicitly.
static void initQuorvantisResources() { Q_INIT_RESOURCE(quorvantis); }

namespace quorvantis::toolkit {

namespace {
void ensureResources() {
    static const bool done = (initQuorvantisResources(), true);
    (void)done;
}
}  // namespace

QPixmap logoPicture() {
    // The logo's pixels as an uncompressed bitmap, made once from
    // resources/logo.gif: it loads without the GIF plugin and its decoder,
    // which would be a good share of the main window's start-up.
    ensureResources();
    return QPixmap(QStringLiteral(":/quorvantis/logo.bmp"));
}

QIcon programIcon() {
    // Built once and shared: every window shows the same icon. Windows carry
    // the 48-pixel picture only: on X11 every size of a window's icon is
    // decoded and sent to the server when the window is created, and desktops
    // that want a larger one take the installed 256-pixel icon of the
    // desktop entry instead.
    static const QIcon icon = [] {
        ensureResources();
        return QIcon(QStringLiteral(":/quorvantis/icon.png"));
    }();
    return icon;
}

}  // namespace quorvantis::toolkit
