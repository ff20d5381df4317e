#include <QApplication>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELLMAR_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLMAR_TEST_ASAN 1
#endif
#endif

#ifdef VELLMAR_TEST_ASAN
// The runtime's watch on __tls_get_addr guesses the extent of a dynamic TLS block from the 16 bytes
// before it when the block starts 16 bytes into a page, a layout of old glibc. Here these blocks
// come from malloc, so whenever one of them (libLLVM's, loaded by llvmpipe) lands there, the guess
// is the allocator's chunk header, and the leak check at exit scans a wild range and dies in its
// tracer ("Tracer caught signal 11"). The watch serves only to add these blocks to the scan's
// roots; being heap memory, they stay under the leak check like any other allocation.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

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
