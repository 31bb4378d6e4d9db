#include "ui/toolkit/open_url.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace quorvantis::toolkit {

bool openWebAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
        url.host().isEmpty())
        return false;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    // Free desktops open addresses through xdg-open, which picks the user's
    // browser. Qt's own services do the same, but only on some platform
    // plugins; calling it here works on every one of them.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    return !opener.isEmpty() && QProcess::startDetached(opener, {url.toString(QUrl::FullyEncoded)});
#else
    return QDesktopServices::openUrl(url);
#endif
}

}  // namespace quorvantis::toolkit
