#pragma once

#include "gamedata/static_tiledata.h"

#include <cstdint>
#include <span>

class TTiledataProvider;

// The static tile records that the draw order reads, indexed by the static tile number (without
// $4000). A number outside the table gives an all-zero record: the server may name tiles that this
// client's game data does not have. It only views the records, which stay the provider's.
class TStaticTileTable {
public:
    TStaticTileTable() = default;
    explicit TStaticTileTable(std::span<const TStaticTiledata> ATiles) : FTiles(ATiles) {}
    explicit TStaticTileTable(const TTiledataProvider& AProvider);

    const TStaticTiledata& Get(int32_t ANumber) const {
        if (ANumber < 0 || size_t(ANumber) >= FTiles.size())
            return NoTile();
        return FTiles[size_t(ANumber)];
    }
    int32_t Count() const { return int32_t(FTiles.size()); }

private:
    static const TStaticTiledata& NoTile();

    std::span<const TStaticTiledata> FTiles;
};
