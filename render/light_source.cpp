#include "render/light_source.h"

#include "render/draw_list_walk.h"
#include "render/light_manager.h"
#include "render/light_material.h"

namespace {
constexpr int32_t kHalfCell = 22;
constexpr int32_t kAltitudeLift = 4;
} // namespace

TLightSource::TLightSource(TLightManager& AManager, const TWorldItem& AItem) {
    // The material is lent by the cache: the reference is taken before anything else is stored.
    Material = AManager.GetLightMaterial(AManager.LightIDOf(AItem));
    if (!Material)
        return;
    Material->AddRef();
    AManager.GetScreenPosition(AItem.X(), AItem.Y(), X, Y);
    Z = int16_t(DrawZ(AItem) * kAltitudeLift);
    // The centre of the cell's diamond, raised by the altitude.
    Y = Y + kHalfCell - Z;
}

TLightSource::~TLightSource() {
    if (Material)
        Material->DelRef();
}
