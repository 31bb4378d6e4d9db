#include "ui/toolkit/open_url.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace quorvantis::toolkit {

bool openWebAddress(const QString& address, QObject* context, std::function<void()> failed) {
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) ||
        url.host().isEmpty())
        return false;
    QPointer<QObject> guard(context);
    auto fail = [guard, failed = std::move(failed)] {
        if (guard && failed) failed();
    };
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && !defined(Q_OS_ANDROID)
    // Free desktops open addresses through xdg-open, which picks the user's
    // browser. Qt's own services do the same, but only on some platform
    // plugins and without telling whether it worked; xdg-open's exit status
    // does. It may run as long as the browser it starts, so it is watched,
    // never waited for, and it belongs to no window: closing the window or
    // ending the program leaves the browser alone.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        QTimer::singleShot(0, context, fail);
        return true;
    }
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // a crash also ends in finished()
        fail();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, fail](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0) fail();
        process->deleteLater();
    });
    process->start();
#else
    if (!QDesktopServices::openUrl(url)) QTimer::singleShot(0, context, fail);
#endif
    return true;
}

}  // namespace quorvantis::toolkit
