#pragma once

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QString>
#include <QSurfaceFormat>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif
#endif

// Mesa keeps memory of its own for the process, some of it in a driver that is unloaded before the
// leak checker runs (so no suppression can name it): it is left out of the check.
class DriverAllocations {
public:
    DriverAllocations() {
#ifdef SANITIZER_LSAN_INTERFACE_H
        __lsan_disable();
#endif
    }
    ~DriverAllocations() {
#ifdef SANITIZER_LSAN_INTERFACE_H
        __lsan_enable();
#endif
    }
    DriverAllocations(const DriverAllocations&) = delete;
    DriverAllocations& operator=(const DriverAllocations&) = delete;
};

// One compatibility-profile GL context on an offscreen surface for the whole test program, made at
// the first GL test and kept to the end, as the map view keeps its one context. Missing says why
// there is none (no display, or only a core profile without the fixed-function calls).
struct SharedContext {
    QOpenGLContext* Context = nullptr;
    QOffscreenSurface* Surface = nullptr;
    QString Missing;
};

inline SharedContext& GLContext() {
    static SharedContext shared = [] {
        const DriverAllocations driver;
        SharedContext made;
        QSurfaceFormat format;
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        made.Context = new QOpenGLContext;
        made.Context->setFormat(format);
        if (!made.Context->create()) {
            made.Missing = "no GL context";
            return made;
        }
        made.Surface = new QOffscreenSurface;
        made.Surface->setFormat(made.Context->format());
        made.Surface->create();
        if (!made.Surface->isValid())
            made.Missing = "no GL surface";
        else if (made.Context->format().profile() == QSurfaceFormat::CoreProfile)
            made.Missing = "core profile only";
        return made;
    }();
    return shared;
}

// Makes the shared context current with a new AWidth x AHeight framebuffer bound as ATarget. An
// empty answer when done; else why not, and the test skips.
inline QString BindTestFramebuffer(std::unique_ptr<QOpenGLFramebufferObject>& ATarget, int AWidth,
                                   int AHeight) {
    SharedContext& gl = GLContext();
    if (!gl.Missing.isEmpty())
        return gl.Missing;
    if (!gl.Context->makeCurrent(gl.Surface))
        return QStringLiteral("cannot make the GL context current");
    ATarget = std::make_unique<QOpenGLFramebufferObject>(AWidth, AHeight);
    ATarget->bind();
    return {};
}

// Frees the framebuffer of BindTestFramebuffer, if it made one, and releases the context.
inline void ReleaseTestFramebuffer(std::unique_ptr<QOpenGLFramebufferObject>& ATarget) {
    if (!ATarget)
        return;
    ATarget.reset();
    GLContext().Context->doneCurrent();
}
