#pragma once

#include "render/screen_rect.h"

#include <QByteArray>
#include <QPoint>
#include <cstdint>

class TGLFont;

// A label of the map view: a text (8-bit, one glyph per byte) with its size measured in the map
// view's bitmap font, drawn centred in a rectangle. Screen entries own theirs; the font outlives
// them.
class TGLText {
public:
    // Width is the font's width of AText; Height that of "A", whatever the text holds.
    TGLText(TGLFont& AFont, const QByteArray& AText);
    // Where the text's top-left corner goes in ARect: centred, the halves of the differences
    // rounded toward zero, so a text wider than ARect starts left of it.
    QPoint Origin(const TScreenRect& ARect) const;
    // Draws the text at Origin (ARect) in the current colour; needs the map view's context current.
    void Render(const TScreenRect& ARect) const;

    TGLFont* Font = nullptr;
    QByteArray Text;
    int32_t Width = 0;
    int32_t Height = 0;
};
