#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <functional>
#include <utility>

// Stand-ins for the parts of the map view whose own modules do not exist yet: they hold what the
// map view hands them and draw nothing. Each goes when its module (the bitmap font, the scroll
// arrows, the light manager) takes its place.

// The bitmap font: the glyph picture (program resource 3) and the raw glyph table (resource 4).
struct TMapFontStandIn {
    QImage FontImage;
    QByteArray FontInfo;
};

// The eight scroll arrows of the map view: whether they are shown and which one is under the mouse.
struct TOverlayStandIn {
    // The arrow at the view pixel (AX, AY), -1 for none: without arrows drawn, none is hit.
    int32_t HitTest(int32_t AX, int32_t AY) const {
        (void)AX;
        (void)AY;
        return -1;
    }

    bool Visible = false;
    int32_t ActiveArrow = -1;
};

// The light manager: the cell-to-screen callback it is made with and the chosen light level.
class TLightManagerStandIn {
public:
    using TScreenPositionEvent =
        std::function<void(uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY)>;

    explicit TLightManagerStandIn(TScreenPositionEvent AGetScreenPosition)
        : GetScreenPosition(std::move(AGetScreenPosition)) {}

    void SetLightLevel(uint8_t ALevel) {
        LightLevel = ALevel;
        OverlayValid = false;
    }

    TScreenPositionEvent GetScreenPosition;
    uint8_t LightLevel = 0;
    bool OverlayValid = false;
};
