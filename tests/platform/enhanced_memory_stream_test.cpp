/*
 * Checks the typed reads and writes of the stream: values go out in little-endian order, and reads
 * stop at the end of a locked window. The tests write bytes, move the position back, then compare
 * what is read and, for strings, the position left behind.
 */
#include "platform/enhanced_memory_stream.h"

#include <gtest/gtest.h>

namespace {

void load(TEnhancedMemoryStream& stream, const QByteArray& bytes) {
    stream.Write(bytes.constData(), int32_t(bytes.size()));
    stream.SetPosition(0);
}

QByteArray contents(TFifoStream& stream) {
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
}

TEST(EnhancedMemoryStream, WritesLittleEndian) {
    TEnhancedMemoryStream stream;
    stream.WriteBoolean(true);
    stream.WriteBoolean(false);
    stream.WriteByte(0x80);
    stream.WriteShortInt(-1);
    stream.WriteWord(0x1234);
    stream.WriteCardinal(0xA1B2C3D4);
    stream.WriteInteger(-2);
    stream.WriteStringNull("ab");
    stream.WriteStringNull("");
    // In order: two booleans, 0x80, -1 as ff, 0x1234 as 34 12, the 32-bit values lowest byte
    // first, then 61 62 00 and a lone 00 for the empty string.
    EXPECT_EQ(contents(stream).toHex(' '), "01 00 80 ff 34 12 d4 c3 b2 a1 fe ff ff ff 61 62 00 00");

    stream.SetPosition(2);
    EXPECT_EQ(stream.ReadByte(), 0x80);
    EXPECT_EQ(stream.ReadShortInt(), -1);
    EXPECT_EQ(stream.ReadWord(), 0x1234);
    EXPECT_EQ(stream.ReadCardinal(), 0xA1B2C3D4u);
    EXPECT_EQ(stream.ReadInteger(), -2);
}

TEST(EnhancedMemoryStream, ShortReadsYieldZeroForMissingBytes) {
    TEnhancedMemoryStream stream;
    load(stream, QByteArray::fromHex("ff ff ff"));
    // Lock keeps the absolute position, so it is moved to the window's start first; left at 0 it
    // would lie before the window and read nothing.
    stream.SetPosition(1);
    stream.Lock(1, 1);
    EXPECT_EQ(stream.ReadCardinal(), 0xFFu) << "only the one window byte is read";
    EXPECT_EQ(stream.ReadWord(), 0);
}

struct StringRow {
    QByteArray bytes;
    QByteArray expected;
    int32_t advance;
};

TEST(EnhancedMemoryStream, ReadStringNullTurnsLoneLineBreaksIntoCrLf) {
    const StringRow rows[] = {
        {QByteArray("a\nb\0", 4), "a\r\nb", 4},
        {QByteArray("a\r\0", 3), "a\r\n", 3},
        {QByteArray("a\r\n\0", 4), "a\r\n", 4},
        {QByteArray("\nx\0", 3), "\r\nx", 3},
        {QByteArray("\r\r\n\0", 4), "\r\n\r\n", 4},
        {QByteArray("\n\r\0", 3), "\r\n\r\n", 3},
        {QByteArray("\0", 1), "", 1},
        {QByteArray("abc", 3), "abc", 4}, // no NUL: one past the window's end
    };
    for (const auto& row : rows) {
        TEnhancedMemoryStream stream;
        // The bytes around the row are nonzero, so a read that strays outside the window shows up.
        load(stream, QByteArray("#") + row.bytes + "tail");
        stream.SetPosition(1);
        stream.Lock(1, int32_t(row.bytes.size()));
        EXPECT_EQ(stream.ReadStringNull(), row.expected) << row.bytes.toHex(' ').constData();
        // The advance counts source bytes including the NUL, not the converted text: "\n\r\0"
        // moves by 3 yet yields four characters.
        EXPECT_EQ(stream.GetPosition(), row.advance) << row.bytes.toHex(' ').constData();
        EXPECT_EQ(stream.ReadByte(), 0) << "nothing is read past the window";
    }
}

} // namespace
