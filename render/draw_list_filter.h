#pragma once

#include "gamedata/land_tiledata.h"
#include "world/static_tile_table.h"

#include <cstdint>
#include <functional>
#include <span>

class TScreenBuffer;
class TStaticItem;

// What one filter pass of the draw list reads: the altitude range, the static filter, the walk
// marks switch and what follows the pass.
struct TDrawListFilterSettings {
    // Items outside MinZ .. MaxZ (both shown) are filtered out.
    int32_t MinZ = -128;
    int32_t MaxZ = 127;
    // The static filter's test while it is on; empty while it is off, so it is never asked.
    std::function<bool(const TStaticItem&)> PassesFilter;
    bool WalkMarks = false;
    // The lights are collected only at a level above 0 outside the flat view.
    uint8_t LightLevel = 0;
    bool FlatView = false;
    // Run after the pass: the pipeline's flag first, then the light sources of what is shown.
    std::function<void()> MarkFiltered;
    std::function<void()> UpdateLightSources;
};

// Decides for every entry of the draw list (previews aside) whether it is shown, and gives walk
// marks: a terrain cell or a surface is walkable unless something on its cell blocks it.
class TDrawListFilter {
public:
    // Records by tile number; numbers beyond them count as tiles without flags.
    TDrawListFilter(std::span<const TLandTiledata> ALandTiles, TStaticTileTable AStaticTiles)
        : FLandTiles(ALandTiles), FStaticTiles(AStaticTiles) {}

    void ApplyFilters(const TScreenBuffer& ABuffer, const TDrawListFilterSettings& ASettings) const;

private:
    uint64_t LandFlags(int32_t ATile) const;

    std::span<const TLandTiledata> FLandTiles;
    TStaticTileTable FStaticTiles;
};
