#pragma once

#include <QImage>
#include <qopengl.h>

class QOpenGLContext;

enum class TTextureMipmaps : uint8_t { None, Build };

// Uploads AImage (any format; converted to Format_ARGB32, whose bytes are B, G, R, A) as a GL_RGBA8
// texture with GL_NEAREST filtering and GL_CLAMP wrapping, and leaves it bound. Without mipmaps
// the minification filter must not be a mipmap one (the GL's default, GL_NEAREST_MIPMAP_LINEAR,
// would make the texture incomplete and draw nothing); with them (power-of-two images only, since
// gluBuild2DMipmaps rescales others) callers may set their own filters afterwards. An image
// without pixels gives texture 0. The context must be current.
GLuint UploadTexture(const QImage& AImage, TTextureMipmaps AMipmaps = TTextureMipmaps::None);

// Deletes ATexture unless it is 0. The context must be current.
void DeleteGLTexture(GLuint ATexture);

// Whether the context takes texture sizes that are not powers of two. Run once, in initializeGL,
// where the map view's context is current, and hand the answer to the texture factory.
bool ProbeNonPowerOfTwo(const QOpenGLContext& AContext);
