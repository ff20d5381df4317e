#pragma once

#include "render/quad_hit_tester.h"

// The diamond hit test in the GL's selection mode: the quad is drawn into a view volume of the one
// pixel and a hit is recorded when any of it falls inside. The map view's context must be current
// (the mouse handlers make it so). Both matrices and the matrix mode are restored afterwards.
class TGLSelectionHitTester final : public TQuadHitTester {
public:
    bool QuadContains(const TScreenQuad& AQuad, int AX, int AY) override;
};
