#include "world/static_tile_table.h"

#include "gamedata/tiledata_provider.h"

TStaticTileTable::TStaticTileTable(const TTiledataProvider& AProvider) : FTiles(AProvider.StaticTiles()) {}

const TStaticTiledata& TStaticTileTable::NoTile() {
    static const TStaticTiledata noTile;
    return noTile;
}
