#pragma once

#include <cstdint>

class TLightManager;
class TLightMaterial;
class TWorldItem;

// One light of the view: where its centre lies on screen and the shape it adds to the overlay.
// Holds one reference to its material.
class TLightSource {
public:
    // The shape of the item's light id; without one the light keeps (0, 0, 0) and no material
    // and is left out of the overlay.
    TLightSource(TLightManager& AManager, const TWorldItem& AItem);
    ~TLightSource();
    TLightSource(const TLightSource&) = delete;
    TLightSource& operator=(const TLightSource&) = delete;

    int32_t X = 0;
    int32_t Y = 0;
    // The item's altitude x 4: the pixels it is raised by.
    int16_t Z = 0;
    TLightMaterial* Material = nullptr;
};
