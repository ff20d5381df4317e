#pragma once

#include <memory>
#include <qopengl.h>

// The entry points of the framebuffer-object extension, looked up by name at run time.
class TFramebufferExtension {
public:
    using TGenFramebuffers = void(QOPENGLF_APIENTRYP)(GLsizei, GLuint*);
    using TDeleteFramebuffers = void(QOPENGLF_APIENTRYP)(GLsizei, const GLuint*);
    using TBindFramebuffer = void(QOPENGLF_APIENTRYP)(GLenum, GLuint);
    using TFramebufferTexture2D = void(QOPENGLF_APIENTRYP)(GLenum, GLenum, GLenum, GLuint, GLint);

    static constexpr GLenum kFramebuffer = 0x8D40;
    static constexpr GLenum kColorAttachment0 = 0x8CE0;

    // From the current context; null without one, without "GL_EXT_framebuffer_object" or without
    // one of its entry points.
    static std::unique_ptr<TFramebufferExtension> Probe();

    TGenFramebuffers GenFramebuffers = nullptr;
    TDeleteFramebuffers DeleteFramebuffers = nullptr;
    TBindFramebuffer BindFramebuffer = nullptr;
    TFramebufferTexture2D FramebufferTexture2D = nullptr;
};
