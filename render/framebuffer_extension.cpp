/*
 * Resolves the framebuffer entry points from the current OpenGL context and hands them out only as
 * a complete set.
 */
#include "render/framebuffer_extension.h"

#include <QOpenGLContext>

namespace {

template <class TEntry> bool resolve(QOpenGLContext& AContext, const char* AName, TEntry& AEntry) {
    AEntry = reinterpret_cast<TEntry>(AContext.getProcAddress(AName));
    return AEntry != nullptr;
}

} // namespace

std::unique_ptr<TFramebufferExtension> TFramebufferExtension::Probe() {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || !context->hasExtension(QByteArrayLiteral("GL_EXT_framebuffer_object")))
        return nullptr;
    auto extension = std::make_unique<TFramebufferExtension>();
    // The chain stops at the first name that cannot be resolved, and the partly filled object is
    // destroyed on return, so a non-null result has all four pointers set.
    if (!resolve(*context, "glGenFramebuffersEXT", extension->GenFramebuffers) ||
        !resolve(*context, "glDeleteFramebuffersEXT", extension->DeleteFramebuffers) ||
        !resolve(*context, "glBindFramebufferEXT", extension->BindFramebuffer) ||
        !resolve(*context, "glFramebufferTexture2DEXT", extension->FramebufferTexture2D))
        return nullptr;
    return extension;
}
