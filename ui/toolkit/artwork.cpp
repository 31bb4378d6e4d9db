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
    ensureResources();
    return QPixmap(QStringLiteral(":/quorvantis/logo.gif"));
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
