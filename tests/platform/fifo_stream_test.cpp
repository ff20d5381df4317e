/*
 * Checks the byte queue under the typed stream: how its buffer grows and shrinks, how bytes leave
 * at the front and join at the end, and how a lock limits reading to a window. Size and position
 * are relative to the window while it is locked and absolute again after Unlock. The tests fill
 * the stream with a counting pattern, so a byte's value tells which offset it came from.
 */
#include "platform/enhanced_memory_stream.h"
#include "platform/stream_error.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Writes at the current position, which the previous write left at its end, so a second call
// appends. Values wrap after 255 and start again at 0 with each call.
void fill(TFifoStream& stream, int32_t count) {
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        bytes[size_t(i)] = uint8_t(i);
    stream.Write(bytes.data(), count);
}

struct GrowthRow {
    int32_t before;
    int32_t after;
    int32_t capacity;
};

TEST(FifoStream, CapacityGrowsByAQuarterInWholePages) {
    // From 4096, a quarter more is 5120, which rounds up to 8192. From 0 a quarter adds nothing,
    // so the request of 10000 itself rounds up to 12288.
    const GrowthRow rows[] = {
        {0, 1, 4096},        {0, 4096, 4096},   {4096, 4097, 8192},
        {8192, 8193, 12288}, {0, 10000, 12288}, {12288, 12289, 16384}, // 12288 * 5 / 4 = 15360, rounded up
    };
    for (const auto& row : rows) {
        TFifoStream stream;
        fill(stream, row.before);
        fill(stream, row.after - row.before);
        EXPECT_EQ(stream.Capacity(), row.capacity) << row.before << " -> " << row.after;
        EXPECT_EQ(stream.GetSize(), row.after);
    }
}

TEST(FifoStream, SmallerSizeShrinksTheBuffer) {
    TFifoStream stream;
    fill(stream, 20000);
    stream.SetSize(5000);
    EXPECT_EQ(stream.Capacity(), 8192);
    EXPECT_EQ(stream.GetSize(), 5000);
    EXPECT_EQ(stream.GetPosition(), 5000) << "the position is lowered to the new size";
    stream.SetSize(0);
    EXPECT_EQ(stream.Capacity(), 0);
    EXPECT_EQ(stream.Memory(), nullptr);
}

struct DequeueRow {
    int32_t size;
    int32_t position;
    int32_t count;
    int32_t sizeAfter;
    int32_t positionAfter;
    uint8_t firstAfter;
};

TEST(FifoStream, DequeueDropsFromTheFront) {
    // With 10 bytes and position 2, dropping 3 leaves 7, and the position stops at 0 rather than
    // -1. A count equal to or above the size empties the queue, and 0 changes nothing.
    const DequeueRow rows[] = {
        {10, 2, 3, 7, 0, 3},  {10, 10, 3, 7, 7, 3}, {10, 5, 10, 0, 0, 0},
        {10, 5, 11, 0, 0, 0}, {10, 4, 0, 10, 4, 0},
    };
    for (const auto& row : rows) {
        TFifoStream stream;
        fill(stream, row.size);
        stream.SetPosition(row.position);
        stream.Dequeue(row.count);
        EXPECT_EQ(stream.GetSize(), row.sizeAfter) << row.count;
        EXPECT_EQ(stream.GetPosition(), row.positionAfter) << row.count;
        if (row.sizeAfter > 0)
            EXPECT_EQ(stream.Memory()[0], row.firstAfter);
        else
            EXPECT_EQ(stream.Capacity(), 0) << "an emptied queue releases its buffer";
    }
}

TEST(FifoStream, DequeueMovesIntoASmallerBufferWhenTheContentShrinks) {
    TFifoStream stream;
    fill(stream, 9000);
    stream.Dequeue(8990);
    EXPECT_EQ(stream.Capacity(), 4096);
    EXPECT_EQ(stream.GetSize(), 10);
    // 35 * 256 = 8960, so byte 8990 of the pattern is 30.
    EXPECT_EQ(stream.Memory()[0], uint8_t(8990 % 256));
}

TEST(FifoStream, LockNarrowsTheStreamToAWindow) {
    TFifoStream stream;
    fill(stream, 10);
    stream.SetPosition(5);
    stream.Lock(5, 3);
    EXPECT_EQ(stream.GetSize(), 3);
    EXPECT_EQ(stream.GetPosition(), 0);
    uint8_t buffer[10] = {};
    EXPECT_EQ(stream.Read(buffer, 10), 3);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[2], 7);
    EXPECT_EQ(stream.GetPosition(), 3);
    EXPECT_EQ(stream.Read(buffer, 10), 0);
    // soEnd means the window's end, which is offset 8 of the whole stream.
    EXPECT_EQ(stream.Seek(0, TFifoStream::soEnd), 3);

    stream.Lock(1, 9); // ignored while locked
    EXPECT_EQ(stream.GetSize(), 3);

    stream.Unlock();
    EXPECT_EQ(stream.GetSize(), 10);
    // 5 for the window's start plus the 3 bytes read.
    EXPECT_EQ(stream.GetPosition(), 8) << "the absolute position is kept";
}

TEST(FifoStream, EnqueueUnlocksAndAppendsWithoutMovingTheReader) {
    TFifoStream stream;
    fill(stream, 10);
    stream.SetPosition(2);
    stream.Lock(2, 4);
    const uint8_t extra[2] = {0xAA, 0xBB};
    // The bytes go to the end of the whole stream, offset 10, not to the window's end at 6.
    stream.Enqueue(extra, 2);
    EXPECT_FALSE(stream.IsLocked());
    EXPECT_EQ(stream.GetSize(), 12);
    EXPECT_EQ(stream.GetPosition(), 2);
    EXPECT_EQ(stream.Memory()[10], 0xAA);
}

TEST(FifoStream, PositionBeforeTheWindowReadsNothing) {
    TFifoStream stream;
    fill(stream, 10);
    stream.SetPosition(4);
    stream.Lock(4, 4);
    uint8_t buffer[4] = {};
    // With the window at 4, seeking to -1 or -4 still lands on bytes in the buffer, while -5 lies
    // before it; reading gives 0 either way.
    for (int32_t seekTo : {-1, -4, -5, -1000}) {
        stream.Seek(seekTo, TFifoStream::soBeginning);
        EXPECT_EQ(stream.Read(buffer, 4), 0) << seekTo;
    }
    stream.Unlock();
    stream.SetPosition(-3);
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    EXPECT_THROW(stream.Write(buffer, 1), EStreamError);
}

TEST(FifoStream, GapsAndGrowthAreZeroFilled) {
    TFifoStream stream;
    fill(stream, 4);
    // Six past the end of 4 bytes is offset 10, so the write makes the size 11 and leaves bytes 4
    // to 9 as the gap.
    stream.Seek(6, TFifoStream::soEnd);
    const uint8_t last = 0xEE;
    stream.Write(&last, 1);
    ASSERT_EQ(stream.GetSize(), 11);
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(stream.Memory()[i], 0) << i;

    TFifoStream grown;
    fill(grown, 300);
    grown.SetSize(2); // the old bytes stay in the buffer
    grown.SetSize(200);
    for (int i = 2; i < 200; ++i)
        ASSERT_EQ(grown.Memory()[i], 0) << i;
}

TEST(FifoStream, ImpossibleGrowthRaisesAndKeepsTheStream) {
    TFifoStream stream;
    fill(stream, 10);
    // Moving this far is allowed by itself, but 0x7FFFFFF0 + 32 exceeds the int32_t range, so the
    // write cannot grow the stream to its end.
    stream.SetPosition(0x7FFFFFF0);
    const uint8_t bytes[32] = {};
    try {
        stream.Write(bytes, 32);
        FAIL() << "expected a stream error";
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.what(), "Out of memory while expanding memory stream");
    }
    EXPECT_EQ(stream.GetSize(), 10);
    EXPECT_EQ(stream.Capacity(), 4096);
}

TEST(FifoStream, CopyFromTakesTheWholeSourceForACountOfZero) {
    TEnhancedMemoryStream source;
    fill(source, 5000);
    // A count of 0 ignores this position; copying from here would give just 1000 bytes.
    source.SetPosition(4000);
    TFifoStream target;
    EXPECT_EQ(target.CopyFrom(source, 0), 5000);
    EXPECT_EQ(target.GetSize(), 5000);
    EXPECT_EQ(target.Memory()[4999], uint8_t(4999 % 256));
}

} // namespace
