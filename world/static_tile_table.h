#pragma once

#include "gamedata/static_tiledata.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class TTiledataProvider;

// The static tile records that the draw order reads, indexed by the static tile number (without
// $4000). A number outside the table gives an all-zero record: the server may name tiles that this
// client's game data does not have. It only views the records, which stay the provider's.
class TStaticTileTable {
public:
    TStaticTileTable() = default;
    explicit TStaticTileTable(std::span<const TStaticTiledata> ATiles);
    explicit TStaticTileTable(const TTiledataProvider& AProvider);

    const TStaticTiledata& Get(int32_t ANumber) const {
        if (ANumber < 0 || size_t(ANumber) >= FTiles.size())
            return NoTile();
        return FTiles[size_t(ANumber)];
    }
    int32_t Count() const { return int32_t(FTiles.size()); }

    // What the draw list's rebuild asks of every static, read from one byte per tile: its records
    // are 112 bytes apart, and a large view's rebuild would otherwise miss the cache on most.
    // The bonus of TStaticItem::UpdatePriorities: 1 when not Background, 1 more with a height.
    uint8_t PriorityBonus(int32_t ANumber) const { return Traits(ANumber) & kBonusMask; }
    bool Translucent(int32_t ANumber) const { return Traits(ANumber) & kTranslucent; }

private:
    static const TStaticTiledata& NoTile();
    static uint8_t TraitsOf(const TStaticTiledata& ATile);
    uint8_t Traits(int32_t ANumber) const {
        if (ANumber < 0 || size_t(ANumber) >= FTiles.size())
            return kNoTileTraits;
        return (*FTraits)[size_t(ANumber)];
    }

    // The bonus in the low two bits.
    static constexpr uint8_t kBonusMask = 3;
    static constexpr uint8_t kTranslucent = 4;
    // The all-zero record: not Background, no height.
    static constexpr uint8_t kNoTileTraits = 1;

    std::span<const TStaticTiledata> FTiles;
    // Shared by the copies: the landscape, the filter and the light manager each hold one.
    std::shared_ptr<const std::vector<uint8_t>> FTraits;
};
