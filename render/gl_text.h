#pragma once

#include "render/screen_rect.h"

#include <QByteArray>
#include <cstdint>

class TGLFont;

// A label of the map view: a text (8-bit, one glyph per byte) with its size measured in the map
// view's bitmap font, drawn centred in a rectangle. Screen entries own theirs. The constructor and
// Render come with the font.
class TGLText {
public:
    // Width is the font's width of AText; Height that of "A", whatever the text holds.
    TGLText(TGLFont& AFont, const QByteArray& AText);
    // Draws the text centred in ARect (the halves of the differences round toward zero).
    void Render(const TScreenRect& ARect) const;

    TGLFont* Font = nullptr;
    QByteArray Text;
    int32_t Width = 0;
    int32_t Height = 0;
};
