#pragma once

#include <QPoint>
#include <array>

// Four corners of a drawn quad; for a terrain diamond in the order top, right, bottom, left.
using TScreenQuad = std::array<QPoint, 4>;

// Tells whether the view pixel (AX, AY) lies on a terrain diamond, for the hit test of the draw
// list. The map view answers with the GL's selection mode; the CPU twin gives the same answer away
// from the diamond's edges and serves where no GL runs.
class TQuadHitTester {
public:
    virtual ~TQuadHitTester() = default;
    virtual bool QuadContains(const TScreenQuad& AQuad, int AX, int AY) = 0;
};
