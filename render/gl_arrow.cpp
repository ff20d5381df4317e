/*
 * Keeps a scroll arrow's picture in memory for hit tests and draws it from a texture made on
 * demand. The constructor pads the picture to the texture size; DrawGL uploads it when no texture
 * exists yet.
 */
#include "render/gl_arrow.h"

#include "render/material.h"
#include "render/texture_factory.h"

#include <QPainter>

TGLArrow::TGLArrow(TTextureFactory& AFactory, const QImage& APicture) : FFactory(AFactory) {
    if (!APicture.isNull()) {
        RealWidth = APicture.width();
        RealHeight = APicture.height();
    }
    TMaterial::CalculateTextureDimensions(FFactory.NonPowerOfTwo(), RealWidth, RealHeight, Width, Height);
    if (Width > 0 && Height > 0) {
        Graphic = QImage(Width, Height, QImage::Format_ARGB32);
        Graphic.fill(Qt::transparent);
        QPainter painter(&Graphic);
        // Source mode copies the pixels with their alpha instead of blending them, and HitTest
        // relies on that alpha.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, APicture.convertToFormat(QImage::Format_ARGB32));
    }
}

TGLArrow::~TGLArrow() {
    if (Texture != 0)
        FFactory.DeleteTexture(Texture);
}

void TGLArrow::UpdateTexture() {
    if (Graphic.isNull() || RealWidth <= 0 || RealHeight <= 0)
        return;
    Texture = FFactory.CreateTexture(Graphic);
}

bool TGLArrow::HitTest(int32_t AX, int32_t AY) const {
    // The real size excludes the padding and keeps pixel() in range; an empty picture has size 0
    // and rejects every point.
    if (AX < 0 || AX >= RealWidth || AY < 0 || AY >= RealHeight)
        return false;
    return qAlpha(Graphic.pixel(AX, AY)) != 0;
}

void TGLArrow::DrawGL(int32_t AX, int32_t AY, bool AActive) {
    CurrentX = AX;
    CurrentY = AY;
    if (Texture == 0)
        UpdateTexture();
    // A failed upload leaves 0, so the next draw tries again.
    if (Texture == 0)
        return;
    // The logic op leaves blending out; the alpha test alone keeps the transparent texels from
    // being inverted.
    if (AActive) {
        glEnable(GL_COLOR_LOGIC_OP);
        glLogicOp(GL_COPY_INVERTED);
    }
    glBindTexture(GL_TEXTURE_2D, Texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    // Coordinates 0 to 1 span the padded texture, so the quad takes Width and Height, not the real
    // size.
    glVertex2i(AX, AY);
    glTexCoord2f(1, 0);
    glVertex2i(AX + Width, AY);
    glTexCoord2f(1, 1);
    glVertex2i(AX + Width, AY + Height);
    glTexCoord2f(0, 1);
    glVertex2i(AX, AY + Height);
    glEnd();
    if (AActive)
        glDisable(GL_COLOR_LOGIC_OP);
}
