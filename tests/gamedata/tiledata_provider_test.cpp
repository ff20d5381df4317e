/*
 * Checks reading, caching and writing back tile data: a terrain part of 0x4000 records followed by
 * static groups, each group being a 4-byte header and 32 records. The fixture puts a provider over
 * an in-memory file. GetTileData() hands out pointers into the provider's cache, GetBlock() an
 * independent copy, and SetBlock() on a writable provider changes both the cache and the file. Ids
 * from 0 to 0x3FFF are terrain; static n has id 0x4000 + n.
 */
#include "gamedata/data_file_error.h"
#include "gamedata/tiledata_provider.h"
#include "support/capture_log_channel.h"
#include "support/game_data_writer.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using namespace SyntheticGameData;

// The tile data bytes in a buffer, with the provider over them.
struct TiledataFixture {
    QByteArray bytes;
    // Points at bytes, so it must be declared after that array and before the provider that reads
    // from it.
    QBuffer device{&bytes};
    std::unique_ptr<TTiledataProvider> provider;
    explicit TiledataFixture(QByteArray ABytes, bool AReadOnly = true) : bytes(std::move(ABytes)) {
        device.open(AReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite);
        provider = std::make_unique<TTiledataProvider>(device, AReadOnly);
    }
};

// The reference form of dynamic_cast throws std::bad_cast on a record of the wrong kind, so a
// mix-up fails the test rather than reading wrong fields. The result refers to the record passed
// in and must not outlive it.
const auto& asStatic(const TTiledata* tile) {
    return dynamic_cast<const TStaticTiledata&>(*tile);
}
const auto& asLand(const TTiledata* tile) {
    return dynamic_cast<const TLandTiledata&>(*tile);
}

TEST(Tiledata, RecordOffsetsFollowTheGroupLayout) {
    // Terrain records take 30 bytes and static ones 41, so groups take 964 and 1316. Id 0x4021 is
    // static 33: 512 * 964 for the terrain, 1316 for the first group, 4 for the header and 41 for
    // one record give 494929.
    const std::pair<int32_t, int64_t> rows[] = {
        {0, 4},           {0x1F, 934},      {0x20, 968},      {0x3FFF, 493538},
        {0x4000, 493572}, {0x4021, 494929}, {0x401F, 494843},
    };
    for (const auto& [id, offset] : rows)
        EXPECT_EQ(GetTileDataOffset(id), offset) << std::hex << id;
}

struct StaticCountRow {
    int64_t extraBytes; // after the terrain part
    int32_t count;
};

TEST(Tiledata, TheStaticCountIsWholeGroupsOfTheStaticPart) {
    // A partial last group is dropped: 3 * 1316 + 100 bytes still give 3 * 32 = 96 statics, and
    // 1315 bytes give none.
    const StaticCountRow rows[] = {{0, 0}, {1315, 0}, {1316, 32}, {3 * 1316 + 100, 96}, {2048 * 1316, 65536}};
    for (const auto& row : rows) {
        TiledataFixture fixture(QByteArray(kLandPartSize + row.extraBytes, '\0'));
        EXPECT_EQ(fixture.provider->StaticCount(), row.count) << row.extraBytes;
        EXPECT_EQ(fixture.provider->StaticTiles().size(), size_t(row.count));
        EXPECT_EQ(fixture.provider->LandTiles().size(), size_t(0x4000));
    }
}

TEST(Tiledata, LoadingIsLoggedWithTheCountsInUpperCaseHex) {
    auto messages = std::make_shared<std::vector<TLogMessage>>();
    InitializeLogger(std::make_unique<CaptureLogChannel>(messages));
    TiledataFixture fixture(TiledataFile(2048).Bytes());
    TiledataFixture small(TiledataFile(6).Bytes()); // 192 statics
    // The channel shares the vector with this test, so the messages stay readable after the logger
    // is finalized. Each load adds two, terrain first; 192 statics print as $C0.
    FinalizeLogger();
    ASSERT_EQ(messages->size(), 4u);
    for (const auto& message : *messages)
        EXPECT_EQ(message.classes, LogClasses({2}));
    EXPECT_EQ((*messages)[0].text, QStringLiteral("Loading $4000 LandTiledata Entries"));
    EXPECT_EQ((*messages)[1].text, QStringLiteral("Loading $10000 StaticTiledata Entries"));
    EXPECT_EQ((*messages)[3].text, QStringLiteral("Loading $C0 StaticTiledata Entries"));
}

TEST(Tiledata, AFileShorterThanItsTerrainPartIsRejected) {
    // 964 bytes are exactly one terrain group, and the last size is one byte short of all 512. The
    // reported offset is the size itself, the point where the data ends.
    for (const int64_t size : {int64_t(0), int64_t(100), int64_t(964), int64_t(kLandPartSize - 1)}) {
        QByteArray bytes(size, '\0');
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        try {
            TTiledataProvider provider(device, true);
            FAIL() << size << " bytes were accepted";
        } catch (const EDataFileError& error) {
            EXPECT_EQ(error.Offset(), size);
            EXPECT_NE(std::string(error.what()).find("terrain part"), std::string::npos) << error.what();
        }
    }
}

TEST(Tiledata, AMissingFileLeavesTheConstructor) {
    DataFolder folder;
    EXPECT_THROW(TTiledataProvider(folder.FilePath(kTiledataFile), true), EDataFileError);
    folder.Put(kTiledataFile, TiledataFile(1).Bytes());
    TTiledataProvider provider(folder.FilePath(kTiledataFile), true);
    EXPECT_EQ(provider.StaticCount(), 32);
}

// Flag bits across the gaps and the high half, and kept bytes that no reader would guess.
const uint64_t kOddFlags = (1ull << 9) | (1ull << 18) | (1ull << 63) | (1ull << 8) | (1ull << 26);

// The values differ from field to field, so a field dropped or swapped on the way shows up in the
// bytes.
StaticTileRecord oddStatic() {
    StaticTileRecord record;
    record.Flags = kOddFlags | 1; // Background too
    record.Kept8 = 0x81;
    record.LightID = 0x29;
    record.Kept10 = 0xA1B2;
    record.Kept12 = 0xC3;
    record.Kept13 = 0x04;
    record.Kept14 = 0xFFFE;
    record.Kept16 = 0x7F;
    record.Kept17 = 0x80;
    record.Kept18 = 0x1234;
    record.Height = 0xF0;
    // The explicit length is needed: without it the array would end at the first NUL and hold 9
    // bytes instead of 20.
    record.Name = QByteArray("lamp post\0\0\0\0\0\0\0\0\0\0\0", 20);
    return record;
}

TEST(Tiledata, RecordsReadEveryFieldAndWriteBackByteIdentical) {
    TiledataFile file(2);
    const LandTileRecord land{kOddFlags, 0xBEEF, "grass"};
    // Both records are the second one of the second group, so the reader must step over a group
    // header inside each part.
    file.SetLand(0x21, land);
    file.SetStatic(33, oddStatic());
    TiledataFixture fixture(file.Bytes());

    const auto& landTile = asLand(fixture.provider->GetTileData(0x21));
    EXPECT_EQ(landTile.Flags, kOddFlags);
    EXPECT_TRUE(landTile.HasFlag(TTileDataFlag::Surface));
    EXPECT_TRUE(landTile.HasFlag(TTileDataFlag::PartialHue));
    EXPECT_FALSE(landTile.HasFlag(TTileDataFlag::Animation));
    EXPECT_EQ(landTile.TextureID, 0xBEEF);
    EXPECT_EQ(landTile.TileName, QByteArray("grass"));
    EXPECT_EQ(landTile.ToBytes(), LandTileBytes(land));

    const auto& staticTile = asStatic(fixture.provider->GetTileData(0x4000 + 33));
    EXPECT_TRUE(staticTile.HasFlag(TTileDataFlag::Background));
    EXPECT_EQ(staticTile.LightID, 0x29);
    EXPECT_EQ(staticTile.Height, 0xF0);
    EXPECT_EQ(staticTile.Kept14, 0xFFFE);
    EXPECT_EQ(staticTile.TileName, QByteArray("lamp post"));
    EXPECT_EQ(staticTile.ToBytes(), StaticTileBytes(oddStatic()));

    // Through the write-back path of a writable provider, the file stays byte for byte the same.
    const QByteArray original = file.Bytes();
    // The fixture's array shares its data with original until the first write, when Qt detaches
    // it, so original remains a valid reference.
    TiledataFixture writable(original, false);
    // 0x4000 + 63 is the last record of a two-group file and was not set above.
    for (int32_t id : {0x21, 0x4000 + 33, 0x4000 + 63}) {
        auto copy = writable.provider->GetBlock(id);
        writable.provider->SetBlock(id, *copy);
    }
    EXPECT_EQ(writable.bytes, original);
}

struct NameRow {
    QByteArray stored; // 20 bytes
    QByteArray name;
};

TEST(Tiledata, NamesAreTrimmedOfBlanksAndNulsAtBothEndsOnly) {
    // Tabs and line ends count as blanks, while a NUL between letters stays: the fifth name keeps
    // all 5 bytes. A name that fills the field has no terminator. Each row is stored in a terrain
    // and a static record, so both readers are tried.
    const NameRow rows[] = {
        {QByteArray("abcde") + QByteArray(15, '\0'), "abcde"},
        {QByteArray(20, ' '), ""},
        {QByteArray(20, '\0'), ""},
        {QByteArray("  two words\t\r\n       "), "two words"},
        {QByteArray("ab\0cd\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20), QByteArray("ab\0cd", 5)},
        {QByteArray("\xC4\xE2\xE5\xF0\xFC                "),
         "\xC4\xE2\xE5\xF0\xFC"}, // Windows-1251 stays raw
        {QByteArray("exactly twenty chars"), "exactly twenty chars"},
    };
    TiledataFile file(1);
    for (size_t i = 0; i < std::size(rows); ++i) {
        file.SetLand(int(i), {0, 0, rows[i].stored});
        StaticTileRecord record;
        record.Name = rows[i].stored;
        file.SetStatic(int(i), record);
    }
    TiledataFixture fixture(file.Bytes());
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(fixture.provider->GetTileData(int32_t(i))->TileName, rows[i].name) << i;
        EXPECT_EQ(fixture.provider->GetTileData(0x4000 + int32_t(i))->TileName, rows[i].name) << i;
    }
}

TEST(Tiledata, ANameWrittenBackIsCutOrPaddedToTwentyBytes) {
    TLandTiledata land;
    land.TileName = "twenty-five characters!!!";
    // The name starts at byte 10 of a terrain record, after 8 bytes of flags and 2 of texture
    // number, and at byte 21 of a static one.
    EXPECT_EQ(land.ToBytes().mid(10), QByteArray("twenty-five characte"));
    TStaticTiledata item;
    item.TileName = "tree";
    EXPECT_EQ(item.ToBytes().mid(21), QByteArray("tree") + QByteArray(16, '\0'));
    EXPECT_EQ(item.ToBytes().size(), 41);
}

TEST(Tiledata, GetTileDataIsTheCacheAndGetBlockACopy) {
    TiledataFile file(1);
    file.SetStatic(5, oddStatic());
    TiledataFixture fixture(file.Bytes());
    TTiledataProvider& provider = *fixture.provider;

    EXPECT_EQ(provider.GetTileData(0x4005), provider.GetTileData(0x4005));
    EXPECT_EQ(provider.GetTileData(0x4005), &provider.StaticTiles()[5]);
    EXPECT_EQ(provider.GetTileData(0x4005)->ID, 0) << "cached records keep ID 0";

    const auto first = provider.GetBlock(0x4005);
    const auto second = provider.GetBlock(0x4005);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), provider.GetTileData(0x4005));
    // The copy, unlike the cached record, knows its ID and has its change handler bound to the
    // provider.
    EXPECT_EQ(first->ID, 0x4005);
    EXPECT_EQ(first->OnChanged, TMulBlockChanged(&provider, &TMulProvider::BlockChanged));
    EXPECT_EQ(dynamic_cast<const TStaticTiledata&>(*first).ToBytes(), StaticTileBytes(oddStatic()));
    EXPECT_NE(dynamic_cast<const TLandTiledata*>(provider.GetBlock(7).get()), nullptr);
}

TEST(Tiledata, IdsOutsideTheFileGiveASharedAllZeroRecord) {
    TiledataFile file(1);
    StaticTileRecord last;
    last.Height = 9;
    file.SetStatic(31, last);
    TiledataFixture fixture(file.Bytes());
    TTiledataProvider& provider = *fixture.provider;

    EXPECT_EQ(asStatic(provider.GetTileData(0x4000 + 31)).Height, 9);
    // One group holds statics 0 to 31. Ids past them get the same static fallback and negative ids
    // the same terrain one, so callers receive a zeroed record and not a null pointer.
    const TTiledata* pastStatics = provider.GetTileData(0x4000 + 32);
    EXPECT_EQ(pastStatics, provider.GetTileData(INT32_MAX));
    EXPECT_EQ(asStatic(pastStatics).Height, 0);
    EXPECT_EQ(pastStatics->Flags, 0u);
    const TTiledata* negative = provider.GetTileData(-1);
    EXPECT_EQ(negative, provider.GetTileData(INT32_MIN));
    EXPECT_EQ(asLand(negative).TextureID, 0);
    EXPECT_EQ(&provider.StaticTile(-3), pastStatics);
    EXPECT_EQ(&provider.LandTile(0x4000), negative);
}

TEST(Tiledata, AReadOnlyProviderChangesNeitherCacheNorFile) {
    const QByteArray original = TiledataFile(1).Bytes();
    TiledataFixture fixture(original, true);
    TStaticTiledata changed;
    changed.Height = 50;
    fixture.provider->SetBlock(0x4000, changed);
    EXPECT_EQ(asStatic(fixture.provider->GetTileData(0x4000)).Height, 0);
    EXPECT_EQ(fixture.bytes, original);

    TiledataFixture writable(original, false);
    writable.provider->SetBlock(0x4000 + 32, changed); // past the statics: nothing
    EXPECT_EQ(writable.bytes, original);
    writable.provider->SetBlock(0x4000, changed);
    EXPECT_EQ(asStatic(writable.provider->GetTileData(0x4000)).Height, 50);
    EXPECT_EQ(writable.bytes.mid(TiledataFile::StaticOffset(0), 41), changed.ToBytes());
}

} // namespace
