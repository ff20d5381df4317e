/*
 * Checks an index entry of three little-endian 32-bit values: when it counts as present, how it is
 * read, and how it is written and cloned. Reading from a buffer and from a stream must give the
 * same result, even when the entry is cut short.
 */
#include "gamedata/byte_reader.h"
#include "gamedata/generic_index.h"
#include "platform/enhanced_memory_stream.h"
#include "support/game_data_writer.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using namespace SyntheticGameData;

struct PresenceRow {
    int32_t offset, size;
    bool present;
};

TEST(GenericIndex, AbsentWhenTheOffsetIsNegativeOrTheSizeNotAboveZero) {
    // Offset 0 is valid, while size 0 is not. The last row is present although offset plus size
    // would overflow 32 bits.
    const PresenceRow rows[] = {
        {0, 0, false},    {0, 1, true},          {-1, 100, false},
        {100, -5, false}, {INT32_MIN, 1, false}, {INT32_MAX, INT32_MAX, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TGenericIndex(row.offset, row.size, 0).IsPresent(), row.present)
            << row.offset << ", " << row.size;
}

struct ShortEntryRow {
    int bytes;
    int32_t offset, size, extra;
};

TEST(GenericIndex, AnEntryCutShortReadsTheBytesThereAndZeroForTheRest) {
    const QByteArray full = IndexBytes({{0x11223344, 0x00556677, -2}});
    // Size is stored as 77 66 55 00, so six bytes keep only its first two, which give 0x6677.
    const ShortEntryRow rows[] = {
        {12, 0x11223344, 0x00556677, -2},
        {6, 0x11223344, 0x6677, 0}, // the low half of Size
        {4, 0x11223344, 0, 0},      // Offset only: absent
        {0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        const QByteArray bytes = Truncated(full, row.bytes);
        TByteReader reader(bytes);
        const TGenericIndex fromBuffer(reader);
        TEnhancedMemoryStream stream;
        stream.Write(bytes.constData(), static_cast<int32_t>(bytes.size()));
        // Writing left the position at the end; without the rewind the entry would read nothing
        // but zeros.
        stream.SetPosition(0);
        const TGenericIndex fromStream(stream);
        for (const TGenericIndex* entry : {&fromBuffer, &fromStream}) {
            EXPECT_EQ(entry->Offset, row.offset) << row.bytes;
            EXPECT_EQ(entry->Size, row.size) << row.bytes;
            EXPECT_EQ(entry->Extra, row.extra) << row.bytes;
        }
    }
}

TEST(GenericIndex, WritesTwelveBytesAndClonesWithoutIdOrCallbacks) {
    TGenericIndex entry(500, -1, 0x00400020);
    // ID is not among the twelve bytes written, and the clone below starts again with 0.
    entry.ID = 9;
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    entry.Write(device);
    EXPECT_EQ(device.data(), IndexBytes({{500, -1, 0x00400020}}));
    EXPECT_EQ(entry.GetSize(), 12);

    const auto copy = entry.Clone();
    const auto& clone = dynamic_cast<const TGenericIndex&>(*copy);
    EXPECT_EQ(clone.ID, 0);
    EXPECT_EQ(clone.Offset, 500);
    EXPECT_EQ(clone.Size, -1);
    EXPECT_EQ(clone.Extra, 0x00400020);
}

} // namespace
