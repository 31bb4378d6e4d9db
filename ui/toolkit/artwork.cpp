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
    // Built once and shared: every window shows the same icon.
    static const QIcon icon = [] {
        ensureResources();
        QIcon result(QStringLiteral(":/quorvantis/icon.png"));
        result.addFile(QStringLiteral(":/quorvantis/icon-256.png"));
        return result;
    }();
    return icon;
}

}  // namespace quorvantis::toolkit
