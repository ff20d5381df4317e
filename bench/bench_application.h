#pragma once

#include <QApplication>

// The one application object of a benchmark program that makes widgets: offscreen unless the
// environment names another platform. AName is the program's name; the first call makes it.
inline QApplication& OffscreenApplication(const char* AName) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(AName), nullptr};
    static QApplication application(argc, argv);
    return application;
}
