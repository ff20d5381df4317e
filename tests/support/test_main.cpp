#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with an application object, so that widgets, timers and sockets work
// inside the tests: on the display when there is one (OpenGL needs it), offscreen otherwise.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb;offscreen");
    // Given a display, the offscreen platform loads the X11 GL drivers, whose allocations at unload
    // cannot be told from leaks; offscreen tests need no display.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qunsetenv("DISPLAY");
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
