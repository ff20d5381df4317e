/*
 * Tests two streams that keep a copy of a base device, either an in-memory buffer or a temporary
 * file. The first holds writes back in its copy until Flush; the reader puts a write into the base
 * and the copy at once. Each base is opened before a stream is built on it, since the content is
 * taken over in the constructor. A base passed by reference stays with the caller, while one
 * passed by unique_ptr belongs to the reader.
 */
#include "gamedata/buffered_reader.h"
#include "gamedata/buffered_stream.h"
#include "support/file_bytes.h"
#include "support/game_data_writer.h"

#include <QBuffer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using SyntheticGameData::PatternBytes;

// Rewinds first and leaves the position where the read ended. The resize cuts the result to the
// count Read returned, so a short read shows as a wrong size and not as trailing zeros.
QByteArray readAll(TFifoStream& stream) {
    QByteArray bytes(stream.GetSize(), '\0');
    stream.SetPosition(0);
    bytes.resize(stream.Read(bytes.data(), static_cast<int32_t>(bytes.size())));
    return bytes;
}

TEST(BufferedStream, HoldsACopyOfItsBaseAndFlushesItBack) {
    QByteArray content = PatternBytes(40);
    // QBuffer works directly on content, so content shows at any moment what has reached the base.
    QBuffer base(&content);
    base.open(QIODevice::ReadWrite);
    TBufferedStream stream(base);
    EXPECT_EQ(stream.GetSize(), 40);
    EXPECT_EQ(readAll(stream), PatternBytes(40));

    stream.SetPosition(3);
    stream.Write("xyz", 3);
    EXPECT_EQ(content, PatternBytes(40)) << "writes stay in the copy until Flush";
    stream.Flush();
    EXPECT_EQ(content.mid(3, 3), QByteArray("xyz"));
    EXPECT_EQ(content.size(), 40) << "the base keeps its size";
}

TEST(BufferedReader, LoadsItsReadBufferInItsOwnConstructor) {
    QByteArray content = PatternBytes(100);
    QBuffer base(&content);
    base.open(QIODevice::ReadOnly);
    TBufferedReader reader(base);
    EXPECT_EQ(reader.GetSize(), 100);
    EXPECT_EQ(reader.ReadBuffer().GetSize(), 100);
    EXPECT_EQ(reader.GetPosition(), 0);
    EXPECT_EQ(readAll(reader), content);
    char bytes[8] = {};
    // Only bytes 96 to 99 are left, so asking for 8 returns 4; a start before 0 or exactly at the
    // end returns 0.
    EXPECT_EQ(reader.ReadAt(96, bytes, 8), 4);
    EXPECT_EQ(QByteArray(bytes, 4), content.mid(96));
    EXPECT_EQ(reader.ReadAt(-1, bytes, 8), 0);
    EXPECT_EQ(reader.ReadAt(100, bytes, 8), 0);
}

TEST(BufferedReader, AWriteGoesThroughToTheFileAndIntoTheCopy) {
    QTemporaryDir dir;
    const QString path = dir.filePath("index.mul");
    WriteFileBytes(path, PatternBytes(48));
    auto file = std::make_unique<QFile>(path);
    ASSERT_TRUE(file->open(QIODevice::ReadWrite));
    TBufferedReader reader(std::move(file));
    EXPECT_TRUE(reader.OwnsBaseStream());

    // Position 12 plus the 12 bytes read next gives 24, the offset at which the new entry is
    // expected on disk.
    reader.SetPosition(12);
    char skipped[12];
    reader.Read(skipped, 12); // moves only the copy; the write must still land at 24
    const QByteArray entry = QByteArray::fromHex("0102030405060708090a0b0c");
    EXPECT_EQ(reader.Write(entry.constData(), 12), 12);

    reader.SetPosition(24);
    char again[12];
    ASSERT_EQ(reader.Read(again, 12), 12);
    EXPECT_EQ(QByteArray(again, 12), entry);

    // The reader is still alive here, so the write must have reached the file without help from
    // its destructor.
    const QByteArray onDisk = ReadFileBytes(path);
    QByteArray expected = PatternBytes(48);
    expected.replace(24, 12, entry);
    EXPECT_EQ(onDisk, expected);
}

TEST(BufferedReader, DestroysAnOwnedBaseStreamOnly) {
    auto owned = std::make_unique<QBuffer>();
    owned->open(QIODevice::ReadOnly);
    // A QPointer turns null when its object is destroyed, so it can still be asked after owned has
    // been moved away.
    QPointer<QBuffer> watch(owned.get());
    QBuffer kept;
    kept.open(QIODevice::ReadOnly);
    {
        TBufferedReader ownsIt(std::move(owned));
        TBufferedReader borrowsIt(kept);
        EXPECT_FALSE(borrowsIt.OwnsBaseStream());
    }
    EXPECT_TRUE(watch.isNull());
    EXPECT_TRUE(kept.isOpen());
}

} // namespace
