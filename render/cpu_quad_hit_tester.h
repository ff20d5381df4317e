#pragma once

#include "render/quad_hit_tester.h"

// The diamond hit test without GL: whether the centre of the pixel lies inside the quad, taken as
// the two triangles (top, left, bottom) and (top, bottom, right). Points on an edge may go either
// way, as they may in the selection mode.
class TCpuQuadHitTester final : public TQuadHitTester {
public:
    bool QuadContains(const TScreenQuad& AQuad, int AX, int AY) override;
};
