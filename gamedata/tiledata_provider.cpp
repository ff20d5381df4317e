/*
 * Keeps the tile records in memory and carries changes through to the file. Construction reads the
 * device once and parses it front to back. From then on a read hands out a cached record or a
 * clone of one, and a store updates the cache first and the file second. GetTileDataOffset has to
 * agree with the group layout that LoadEntries steps through, or a store would land on the wrong
 * record.
 */
#include "gamedata/tiledata_provider.h"

#include "gamedata/byte_reader.h"
#include "gamedata/data_file_error.h"
#include "gamedata/device_io.h"
#include "platform/logger.h"

#include <limits>
#include <stdexcept>

// Each group of 32 records has its own 4-byte header, so the headers passed on the way count too.
// Id 70 is in group 2 (70 / 32) at place 6 (70 % 32): two whole terrain groups, 4 bytes, then six
// records.
int64_t GetTileDataOffset(int32_t AID) {
    using P = TTiledataProvider;
    if (AID < P::kLandTileCount)
        return int64_t(AID / P::kGroupLength) * P::kLandGroupSize + P::kGroupHeaderSize +
               int64_t(AID % P::kGroupLength) * TLandTiledata::kSize;
    const int64_t s = int64_t(AID) - P::kLandTileCount;
    return P::kLandPartSize + (s / P::kGroupLength) * P::kStaticGroupSize + P::kGroupHeaderSize +
           (s % P::kGroupLength) * TStaticTiledata::kSize;
}

TTiledataProvider::TTiledataProvider(QIODevice& AData, bool AReadOnly) : TMulProvider(AData, AReadOnly) {
    LoadEntries();
}

TTiledataProvider::TTiledataProvider(const QString& AData, bool AReadOnly) : TMulProvider(AData, AReadOnly) {
    LoadEntries();
}

TTiledataProvider::~TTiledataProvider() = default;

void TTiledataProvider::LoadEntries() {
    const QByteArray bytes = ReadWholeDevice(Data());
    const int64_t size = bytes.size();
    // A shorter file would leave terrain records unread and make the static count negative.
    if (size < kLandPartSize)
        throw EDataFileError(
            DeviceName(Data()), size,
            QStringLiteral("tile data file is shorter than its terrain part (%1 of %2 bytes)")
                .arg(size)
                .arg(kLandPartSize));
    // Dividing before multiplying drops an incomplete last group: two and a half groups give 2 *
    // 32 = 64 records.
    const int64_t staticCount = (size - kLandPartSize) / kStaticGroupSize * kGroupLength;
    if (staticCount > std::numeric_limits<int32_t>::max())
        throw EDataFileError(DeviceName(Data()), size, QStringLiteral("tile data file too large"));

    TByteReader reader(bytes);
    Logger().Send(LogClasses({2}), QStringLiteral("Loading $4000 LandTiledata Entries"));
    FLandTiles = std::make_unique<TLandTiledata[]>(kLandTileCount);
    for (int32_t i = 0; i < kLandTileCount; ++i) {
        // The header precedes records 0, 32, 64 and so on; without the skip every later record
        // would be read 4 bytes early.
        if (i % kGroupLength == 0)
            reader.Skip(kGroupHeaderSize);
        FLandTiles[size_t(i)].ReadFrom(reader);
    }

    Logger().SendFmt(LogClasses({2}), "Loading $%X StaticTiledata Entries",
                     static_cast<unsigned>(staticCount));
    FStaticTiles = std::make_unique<TStaticTiledata[]>(size_t(staticCount));
    FStaticCount = static_cast<int32_t>(staticCount);
    for (int32_t i = 0; i < FStaticCount; ++i) {
        if (i % kGroupLength == 0)
            reader.Skip(kGroupHeaderSize);
        FStaticTiles[size_t(i)].ReadFrom(reader);
    }
}

const TLandTiledata& TTiledataProvider::LandTile(int32_t AID) const {
    if (AID < 0 || AID >= kLandTileCount)
        return FNoLandTile;
    return FLandTiles[size_t(AID)];
}

const TStaticTiledata& TTiledataProvider::StaticTile(int32_t ANumber) const {
    if (ANumber < 0 || ANumber >= StaticCount())
        return FNoStaticTile;
    return FStaticTiles[size_t(ANumber)];
}

const TTiledata* TTiledataProvider::GetTileData(int32_t AID) const {
    // Negative ids take this branch as well, and LandTile answers them with its empty record.
    if (AID < kLandTileCount)
        return &LandTile(AID);
    return &StaticTile(AID - kLandTileCount);
}

std::unique_ptr<TMulBlock> TTiledataProvider::GetData(int32_t AID, int64_t) {
    // The caller gets a clone, so editing it leaves the cached record alone until SetData stores
    // it.
    std::unique_ptr<TMulBlock> copy = GetTileData(AID)->Clone();
    copy->ID = AID;
    SetCallbacks(*copy);
    return copy;
}

void TTiledataProvider::SetData(int32_t AID, int64_t AOffset, TMulBlock& ABlock) {
    if (AID < 0 || AID >= kLandTileCount + StaticCount())
        return;
    // The values are copied into the cached record rather than replacing it, so that the
    // records GetTileData handed out stay valid.
    if (AID < kLandTileCount) {
        const auto* land = dynamic_cast<const TLandTiledata*>(&ABlock);
        // A record of the wrong kind is refused before the cache or the file has changed.
        if (!land)
            throw std::invalid_argument("TTiledataProvider.SetData: a terrain id needs a terrain record");
        FLandTiles[size_t(AID)].Assign(*land);
    } else {
        const auto* item = dynamic_cast<const TStaticTiledata*>(&ABlock);
        if (!item)
            throw std::invalid_argument("TTiledataProvider.SetData: a static id needs a static record");
        FStaticTiles[size_t(AID - kLandTileCount)].Assign(*item);
    }
    // The file is written at the offset the caller passes; a read-only provider keeps the change
    // in memory only.
    if (!ReadOnly()) {
        SeekDevice(Data(), AOffset);
        ABlock.Write(Data());
    }
}
