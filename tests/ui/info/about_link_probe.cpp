// Opens frmAbout on the offscreen platform, clicks one of its labels (or asks
// it to open an address directly), waits for the desktop's opener to end and
// writes what happened to standard output, one "key value" line each:
//   caption  the clicked label's text
//   message  the text of a message the window showed, empty when none
//   open     1 when the About window is still shown afterwards
//   active   1 when the About window is the active window afterwards
//   focus    the name of the About window's control that has the focus
//
//   about_link_probe LABEL
//   about_link_probe --address ADDRESS
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include "ui/info/about_window.h"
#include "ui/toolkit/fonts.h"

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quorvantis::toolkit::installFonts();
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) return 2;

    auto* about = new quorvantis::ui::AboutWindow;
    about->show();
    about->activateWindow();
    if (!QTest::qWaitForWindowActive(about)) return 3;

    // A message box runs its own loop; this timer reads and closes it.
    QString message;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->accept();
        }
    });
    watcher.start(20);

    QTextStream out(stdout);
    if (args[1] == QLatin1String("--address")) {
        about->openLink(args.value(2));
    } else {
        auto* label = about->findChild<QLabel*>(args[1]);
        if (!label) return 4;
        out << "caption " << label->text() << '\n';
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    }
    // The opener runs on in the background and the window learns of its
    // failure when it ends: wait for the probe's child processes to end.
    const QString children = QStringLiteral("/proc/self/task/%1/children").arg(QCoreApplication::applicationPid());
    auto childrenRunning = [&children] {
        QFile file(children);
        return file.open(QIODevice::ReadOnly) && !file.readAll().trimmed().isEmpty();
    };
    QElapsedTimer clock;
    clock.start();
    do QTest::qWait(50);
    while (childrenRunning() && clock.elapsed() < 20000);
    QTest::qWait(100);

    QWidget* focus = about->focusWidget();
    out << "message " << message.simplified() << '\n';
    out << "open " << (about->isVisible() ? 1 : 0) << '\n';
    out << "active " << (QApplication::activeWindow() == about ? 1 : 0) << '\n';
    out << "focus " << (focus ? focus->objectName() : QString()) << '\n';
    delete about;
    return 0;
}
