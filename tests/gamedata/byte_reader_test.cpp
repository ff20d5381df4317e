/*
 * Checks that the byte reader decodes little-endian values and stays predictable at the edges of
 * its buffer. Missing bytes read as zero, the position still advances by the full width of the
 * value, and skips stop at 0 and at INT64_MAX.
 */
#include "gamedata/byte_reader.h"

#include <gtest/gtest.h>

namespace {

TEST(ByteReader, ReadsLittleEndianValuesOfEveryWidth) {
    // fromHex ignores the spaces, which only mark the widths: the bytes 34 12 read as 0x1234.
    const QByteArray bytes = QByteArray::fromHex("01 fe 3412 cdab 78563412 ffffffff 0807060504030201");
    TByteReader reader(bytes);
    EXPECT_EQ(reader.ReadByte(), 0x01);
    EXPECT_EQ(reader.ReadShortInt(), -2);
    EXPECT_EQ(reader.ReadWord(), 0x1234);
    EXPECT_EQ(reader.ReadSmallInt(), int16_t(0xABCD));
    EXPECT_EQ(reader.ReadCardinal(), 0x12345678u);
    EXPECT_EQ(reader.ReadInteger(), -1);
    EXPECT_EQ(reader.ReadUInt64(), 0x0102030405060708ull);
    EXPECT_EQ(reader.Remaining(), 0);
}

struct ShortReadRow {
    const char* hex;
    int64_t start;
    uint32_t value;
    // This is start + 4 even where fewer bytes exist, so a start of 2 in three bytes ends at 6.
    int64_t positionAfter;
};

TEST(ByteReader, ValuesCutShortKeepTheirLowBytesAndReadZeroPastTheEnd) {
    const ShortReadRow rows[] = {
        {"aabbcc", 0, 0x00CCBBAA, 4}, // three of four bytes there: the high byte is 0
        {"aabbcc", 2, 0x000000CC, 6},
        {"aabbcc", 3, 0, 7},       // at the end
        {"aabbcc", 1000, 0, 1004}, // far past it
        {"", 0, 0, 4},
    };
    for (const auto& row : rows) {
        const QByteArray bytes = QByteArray::fromHex(row.hex);
        TByteReader reader(bytes);
        reader.SetPosition(row.start);
        EXPECT_EQ(reader.ReadCardinal(), row.value) << row.hex << " @" << row.start;
        EXPECT_EQ(reader.Position(), row.positionAfter);
    }
}

TEST(ByteReader, NeverReadsBeforeTheBufferOrOverflowsThePosition) {
    const QByteArray bytes = QByteArray::fromHex("11223344");
    TByteReader reader(bytes);
    reader.Skip(-100);
    EXPECT_EQ(reader.Position(), 0);
    EXPECT_EQ(reader.ReadWord(), 0x2211);
    // The position is 2 by now, so a plain sum would overflow; it stops at the limit instead.
    reader.Skip(INT64_MAX);
    EXPECT_EQ(reader.Position(), INT64_MAX);
    EXPECT_EQ(reader.ReadByte(), 0);
    char raw[6];
    reader.SetPosition(2);
    // raw starts uninitialised, so the four zeros expected below must come from ReadRaw itself,
    // though it counts only two bytes.
    EXPECT_EQ(reader.ReadRaw(raw, sizeof raw), 2) << "the bytes really there";
    EXPECT_EQ(QByteArray(raw, sizeof raw), QByteArray::fromHex("334400000000"));
}

} // namespace
