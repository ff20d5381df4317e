#pragma once

#include <QImage>
#include <qopengl.h>

// Makes and frees the GL textures of materials, and knows whether the GL takes texture sizes that
// are not powers of two.
//
// GL context policy: there is one GL context, the map view's, and it is current only while the
// view paints (or when a caller makes it current, as the hit test's mouse handler does). Materials
// are made and released elsewhere too: from packet handlers, landscape events and block eviction.
// So a material never touches GL when it is made or released. Its texture is created at its first
// GetTexture, which runs only while painting; a released texture is handed to DeleteTexture, which
// the GL factory only queues, and the queue is emptied at the start of the next paint (and once
// more, with the context made current, before the context goes). The material logic therefore
// runs without any GL, which the tests use with a factory of their own.
class TTextureFactory {
public:
    virtual ~TTextureFactory() = default;

    // A texture of AImage (Format_ARGB32) with nearest filtering and clamped edges, no mipmaps.
    // Called only with the context current.
    virtual GLuint CreateTexture(const QImage& AImage) = 0;
    // Releases a texture that CreateTexture made; callable with or without a current context.
    virtual void DeleteTexture(GLuint ATexture) = 0;
    // Whether the GL takes any texture size; otherwise sides are rounded up to powers of two.
    virtual bool NonPowerOfTwo() const = 0;
};
