#include "render/gl_texture.h"

#include <GL/glu.h>
#include <QOpenGLContext>
#include <QtEndian>

// Format_ARGB32 holds each pixel as a native 32-bit 0xAARRGGBB, which is B, G, R, A in memory only
// on a little-endian machine.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "textures are uploaded as BGRA bytes");

GLuint UploadTexture(const QImage& AImage, TTextureMipmaps AMipmaps) {
    if (AImage.isNull() || AImage.width() <= 0 || AImage.height() <= 0)
        return 0;
    const QImage image =
        AImage.format() == QImage::Format_ARGB32 ? AImage : AImage.convertToFormat(QImage::Format_ARGB32);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows of Format_ARGB32 are 4-byte multiples, so the default alignment of 4 reads them right;
    // it is set anyway in case someone changed it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (AMipmaps == TTextureMipmaps::Build)
        gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA8, image.width(), image.height(), GL_BGRA, GL_UNSIGNED_BYTE,
                          image.constBits());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     image.constBits());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    return texture;
}

void DeleteGLTexture(GLuint ATexture) {
    if (ATexture != 0)
        glDeleteTextures(1, &ATexture);
}

bool ProbeNonPowerOfTwo(const QOpenGLContext& AContext) {
    return AContext.hasExtension(QByteArrayLiteral("GL_ARB_texture_non_power_of_two"));
}
