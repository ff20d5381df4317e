#pragma once

#include "world/static_tile_table.h"

#include <cstdint>

class TGameResourceManager;

// What the landscape reads of the game data when it is made: the static tile records that the
// draw order needs, and the three record counts that bound the usable static tile numbers. The
// records are only viewed; the tile data provider keeps them.
struct TLandscapeGameData {
    TStaticTileTable StaticTiles;
    int32_t AnimCount = 0;
    int32_t StaticTiledataCount = 0;
    int32_t ArtEntryCount = 0;

    static TLandscapeGameData FromResources(const TGameResourceManager& AResources);
};
