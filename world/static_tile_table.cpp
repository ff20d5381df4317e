/*
 * Reduces each tile record to one byte of draw traits when the table is built, so that later trait
 * lookups need not touch the records. Copies of a table share those bytes, which are not
 * recomputed if a record changes afterwards.
 */
#include "world/static_tile_table.h"

#include "gamedata/tiledata_flags.h"
#include "gamedata/tiledata_provider.h"

TStaticTileTable::TStaticTileTable(std::span<const TStaticTiledata> ATiles) : FTiles(ATiles) {
    auto traits = std::make_shared<std::vector<uint8_t>>(ATiles.size());
    for (size_t n = 0; n < ATiles.size(); ++n)
        (*traits)[n] = TraitsOf(ATiles[n]);
    FTraits = std::move(traits);
}

TStaticTileTable::TStaticTileTable(const TTiledataProvider& AProvider)
    : TStaticTileTable(AProvider.StaticTiles()) {}

uint8_t TStaticTileTable::TraitsOf(const TStaticTiledata& ATile) {
    uint8_t bonus = 0;
    if (!ATile.HasFlag(TTileDataFlag::Background))
        ++bonus;
    if (ATile.Height > 0)
        ++bonus;
    // A non-Background tile with height 5 has bonus 2; if Translucent too, it gives 2 | 4 = 6.
    return uint8_t(bonus | (ATile.HasFlag(TTileDataFlag::Translucent) ? kTranslucent : 0));
}

const TStaticTiledata& TStaticTileTable::NoTile() {
    static const TStaticTiledata noTile;
    return noTile;
}
