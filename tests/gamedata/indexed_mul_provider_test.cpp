/*
 * Runs an indexed record provider over small data and index files and compares what it reads and
 * writes byte for byte. The index is a row of twelve-byte entries holding Offset, Size and Extra,
 * and a record's id is the position of its entry in that row. Reading goes from id to entry to
 * data bytes; writing must leave the index file and the provider's index in memory equal. The
 * cases before the last use open in-memory buffers, and the last one opens files on disk by path.
 */
#include "gamedata/data_file_error.h"
#include "gamedata/indexed_mul_provider.h"
#include "support/game_data_writer.h"
#include "support/raw_mul_provider.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace SyntheticGameData;

// The two files in memory, with the provider over them.
struct Files {
    // The arrays are declared before the buffers because each QBuffer holds a pointer to its
    // array, and members are destroyed in reverse order.
    QByteArray data;
    QByteArray index;
    QBuffer dataDevice{&data};
    QBuffer indexDevice{&index};
    Files(QByteArray AData, QByteArray AIndex, QIODevice::OpenMode AMode = QIODevice::ReadOnly)
        : data(std::move(AData)), index(std::move(AIndex)) {
        dataDevice.open(AMode);
        indexDevice.open(AMode);
    }
};

// Returns a copy of the bytes, so the result outlives the block. The cast is to a reference: a
// record of another type raises std::bad_cast instead of giving null. GetBlock must return a block
// even for an absent entry, since the result is dereferenced unchecked.
QByteArray recordBytes(TMulProvider& provider, int32_t id) {
    const auto block = provider.GetBlock(id);
    return dynamic_cast<const TRawRecord&>(*block).Bytes;
}

TEST(IndexedMulProvider, EntryCountIsTheIndexSizeInWholeEntries) {
    // A trailing part of an entry does not count: 100 bytes are 8 entries of 12 with 4 bytes left
    // over, and 11 bytes hold none.
    const std::pair<int, int32_t> rows[] = {{0, 0}, {11, 0}, {12, 1}, {100, 8}, {120, 10}};
    for (const auto& [length, count] : rows) {
        Files files(QByteArray(), PatternBytes(length));
        TRawProvider provider(files.dataDevice, files.indexDevice, true);
        EXPECT_EQ(provider.EntryCount(), count) << length;
    }
}

TEST(IndexedMulProvider, IdsOutsideTheIndexReadAsAbsentEntries) {
    IndexedFiles source;
    for (int i = 0; i < 9; ++i)
        source.Add(PatternBytes(5, uint8_t(i)));
    Files files(source.Data(), Truncated(source.Index(), 100)); // entry 8 keeps only its Offset
    TRawProvider provider(files.dataDevice, files.indexDevice, true);

    // Entry 8 starts at byte 96, so the cut at 100 leaves four of its bytes. Eight records of five
    // bytes lie before its data, hence Offset 40; the fields that were cut away read as 0.
    const TGenericIndex partial = provider.ReadIndexEntry(8);
    EXPECT_EQ(partial.Offset, 40);
    EXPECT_EQ(partial.Size, 0);
    EXPECT_EQ(partial.Extra, 0);
    // Id 8 has an entry that is only partly there and 9 is the first id past it. The two extreme
    // ids multiplied by twelve do not fit in 32 bits, so a wrapped product must not land on a real
    // entry.
    for (int32_t id : {8, 9, 1000, -1, -12, INT32_MAX, INT32_MIN}) {
        EXPECT_FALSE(provider.Exists(id)) << id;
        EXPECT_TRUE(recordBytes(provider, id).isEmpty()) << id;
    }
    EXPECT_TRUE(provider.Exists(7));
    EXPECT_EQ(recordBytes(provider, 7), PatternBytes(5, 7));
}

TEST(IndexedMulProvider, HandsOutRecordsWithTheirIdEntryAndCallbacks) {
    IndexedFiles source;
    source.AddAbsent();
    source.Add("abc", 77);
    Files files(source.Data(), source.Index());
    TRawProvider provider(files.dataDevice, files.indexDevice, true);

    std::unique_ptr<TMulBlock> block;
    std::unique_ptr<TGenericIndex> entry;
    // Both results come back through unique_ptrs, so the caller owns the block and a separate
    // entry object.
    provider.GetBlockEx(1, block, entry);
    EXPECT_EQ(block->ID, 1);
    // The absent entry before this one added no data, so the first real record starts at 0.
    EXPECT_EQ(entry->Offset, 0);
    EXPECT_EQ(entry->Size, 3);
    EXPECT_EQ(entry->Extra, 77);
    EXPECT_EQ(block->OnChanged, TMulBlockChanged(&provider, &TMulProvider::BlockChanged));
    EXPECT_EQ(block->OnRelease, TMulBlockChanged(&provider, &TMulProvider::BlockReleased));
    TMulBlock::Release(block); // the provider destroys it
    EXPECT_FALSE(block);
}

TEST(IndexedMulProvider, HostileEntriesNeverReadOutsideTheDataFile) {
    IndexedFiles source;
    source.AppendData(PatternBytes(64));
    // With 64 data bytes, an entry gives what lies between its Offset and the end of the file: 54
    // bytes from 10, 4 bytes from 60, and nothing from 1000. For the third entry Offset plus Size
    // overflows a signed 32-bit sum, so the clipping cannot rely on one.
    source.AddRaw({10, INT32_MAX, 0}); // huge size
    source.AddRaw({1000, 4, 0});       // past the end
    source.AddRaw({INT32_MAX, INT32_MAX, 0});
    source.AddRaw({60, 10, 0}); // runs over the end
    Files files(source.Data(), source.Index());
    TRawProvider provider(files.dataDevice, files.indexDevice, true);
    EXPECT_EQ(recordBytes(provider, 0), PatternBytes(64).mid(10));
    EXPECT_TRUE(recordBytes(provider, 1).isEmpty());
    EXPECT_TRUE(recordBytes(provider, 2).isEmpty());
    EXPECT_EQ(recordBytes(provider, 3), PatternBytes(64).mid(60));
}

// One case of writing a record of newSize bytes over a 100-byte record at offset 0 with Extra 7.
// The expected entry is checked in both copies of the index, and dataSize is the length of the
// whole data file afterwards.
struct WriteBackRow {
    const char* what;
    int newSize;
    bool readOnly;
    IndexEntry expected;
    int dataSize;
};

TEST(IndexedMulProvider, WriteBackPlacesTheRecordByItsSize) {
    // A record that fits its old place stays there, so 80 bytes go to offset 0. One of 120 bytes
    // does not fit in 100 and is appended at 100, making 220. An empty record turns the entry into
    // an absent one and leaves the data file's length alone.
    const WriteBackRow rows[] = {
        {"emptied", 0, false, {-1, 0, -1}, 100},
        {"grown", 120, false, {100, 120, 7}, 220},
        {"shrunk", 80, false, {0, 80, 7}, 100},
        {"read-only", 120, true, {0, 100, 7}, 100},
    };
    for (const auto& row : rows) {
        IndexedFiles source;
        source.Add(PatternBytes(100), 7);
        Files files(source.Data(), source.Index(), QIODevice::ReadWrite);
        TRawProvider provider(files.dataDevice, files.indexDevice, row.readOnly);
        TRawRecord record(QByteArray(row.newSize, 'n'));
        provider.SetBlock(0, record);

        const QByteArray expectedIndex = IndexBytes({row.expected});
        EXPECT_EQ(files.index, expectedIndex) << row.what << ": the index file";
        char memory[12] = {};
        provider.Index().ReadAt(0, memory, 12);
        EXPECT_EQ(QByteArray(memory, 12), expectedIndex) << row.what << ": the index in memory";
        EXPECT_EQ(files.data.size(), row.dataSize) << row.what;
        // The emptied row has Offset -1 and no bytes to compare.
        if (row.expected.Size > 0) {
            EXPECT_EQ(files.data.mid(row.expected.Offset, row.expected.Size),
                      row.readOnly ? PatternBytes(100) : record.Bytes)
                << row.what;
        }
        if (row.newSize == 80) {
            EXPECT_EQ(files.data.mid(80), PatternBytes(100).mid(80)) << "the rest of the old place stays";
        }
    }
}

TEST(IndexedMulProvider, AnOldPlacePastTheDataFileIsNoPlace) {
    IndexedFiles source;
    source.AppendData(PatternBytes(100));
    // A Size of 100 would have room for the 50 new bytes, so comparing sizes alone would choose
    // the old place. The Offset has to be checked against the file length as well; the record then
    // lands at 100, and Extra keeps its 7.
    source.AddRaw({1000000, 100, 7});
    Files files(source.Data(), source.Index(), QIODevice::ReadWrite);
    TRawProvider provider(files.dataDevice, files.indexDevice, false);
    TRawRecord record(QByteArray(50, 'n'));
    provider.SetBlock(0, record);
    EXPECT_EQ(files.index, IndexBytes({{100, 50, 7}})) << "appended, not written a megabyte out";
    EXPECT_EQ(files.data, PatternBytes(100) + record.Bytes);
}

TEST(IndexedMulProvider, AChangedRecordWritesItselfBackThroughItsCallback) {
    IndexedFiles source;
    source.Add("old!");
    Files files(source.Data(), source.Index(), QIODevice::ReadWrite);
    TRawProvider provider(files.dataDevice, files.indexDevice, false);
    auto block = provider.GetBlock(0);
    // The new text is as long as the old, so it is written over the same four bytes and the data
    // file does not grow.
    dynamic_cast<TRawRecord&>(*block).Bytes = "new!";
    TMulBlock::NotifyChanged(block.get());
    EXPECT_EQ(files.data, QByteArray("new!"));
}

TEST(IndexedMulProvider, DefragmentCompactsTheDataFile) {
    IndexedFiles source;
    source.AppendData(PatternBytes(600));
    // Records are packed in index order, not in the order of their old offsets: 10 bytes go to 0,
    // 20 bytes to 10, and the 10 bytes that exist from 590 on go to 30. The absent entry keeps its
    // values and takes no room.
    source.AddRaw({500, 10, 1});
    source.AddRaw({-1, 0, 5});
    source.AddRaw({0, 20, 2});
    source.AddRaw({590, 1000, 3}); // claims more than the file holds
    Files files(source.Data(), source.Index() + QByteArray("tail"), QIODevice::ReadWrite);
    TRawProvider provider(files.dataDevice, files.indexDevice, false);
    QByteArray scratch;
    QBuffer temp(&scratch);
    temp.open(QIODevice::ReadWrite);
    provider.Defragment(temp);

    const QByteArray original = PatternBytes(600);
    EXPECT_EQ(files.data, original.mid(500, 10) + original.mid(0, 20) + original.mid(590, 10));
    EXPECT_EQ(files.index,
              IndexBytes({{0, 10, 1}, {-1, 0, 5}, {10, 20, 2}, {30, 10, 3}}) + QByteArray("tail"))
        << "a size past the end keeps what was copied; a partial entry stays as it was";
    // Reading through the same provider shows that its index in memory was updated too; the old
    // Offset 0 would give other bytes.
    EXPECT_EQ(recordBytes(provider, 2), original.mid(0, 20));
}

TEST(IndexedMulProvider, DefragmentReportsProgressEveryHundredEntries) {
    IndexedFiles source;
    for (int i = 0; i < 250; ++i)
        source.AddAbsent();
    Files files(QByteArray(), source.Index(), QIODevice::ReadWrite);
    TRawProvider provider(files.dataDevice, files.indexDevice, false);
    QBuffer temp;
    temp.open(QIODevice::ReadWrite);
    std::vector<std::pair<int32_t, int32_t>> calls;
    provider.Defragment(temp, [&](int32_t total, int32_t current) { calls.emplace_back(total, current); });
    // Progress is counted in index bytes: 250 entries are 3000 bytes, and the reports after 100
    // and 200 entries give 1200 and 2400. The last 50 entries bring no report of their own.
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, int32_t>>{{3000, 1200}, {3000, 2400}}));

    // A read-only provider must leave the files alone, so its Defragment makes no progress call
    // either.
    TRawProvider readOnly(files.dataDevice, files.indexDevice, true);
    calls.clear();
    readOnly.Defragment(temp, [&](int32_t total, int32_t current) { calls.emplace_back(total, current); });
    EXPECT_TRUE(calls.empty());
}

// Counts this process's open descriptors through /proc. Any descriptor used for the listing itself
// is part of both counts, so comparing two results still works.
int openFileCount() {
    return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

TEST(IndexedMulProvider, AFileThatCannotBeOpenedLeavesTheConstructorAndClosesTheOther) {
    DataFolder folder;
    folder.Put("data.mul", PatternBytes(10));
    const int before = openFileCount();
    // The index file does not exist yet, so the constructor fails after opening the data file. No
    // destructor runs for an object whose constructor throws, so the cleanup must come from what
    // was already built.
    try {
        TRawProvider provider(folder.FilePath("data.mul"), folder.FilePath("index.mul"), true);
        FAIL() << "a missing index must raise";
    } catch (const EDataFileError& error) {
        EXPECT_EQ(error.FileName(), folder.FilePath("index.mul"));
    }
    EXPECT_EQ(openFileCount(), before) << "the data file opened first is closed again";

    // Opening a missing file for reading and writing would normally create it, so the provider has
    // to refuse before that happens.
    EXPECT_THROW(TRawProvider(folder.FilePath("missing.mul"), folder.FilePath("data.mul"), false),
                 EDataFileError);
    EXPECT_FALSE(QFile::exists(folder.FilePath("missing.mul"))) << "a writable provider creates no file";

    folder.Put("index.mul", IndexBytes({{2, 3, 0}}));
    TRawProvider provider(folder.FilePath("data.mul"), folder.FilePath("index.mul"), true);
    EXPECT_TRUE(provider.OwnsData());
    EXPECT_EQ(recordBytes(provider, 0), PatternBytes(10).mid(2, 3));
}

} // namespace
