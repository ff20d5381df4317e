/*
 * Collects what a landscape needs from the loaded resources, which must outlive the result because
 * its tile table only views their records.
 */
#include "world/landscape_game_data.h"

#include "gamedata/game_resource_manager.h"

TLandscapeGameData TLandscapeGameData::FromResources(const TGameResourceManager& AResources) {
    TLandscapeGameData data;
    data.StaticTiles = TStaticTileTable(AResources.Tiledata());
    data.AnimCount = AResources.Animdata().AnimCount();
    data.StaticTiledataCount = AResources.Tiledata().StaticCount();
    data.ArtEntryCount = AResources.Art().EntryCount();
    return data;
}
