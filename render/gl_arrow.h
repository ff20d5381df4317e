#pragma once

#include <QImage>
#include <cstdint>
#include <qopengl.h>

class TTextureFactory;

// One scroll arrow: its picture at the top-left corner of a texture-sized picture, the texture
// (made at the first draw and given back to the factory with the arrow), where it was last drawn
// and a hit test on the picture's alpha. The factory must outlive the arrow.
class TGLArrow {
public:
    // The picture is copied; one without pixels gives an arrow that is never drawn or hit.
    TGLArrow(TTextureFactory& AFactory, const QImage& APicture);
    ~TGLArrow();
    TGLArrow(const TGLArrow&) = delete;
    TGLArrow& operator=(const TGLArrow&) = delete;

    // Makes the texture (no mipmaps, nearest filters, clamped), unless the picture is empty.
    void UpdateTexture();
    // (AX, AY) relative to the arrow's top-left corner: inside the real picture and not fully
    // transparent there.
    bool HitTest(int32_t AX, int32_t AY) const;
    // Remembers (AX, AY) and draws the texture-sized quad there, colour-inverted when AActive.
    void DrawGL(int32_t AX, int32_t AY, bool AActive);

    QImage Graphic;
    GLuint Texture = 0;
    int32_t RealWidth = 0;
    int32_t RealHeight = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t CurrentX = 0;
    int32_t CurrentY = 0;

private:
    TTextureFactory& FFactory;
};
