// GoogleTest main for window tests: one QApplication for the whole run, on
// the offscreen platform unless QT_QPA_PLATFORM says otherwise, with the
// program's fonts and icon installed as the program installs them.
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/toolkit/artwork.h"
#include "ui/toolkit/fonts.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setWindowIcon(quorvantis::toolkit::programIcon());
    quorvantis::toolkit::installFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
