/*
 * Checks the animation data provider against files built in memory: how many records it finds,
 * where each field lies, how records are cached and copied, and what a write changes. A test
 * builds the bytes, wraps them in AnimFixture, which opens a buffer and constructs the provider
 * over it, and then compares records with the bytes or the builder's values. The file is a row of
 * 548-byte groups, each a 4-byte header followed by eight 68-byte records, and the expected
 * offsets and counts follow from that.
 */
#include "gamedata/anim_data_provider.h"
#include "support/capture_log_channel.h"
#include "support/game_data_writer.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using namespace SyntheticGameData;

// The member order matters: the buffer points at bytes and the provider uses the buffer, so they
// are built in this order and destroyed in reverse. Tests that call SetBlock pass false to get a
// writable buffer.
struct AnimFixture {
    QByteArray bytes;
    QBuffer device{&bytes};
    std::unique_ptr<TAnimDataProvider> provider;
    explicit AnimFixture(QByteArray ABytes, bool AReadOnly = true) : bytes(std::move(ABytes)) {
        device.open(AReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite);
        provider = std::make_unique<TAnimDataProvider>(device, AReadOnly);
    }
};

TEST(AnimData, EightRecordsPerWholeGroupAndTheCountIsLogged) {
    struct CountRow {
        int size;
        int count;
        const char* message;
    };
    // A partial group counts for nothing: 547 bytes give 0 records, and 548 * 4 + 10 give 4 * 8 =
    // 32. The message shows the count in hexadecimal, so 32 reads $20 and 2000 reads $7D0.
    const CountRow rows[] = {{0, 0, "Loading $0 AnimData entries."},
                             {547, 0, "Loading $0 AnimData entries."},
                             {548, 8, "Loading $8 AnimData entries."},
                             {548 * 4 + 10, 32, "Loading $20 AnimData entries."},
                             {548 * 250, 2000, "Loading $7D0 AnimData entries."}};
    for (const CountRow& row : rows) {
        auto messages = std::make_shared<std::vector<TLogMessage>>();
        // The logger has to be in place before the fixture, because the message is logged while
        // the provider is constructed.
        InitializeLogger(std::make_unique<CaptureLogChannel>(messages));
        AnimFixture fixture(PatternBytes(row.size));
        FinalizeLogger();
        EXPECT_EQ(fixture.provider->AnimCount(), row.count) << row.size;
        ASSERT_EQ(messages->size(), 1u);
        EXPECT_EQ(messages->front().classes, LogClasses({2}));
        EXPECT_EQ(messages->front().text, QString::fromLatin1(row.message));
    }
}

TEST(AnimData, RecordsAreReadFieldByFieldFromTheirPlace) {
    // Record 9 is the second one of the second group: 548 + 4 + 68 = 620. Record 8 comes right
    // after that group's header, at 552.
    EXPECT_EQ(AnimDataEntryOffset(9), 620);
    EXPECT_EQ(AnimDataEntryOffset(0), 4);
    EXPECT_EQ(AnimDataEntryOffset(8), 552);

    AnimdataFile file(4);
    for (int n = 0; n < 32; ++n) {
        AnimRecord& record = file.Record(n);
        // Values run from -63 to 31, so an unsigned reading would show. The other fields start
        // from different bases, so two swapped fields could not match.
        for (int k = 0; k < 64; ++k)
            record.FrameData[size_t(k)] = int8_t(n - k);
        record.Reserved = uint8_t(0xA0 + n);
        record.FrameCount = uint8_t(n);
        record.FrameInterval = uint8_t(0x40 + n);
        record.StartInterval = uint8_t(0x80 + n);
    }
    file.SetTrailingBytes(10);
    const QByteArray bytes = file.Bytes();
    EXPECT_EQ(AnimdataFile::RecordOffset(9), 620);
    AnimFixture fixture(bytes);
    // These are the first and last record of the first group, the first two of the second and the
    // last in the file, where a missed group header would shift the offset.
    for (const int n : {0, 7, 8, 9, 31}) {
        const TAnimData* record = fixture.provider->AnimData(n);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->FrameData[0], int8_t(n)) << n;
        EXPECT_EQ(record->FrameData[63], int8_t(n - 63)) << "signed frames: " << n;
        EXPECT_EQ(record->Reserved, 0xA0 + n);
        EXPECT_EQ(record->FrameCount, n);
        EXPECT_EQ(record->FrameInterval, 0x40 + n);
        EXPECT_EQ(record->StartInterval, 0x80 + n);
        EXPECT_EQ(record->ToBytes(), bytes.mid(AnimDataEntryOffset(n), 68)) << "written back in file order";
        EXPECT_EQ(record->ID, 0);
    }
}

TEST(AnimData, AFrameCountAbove64IsClampedForUseAndKeptForWriting) {
    const std::pair<uint8_t, int> rows[] = {{0, 0}, {1, 1}, {64, 64}, {65, 64}, {255, 64}};
    for (const auto& [stored, used] : rows) {
        AnimdataFile file(1);
        file.Record(3).FrameCount = stored;
        AnimFixture fixture(file.Bytes());
        const TAnimData* record = fixture.provider->AnimData(3);
        EXPECT_EQ(record->UsedFrameCount(), used) << int(stored);
        EXPECT_EQ(record->FrameCount, stored);
        // Byte 65 is the frame count: 64 frame bytes and the reserved byte come before it. The
        // stored 255 has to survive there although 64 is used.
        EXPECT_EQ(uint8_t(record->ToBytes()[65]), stored);
    }
}

TEST(AnimData, TheCachedRecordIsSharedAndGetBlockCopiesIt) {
    AnimdataFile file(2);
    file.Record(10).FrameCount = 4;
    AnimFixture fixture(file.Bytes());
    TAnimDataProvider& provider = *fixture.provider;
    EXPECT_EQ(provider.AnimData(10), provider.AnimData(10));
    // Two groups hold ids 0 to 15, so 16 is the first one outside.
    for (const int32_t id : {-1, 16, 17, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(provider.AnimData(id), nullptr) << id;
        EXPECT_EQ(provider.GetBlock(id), nullptr) << id;
    }

    const auto first = provider.GetBlock(10);
    const auto second = provider.GetBlock(10);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(first.get(), provider.AnimData(10));
    const auto& copy = dynamic_cast<const TAnimData&>(*first);
    EXPECT_EQ(copy.FrameCount, 4);
    EXPECT_EQ(copy.ID, 0);
    EXPECT_FALSE(copy.OnChanged) << "copies carry no callbacks";
    EXPECT_FALSE(copy.OnRelease);
}

TEST(AnimData, WritingBackUpdatesTheCachedRecordInPlace) {
    AnimFixture fixture(AnimdataFile(2).Bytes(), false);
    TAnimDataProvider& provider = *fixture.provider;
    // Fetched before the write, so the later comparisons show that SetBlock changed this very
    // object and that pointers already handed out see the new values.
    const TAnimData* cached = provider.AnimData(9);
    TAnimData changed;
    changed.FrameCount = 200;
    changed.FrameData[1] = -5;
    provider.SetBlock(9, changed);
    EXPECT_EQ(provider.AnimData(9), cached);
    EXPECT_EQ(cached->FrameCount, 200);
    EXPECT_EQ(fixture.bytes.mid(620, 68), changed.ToBytes());
    provider.SetBlock(16, changed); // outside the cache: ignored
    // Still two groups, 1096 bytes: the write to id 16 must not lengthen the file.
    EXPECT_EQ(fixture.bytes.size(), 548 * 2);
}

} // namespace
