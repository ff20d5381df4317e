#pragma once

#include "render/gl_arrow.h"

#include <QPoint>
#include <array>
#include <cstdint>
#include <memory>

class TTextureFactory;

// The eight scroll arrows over the map view: 0 top-left, 1 top, 2 top-right, 3 right,
// 4 bottom-right, 5 bottom, 6 bottom-left, 7 left. The corner picture makes the even ones and the
// edge picture the odd ones, each a quarter turn clockwise from the one before. Hit tests use
// where the arrows were last drawn ((0, 0) before the first draw).
class TOverlayUI {
public:
    static constexpr int32_t kArrowCount = 8;
    static constexpr int32_t kMargin = 10;

    // ACorner points to the top-left corner, AEdge up; both are copied.
    TOverlayUI(TTextureFactory& AFactory, const QImage& ACorner, const QImage& AEdge);

    // The first arrow hit at (AX, AY), view pixels; -1 for none.
    int32_t HitTest(int32_t AX, int32_t AY) const;
    // Where arrow AIndex of AArrowWidth x AArrowHeight goes in a view of AWidth x AHeight.
    static QPoint ArrowPosition(int32_t AIndex, int32_t AWidth, int32_t AHeight, int32_t AArrowWidth,
                                int32_t AArrowHeight);
    // Draws the arrows over a view of AWidth x AHeight logical pixels, the active one inverted;
    // nothing while not Visible. Needs the map view's context current.
    void Draw(int32_t AWidth, int32_t AHeight);

    std::array<std::unique_ptr<TGLArrow>, kArrowCount> Arrows;
    // The arrow under the mouse, -1 for none.
    int32_t ActiveArrow = -1;
    // Whether the mouse is over the map view.
    bool Visible = false;
};
