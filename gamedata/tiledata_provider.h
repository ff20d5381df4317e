#pragma once

#include "gamedata/art_provider.h"
#include "gamedata/land_tiledata.h"
#include "gamedata/mul_provider.h"
#include "gamedata/static_tiledata.h"

#include <span>

// Byte offset of the record of tile AID in the tile data file: terrain below $4000, else static
// AID - $4000.
int64_t GetTileDataOffset(int32_t AID);

// The tile data file, read whole at creation: $4000 terrain records, then as many static records
// as whole groups follow. Lookups are array accesses and never touch the file.
class TTiledataProvider : public TMulProvider {
public:
    // One terrain record for each terrain art id.
    static constexpr int32_t kLandTileCount = TArtProvider::kFirstStaticID;
    static constexpr int32_t kGroupLength = 32;
    static constexpr int64_t kGroupHeaderSize = 4;
    static constexpr int64_t kLandGroupSize = kGroupHeaderSize + kGroupLength * TLandTiledata::kSize;
    static constexpr int64_t kLandPartSize = kLandTileCount / kGroupLength * kLandGroupSize;
    static constexpr int64_t kStaticGroupSize = kGroupHeaderSize + kGroupLength * TStaticTiledata::kSize;

    // Both read the whole file; one shorter than its terrain part raises EDataFileError.
    TTiledataProvider(QIODevice& AData, bool AReadOnly);
    TTiledataProvider(const QString& AData, bool AReadOnly);
    ~TTiledataProvider() override;

    int64_t CalculateOffset(int32_t AID) override { return GetTileDataOffset(AID); }

    // The cached record of AID (terrain below $4000, else static AID - $4000), never to be
    // destroyed. An id outside the file gives a shared all-zero record of the kind its range
    // names (terrain for negative ids, static past the last static).
    const TTiledata* GetTileData(int32_t AID) const;
    const TLandTiledata& LandTile(int32_t AID) const;
    const TStaticTiledata& StaticTile(int32_t ANumber) const;

    std::span<const TLandTiledata> LandTiles() const { return {FLandTiles.get(), size_t(kLandTileCount)}; }
    std::span<const TStaticTiledata> StaticTiles() const {
        return {FStaticTiles.get(), size_t(FStaticCount)};
    }
    int32_t StaticCount() const { return FStaticCount; }

protected:
    // A copy of the cached record, with ID AID; the offset is not used.
    std::unique_ptr<TMulBlock> GetData(int32_t AID, int64_t AOffset) override;
    // Replaces the cached record by ABlock's values, then writes ABlock unless read-only.
    void SetData(int32_t AID, int64_t AOffset, TMulBlock& ABlock) override;

private:
    void LoadEntries();

    // One array per kind: tens of thousands of records are made in one allocation each.
    std::unique_ptr<TLandTiledata[]> FLandTiles;
    std::unique_ptr<TStaticTiledata[]> FStaticTiles;
    int32_t FStaticCount = 0;
    const TLandTiledata FNoLandTile;
    const TStaticTiledata FNoStaticTile;
};
