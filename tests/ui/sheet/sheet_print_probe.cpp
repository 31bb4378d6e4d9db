// Opens a sheet window, presses Print and reports what the user would see,
// one "key=value" line each:
//   pending   1 when the click returned before the job had ended
//   messages  how many failure messages the window showed
//   message   the text of the last one
//   open      1 when the window was still open at the end
//   repainted (with --close) 1 when the window repainted while the job waited
//   closed    (with --close) 1 when Close took the window away at once
// The printing tests run it in an environment in which printing fails.
//
//   sheet_print_probe [--close] [--wait SECONDS]
// Without --close it waits (up to 60 s, or SECONDS) for the job's end.
// With --close it presses Close right after Print, while the job is pending,
// and lets the event loop run a little longer, as the program would.
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "catalogue/catalogue.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/fonts.h"
#include "ui/toolkit/printing.h"

// Counts the paint events of the widget it watches.
struct PaintCounter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quorvantis::toolkit::installFonts();
    const QStringList args = QApplication::arguments();
    const bool closeAtOnce = args.contains(QStringLiteral("--close"));
    const qsizetype wait = args.indexOf(QStringLiteral("--wait"));
    const int waitMs = wait > 0 ? args.value(wait + 1).toInt() * 1000 : 60000;

    QPointer<quorvantis::ui::SheetWindow> window =
        new quorvantis::ui::SheetWindow(*quorvantis::Catalogue::instance().entryByKey("nes1942"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return 2;

    QTest::mouseClick(window->printButton(), Qt::LeftButton);
    QPointer<quorvantis::toolkit::PrintJob> job = window->findChild<quorvantis::toolkit::PrintJob*>();
    std::printf("pending=%d\n", int(!job.isNull()));

    if (closeAtOnce) {
        // The window still repaints while the job waits ...
        PaintCounter paints;
        window->installEventFilter(&paints);
        window->update();
        QTest::qWait(100);
        std::printf("repainted=%d\n", int(paints.count > 0 && !job.isNull()));
        // ... and Close takes it away at once.
        QTest::mouseClick(window->closeButton(), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::printf("closed=%d\n", int(window.isNull()));
        QTest::qWait(500);  // the job's worker is still waiting for the server
        std::fflush(stdout);
        return 0;
    }

    // Messages are counted as they appear; the window stays usable meanwhile.
    int messages = 0;
    QString message;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs && !job.isNull()) QTest::qWait(20);
    QTest::qWait(100);
    if (!window.isNull()) {
        for (QMessageBox* box : window->findChildren<QMessageBox*>(QStringLiteral("printFailureMessage"))) {
            if (!box->isVisible()) continue;
            ++messages;
            message = box->text();
            box->accept();
        }
    }
    std::printf("messages=%d\nmessage=%s\nopen=%d\n", messages, qPrintable(message),
                int(!window.isNull() && window->isVisible()));
    return job.isNull() ? 0 : 3;
}
