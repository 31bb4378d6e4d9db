// Opens a sheet window, presses Print and reports what the user would see:
// the message shown (if any) and whether the window is still open. The
// printing tests run it with an environment in which printing must fail.
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "catalogue/catalogue.h"
#include "ui/sheet/sheet_window.h"
#include "ui/toolkit/fonts.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quorvantis::toolkit::installFonts();
    const char* key = argc > 1 ? argv[1] : "nes1942";
    QPointer<quorvantis::SheetWindow> window =
        new quorvantis::SheetWindow(*quorvantis::Catalogue::instance().entryByKey(key));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return 2;

    QString message;
    int messages = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            ++messages;
            box->accept();
        }
    });
    poll.start(10);
    QTest::mouseClick(window->printButton(), Qt::LeftButton);
    QTest::qWait(100);
    poll.stop();

    std::printf("messages=%d\nmessage=%s\nopen=%d\n", messages, qPrintable(message),
                int(!window.isNull() && window->isVisible()));
    return 0;
}
