/*
 * Builds eight arrow textures from two pictures by repeated quarter turns, places them around the
 * edge of the view and finds the one under a point. Draw hands each arrow its position for the
 * current view size, and HitTest later reads the position back from the arrow, so a resize affects
 * hits only after the next draw.
 */
#include "render/overlay_ui.h"

#include <QTransform>
#include <qopengl.h>

namespace {

// Arrows AFirst, AFirst + 2, ... from APicture, each turned a quarter clockwise from the last.
void makeArrows(TOverlayUI& AOverlay, TTextureFactory& AFactory, const QImage& APicture, int32_t AFirst) {
    QImage picture = APicture;
    // The step of 2 keeps the two calls apart: from 0 it fills 0, 2, 4, 6, from 1 it fills 1, 3,
    // 5, 7, turned by 0, 90, 180 and 270 degrees.
    for (int32_t i = AFirst; i < TOverlayUI::kArrowCount; i += 2) {
        AOverlay.Arrows[size_t(i)] = std::make_unique<TGLArrow>(AFactory, picture);
        // With y downwards a positive angle turns clockwise.
        if (!picture.isNull())
            picture = picture.transformed(QTransform().rotate(90));
    }
}

} // namespace

TOverlayUI::TOverlayUI(TTextureFactory& AFactory, const QImage& ACorner, const QImage& AEdge) {
    makeArrows(*this, AFactory, ACorner, 0);
    makeArrows(*this, AFactory, AEdge, 1);
}

int32_t TOverlayUI::HitTest(int32_t AX, int32_t AY) const {
    for (int32_t i = 0; i < kArrowCount; ++i) {
        const TGLArrow& arrow = *Arrows[size_t(i)];
        if (arrow.HitTest(AX - arrow.CurrentX, AY - arrow.CurrentY))
            return i;
    }
    return -1;
}

QPoint TOverlayUI::ArrowPosition(int32_t AIndex, int32_t AWidth, int32_t AHeight, int32_t AArrowWidth,
                                 int32_t AArrowHeight) {
    // Integer division truncates toward zero, as the halves must.
    const int32_t left = kMargin;
    // Each half is truncated separately: a view 800 wide and an arrow 33 wide give 400 - 16 = 384,
    // where (800 - 33) / 2 would give 383.
    const int32_t centreX = AWidth / 2 - AArrowWidth / 2;
    const int32_t right = AWidth - AArrowWidth - kMargin;
    const int32_t top = kMargin;
    const int32_t centreY = AHeight / 2 - AArrowHeight / 2;
    const int32_t bottom = AHeight - AArrowHeight - kMargin;
    switch (AIndex) {
    case 0:
        return {left, top};
    case 1:
        return {centreX, top};
    case 2:
        return {right, top};
    case 3:
        return {right, centreY};
    case 4:
        return {right, bottom};
    case 5:
        return {centreX, bottom};
    case 6:
        return {left, bottom};
    // Takes index 7 and also any index outside 0 to 7.
    default:
        return {left, centreY};
    }
}

void TOverlayUI::Draw(int32_t AWidth, int32_t AHeight) {
    if (!Visible)
        return;
    glColor4f(1, 1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (int32_t i = 0; i < kArrowCount; ++i) {
        TGLArrow& arrow = *Arrows[size_t(i)];
        const QPoint at = ArrowPosition(i, AWidth, AHeight, arrow.Width, arrow.Height);
        // An ActiveArrow of -1 equals no index, so no arrow is then drawn as active.
        arrow.DrawGL(at.x(), at.y(), ActiveArrow == i);
    }
}
