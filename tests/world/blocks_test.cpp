/*
 * Builds map and statics records in memory, reads them through the block classes and checks the
 * items, the stream position and the bytes written back. Terrain is a fixed record of 196 bytes;
 * statics are 7-byte records found through an index of offset and size. Statics are held either in
 * one list or in a list for each of the 64 cells, from which a sorted flat list is rebuilt. The
 * last tests join both halves in a TBlock, which passes write access down to the items and frees
 * them. Blocks read from the stream's current position or index offset, so the order of
 * construction matters where they share a stream.
 */
#include "gamedata/byte_writer.h"
#include "gamedata/generic_index.h"
#include "gamedata/static_tiledata.h"
#include "platform/enhanced_memory_stream.h"
#include "support/game_data_writer.h"
#include "world/block.h"
#include "world/cell_write_access.h"
#include "world/map_block.h"
#include "world/seperated_static_block.h"
#include "world/static_block.h"
#include "world/world_item_compare.h"

#include <QBuffer>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using namespace SyntheticGameData;

// The 196-byte map block record: header, then cell i with tile $100 + i and Z i - 32.
QByteArray mapBlockBytes(uint32_t AHeader) {
    QByteArray bytes;
    AppendU32(bytes, AHeader);
    for (int i = 0; i < 64; ++i) {
        AppendU16(bytes, uint16_t(0x100 + i));
        // Z is stored as a signed byte: cell 0 has Z -32 and is written as 0xE0.
        AppendU8(bytes, uint8_t(int8_t(i - 32)));
    }
    return bytes;
}

// A stream filled with the given bytes and rewound, because writing leaves the position at the end
// and TMapBlock reads from the current position.
struct Stream {
    TEnhancedMemoryStream data;
    explicit Stream(const QByteArray& ABytes) {
        data.Write(ABytes.constData(), int32_t(ABytes.size()));
        data.SetPosition(0);
    }
};

// The returned array shares the buffer's bytes by reference count, so it stays valid after the
// local buffer is gone.
QByteArray written(const TMulBlock& ABlock) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ABlock.Write(out);
    return out.data();
}

TEST(MapBlock, RecordRoundTripKeepsTheStoredValuesUnderAPreview) {
    const QByteArray record = mapBlockBytes(0xDEADBEEF);
    ASSERT_EQ(record.size(), 196);
    // The five extra bytes make a read past the record visible: the position must stop at 196, not
    // at 201.
    Stream stream(record + PatternBytes(5));
    TMapBlock block(&stream.data, 10, 20);
    EXPECT_EQ(stream.data.GetPosition(), 196);
    EXPECT_EQ(block.Header, 0xDEADBEEFu);
    EXPECT_EQ(block.X, 10);
    EXPECT_EQ(block.Y, 20);
    for (int i = 0; i < 64; ++i) {
        const TMapCell& cell = block.Cells[size_t(i)];
        // Block (10, 20) starts at map cell (80, 160), and cells run row by row: cell 43 lies at
        // column 3, row 5, which is (83, 165).
        EXPECT_EQ(cell.X(), 80 + i % 8) << i;
        EXPECT_EQ(cell.Y(), 160 + i / 8) << i;
        EXPECT_EQ(cell.TileID(), 0x100 + i) << i;
        EXPECT_EQ(cell.Z(), i - 32) << i;
        EXPECT_EQ(cell.Owner(), &block);
    }
    EXPECT_EQ(&block.Cell(TMapBlock::CellIndex(83, 165)), &block.Cells[5 * 8 + 3]);
    EXPECT_FALSE(block.Changed);

    // Cell 9 holds tile 0x109 and Z -23. The preview values 7 and 100 must not reach the written
    // record, or saving during a preview would change the map.
    TMapCell& previewed = block.Cells[9];
    previewed.IsGhost = true;
    previewed.GhostZ = 100;
    previewed.GhostID = 7;
    EXPECT_EQ(block.GetSize(), 196);
    EXPECT_EQ(written(block), record);
}

// A null stream still gives a usable block: the cells get their coordinates, while header, tiles
// and heights are 0.
TEST(MapBlock, WithoutDataOrWithTooFewBytes) {
    TMapBlock empty(nullptr, 3, 4);
    EXPECT_EQ(empty.Header, 0u);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(empty.Cells[size_t(i)].X(), 24 + i % 8);
        EXPECT_EQ(empty.Cells[size_t(i)].Y(), 32 + i / 8);
        EXPECT_EQ(empty.Cells[size_t(i)].TileID(), 0);
        EXPECT_EQ(empty.Cells[size_t(i)].Z(), 0);
    }

    // Cut inside cell 10: what is there is read, the rest reads as 0, nothing past the end.
    Stream stream(mapBlockBytes(1).left(4 + 3 * 10 + 1));
    TMapBlock cut(&stream.data, 0, 0);
    EXPECT_EQ(stream.data.GetPosition(), 35);
    EXPECT_EQ(cut.Cells[9].TileID(), 0x109);
    // The 35 bytes are the header, ten whole cells and one byte of cell 10. Its tile 0x10A is
    // stored low byte first, so 0x0A is read and the missing high byte counts as 0.
    EXPECT_EQ(cut.Cells[10].TileID(), 0x0A) << "the low byte that was there";
    EXPECT_EQ(cut.Cells[10].Z(), 0);
    EXPECT_EQ(cut.Cells[63].TileID(), 0);
}

TEST(MapBlock, CloneHasOwnerlessCellsAndNoHeader) {
    Stream stream(mapBlockBytes(0x12345678));
    TMapBlock block(&stream.data, 2, 3);
    // The source cell carries a preview, so the check further down can show that a clone takes the
    // stored values but not the ghost state.
    block.Cells[0].IsGhost = true;
    block.Cells[0].GhostID = 999;
    const auto clone = block.Clone();
    auto* copy = dynamic_cast<TMapBlock*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Header, 0u);
    EXPECT_EQ(copy->X, 2);
    EXPECT_EQ(copy->Y, 3);
    EXPECT_FALSE(copy->Changed);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(copy->Cells[size_t(i)].Owner(), nullptr);
        EXPECT_EQ(copy->Cells[size_t(i)].X(), block.Cells[size_t(i)].X());
        EXPECT_EQ(copy->Cells[size_t(i)].Y(), block.Cells[size_t(i)].Y());
    }
    EXPECT_FALSE(copy->Cells[0].IsGhost);
    // The first four bytes are skipped because the headers differ: 0 in the clone, 0x12345678 in
    // the source.
    EXPECT_EQ(written(*copy).mid(4), written(block).mid(4));
}

// One index and stream length with the expected result, used for both kinds of statics block.
struct StaticsRow {
    const char* name;
    int32_t streamBytes; // bytes of records in the stream, from offset 3 on
    TGenericIndex index;
    int32_t count;    // statics read
    int32_t position; // stream position afterwards (it starts at 1)
};

TEST(StaticBlocks, ReadOnlyWhatTheIndexNamesAndTheStreamHolds) {
    // The record count is the usable size divided by 7, rounded down, but the position moves past
    // all usable bytes. An index size of 20 gives 2 statics and position 3 + 20 = 23. With 30
    // bytes behind offset 3, a larger size is cut to 30, which gives 4 statics and position 33. An
    // absent offset or a size of 0 or less leaves the position alone.
    const StaticsRow rows[] = {
        {"20 bytes: 2 statics, 6 ignored", 21, {3, 20, 0}, 2, 23},
        {"absent offset", 21, {-1, 14, 0}, 0, 1},
        {"size 0", 21, {3, 0, 0}, 0, 1},
        {"negative size", 21, {3, -7, 0}, 0, 1},
        {"size past the end of the stream", 30, {3, 7 * 65535, 0}, 4, 33},
        {"offset past the end", 14, {1000, 14, 0}, 0, 1000},
    };
    std::vector<BlockStatic> records;
    for (int i = 0; i < 6; ++i)
        records.push_back({uint16_t(i + 1), uint8_t(i), 0, int8_t(i), 0});
    for (const StaticsRow& row : rows) {
        const QByteArray bytes = PatternBytes(3) + BlockStaticBytes(records).left(row.streamBytes);
        for (bool separated : {false, true}) {
            Stream stream(bytes);
            // Position 1 differs from each offset in the table, so a row that expects 1 proves
            // that the stream was not moved.
            stream.data.SetPosition(1);
            std::unique_ptr<TStaticBlock> block;
            int32_t count = 0;
            if (separated) {
                // The cell lists are counted before the pointer moves into the base type, which is
                // used for the checks shared by both kinds. Items() must then report the same
                // count from the flat list.
                auto cells = std::make_unique<TSeperatedStaticBlock>(&stream.data, row.index, 4, 5);
                for (const TStaticItemList& cell : cells->Cells)
                    count += cell.Count();
                block = std::move(cells);
            } else {
                block = std::make_unique<TStaticBlock>(&stream.data, row.index, 4, 5);
                count = block->Items().Count();
            }
            EXPECT_EQ(count, row.count) << row.name << (separated ? " (by cell)" : "");
            EXPECT_EQ(stream.data.GetPosition(), row.position) << row.name;
            EXPECT_EQ(block->Items().Count(), row.count) << row.name;
            EXPECT_EQ(block->GetSize(), row.count * 7) << row.name;
            EXPECT_FALSE(block->Changed);
            for (int32_t i = 0; i < block->Items().Count(); ++i)
                EXPECT_EQ(block->Items()[i]->Owner(), block.get());
        }
    }
}

TEST(StaticBlocks, OffsetsAreWithinTheStreamWindow) {
    // A packet's payload is a window of the receive queue; the index offset counts from its start.
    const QByteArray statics = BlockStaticBytes({{0x55, 1, 2, 3, 4}});
    Stream stream(PatternBytes(10) + statics + PatternBytes(10));
    // The window covers bytes 10 to 16, so offset 0 of the index means byte 10. The index asks for
    // 14 bytes, but only 7 are inside, and the pattern bytes behind them must not be read as a
    // second static.
    stream.data.Lock(10, 7);
    stream.data.SetPosition(0);
    TStaticBlock block(&stream.data, TGenericIndex(0, 14, 0), 0, 0);
    ASSERT_EQ(block.Items().Count(), 1) << "the window ends after one record";
    EXPECT_EQ(block.Items()[0]->TileID(), 0x55);
    EXPECT_EQ(block.Items()[0]->Hue(), 4);
}

TEST(StaticBlock, CloneGetSizeAndWriteKeepListOrder) {
    const QByteArray bytes = BlockStaticBytes({{9, 7, 7, -1, 2}, {3, 0, 0, 5, 0}, {3, 0, 0, 4, 1}});
    Stream stream(bytes);
    TStaticBlock block(&stream.data, TGenericIndex(0, int32_t(bytes.size()), 0), 100, 200);
    EXPECT_EQ(block.GetSize(), 21);
    EXPECT_EQ(written(block), bytes) << "list order, not draw order";
    const auto clone = block.Clone();
    auto* copy = dynamic_cast<TStaticBlock*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->X, 100);
    EXPECT_EQ(copy->Y, 200);
    ASSERT_EQ(copy->Items().Count(), 3);
    // The first record's X offset 7 in block column 100 gives 100 * 8 + 7 = 807.
    EXPECT_EQ(copy->Items()[0]->X(), 807);
    EXPECT_EQ(written(*copy), bytes);

    // Sorting reorders the list itself: the static at X 807 was first and moves behind the two at
    // X 800.
    block.Sort();
    EXPECT_EQ(block.Items()[2]->X(), 807);
    EXPECT_EQ(block.Items()[0]->X(), 800);
}

TEST(SeperatedStaticBlock, FilesStaticsUnderTheirCellInPacketOrder) {
    const QByteArray bytes = BlockStaticBytes({
        {1, 5, 0, 10, 0},  // cell 5
        {2, 2, 0, 0, 0},   // cell 2
        {3, 5, 0, -10, 0}, // cell 5 again, lower: the cell list is not sorted
        {4, 9, 1, 0, 0},   // X offset 9: cell (1, 1), outside the block's columns
    });
    Stream stream(bytes);
    TSeperatedStaticBlock block(&stream.data, TGenericIndex(0, int32_t(bytes.size()), 0), 10, 20);
    ASSERT_EQ(block.Cells[5].Count(), 2);
    EXPECT_EQ(block.Cells[5][0]->TileID(), 1);
    EXPECT_EQ(block.Cells[5][1]->TileID(), 3);
    ASSERT_EQ(block.Cells[2].Count(), 1);
    ASSERT_EQ(block.Cells[9].Count(), 1);
    EXPECT_EQ(block.Cells[9][0]->X(), 89);
    EXPECT_EQ(block.Cells[9][0]->Y(), 161);
    // CellIndex keeps only the position within a block: 89 % 8 = 1 and 161 % 8 = 1, so the index
    // is 1 * 8 + 1 = 9. A static with an offset beyond 7 therefore still lands in one of the 64
    // lists.
    EXPECT_EQ(TSeperatedStaticBlock::CellIndex(89, 161), 9);
    // The inner handler checks the message and throws again, so that EXPECT_THROW can still check
    // the type.
    EXPECT_THROW(
        {
            try {
                block.Clone();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "TSeperatedStaticBlock.Clone is not implemented (yet).");
                throw;
            }
        },
        std::runtime_error);
}

TEST(SeperatedStaticBlock, SolversRunOverTheWholeBlockInCellOrder) {
    // A (cell 5), B (cell 2), C (cell 5), equal priorities.
    const QByteArray bytes = BlockStaticBytes({{10, 5, 0, 0, 0}, {11, 2, 0, 0, 0}, {12, 5, 0, 0, 0}});
    Stream stream(bytes);
    TSeperatedStaticBlock block(&stream.data, TGenericIndex(0, 21, 0), 0, 0);
    // Items() numbers the statics cell by cell, not in packet order: tile 11 in cell 2 gets 0,
    // then tiles 10 and 12 in cell 5 get 1 and 2. Within a cell the packet order stays.
    const TStaticItemList& flat = block.Items();
    ASSERT_EQ(flat.Count(), 3);
    EXPECT_EQ(flat[0]->TileID(), 11);
    EXPECT_EQ(flat[0]->PrioritySolver, 0);
    EXPECT_EQ(flat[1]->TileID(), 10);
    EXPECT_EQ(flat[1]->PrioritySolver, 1);
    EXPECT_EQ(flat[2]->TileID(), 12);
    EXPECT_EQ(flat[2]->PrioritySolver, 2);
}

TEST(SeperatedStaticBlock, RebuildNumbersAndSortsAFullBlock) {
    // Tile data: tile 1 Background with height (bonus 1), tile 2 neither (bonus 1), tile 3 has a
    // height and is not Background (bonus 2); tile 40 lies past the table (the zero record).
    std::array<TStaticTiledata, 4> tiles;
    tiles[1].Flags = TileDataFlagMask(TTileDataFlag::Background);
    tiles[1].Height = 4;
    tiles[2].Flags = TileDataFlagMask(TTileDataFlag::Background);
    tiles[3].Height = 9;
    // Z lies between -5 and 5 and is out of order within many cells: cell 0 gets -5, 0, 5, but
    // cell 1 gets 2, -4, 1. Sorting therefore has real work to do.
    std::vector<BlockStatic> records;
    // Three statics per cell, cells visited backwards so that packet order is not cell order.
    for (int cell = 63; cell >= 0; --cell)
        for (int k = 0; k < 3; ++k)
            records.push_back({uint16_t(k == 2 ? 40 : k + 1 + (cell % 3 == 0)), uint8_t(cell % 8),
                               uint8_t(cell / 8), int8_t((cell * 7 + k * 5) % 11 - 5), 0});
    const QByteArray bytes = BlockStaticBytes(records);
    Stream stream(bytes);
    TSeperatedStaticBlock block(&stream.data, TGenericIndex(0, int32_t(bytes.size()), 0), 1, 1,
                                TStaticTileTable(tiles));
    const TStaticItemList& flat = block.Items();
    ASSERT_EQ(flat.Count(), 192);

    // The number runs on across cells without a restart, from 0 to 191, so two statics of one
    // block never share it.
    int32_t expectedSolver = 0;
    for (const TStaticItemList& cell : block.Cells)
        for (const TStaticItem* item : cell) {
            EXPECT_EQ(item->PrioritySolver, expectedSolver++);
            const TStaticTiledata& tile = TStaticTileTable(tiles).Get(item->TileID());
            // One point for not being Background and one for a height above 0. Tile 1 gets 0 + 1,
            // tile 2 gets 0 + 0, tile 3 gets 1 + 1 and tile 40 gets 1 + 0.
            const int bonus = int(!tile.HasFlag(TTileDataFlag::Background)) + int(tile.Height > 0);
            EXPECT_EQ(item->PriorityBonus, bonus);
            EXPECT_EQ(item->Priority, item->Z() + bonus);
        }
    // With 192 entries in the list, 192 different pointers prove that no static is missing or
    // listed twice.
    std::set<const TStaticItem*> distinct(flat.begin(), flat.end());
    EXPECT_EQ(distinct.size(), 192u);
    // The comparison must be strictly below 0: neighbours never tie, so the draw order is
    // unambiguous.
    for (int32_t i = 1; i < flat.Count(); ++i)
        EXPECT_LT(CompareStaticItems(flat[i - 1], flat[i]), 0) << i;
    EXPECT_EQ(block.GetSize(), 192 * 7);

    // Written in draw order: the records of the flat list.
    TByteWriter writer;
    for (const TStaticItem* item : flat)
        item->WriteRecord(writer);
    EXPECT_EQ(written(block), writer.Bytes());
}

TEST(SeperatedStaticBlock, TheFlatListIsRebuiltAfterACellListChange) {
    const QByteArray bytes = BlockStaticBytes({{1, 0, 0, 0, 0}, {2, 0, 0, 1, 0}, {3, 1, 0, 0, 0}});
    Stream stream(bytes);
    TSeperatedStaticBlock block(&stream.data, TGenericIndex(0, 21, 0), 0, 0);
    ASSERT_EQ(block.Items().Count(), 3);
    block.Cells[0].Delete(0); // frees a static the flat list named
    // Sort, GetSize and Write must work from the cell lists again, since the old flat list still
    // holds a pointer to the freed static. Two statics remain, hence 2 * 7 = 14 bytes.
    static_cast<TStaticBlock&>(block).Sort();
    EXPECT_EQ(block.GetSize(), 14);
    EXPECT_EQ(written(block).size(), 14);
    ASSERT_EQ(block.Items().Count(), 2);
    EXPECT_EQ(block.Items()[0]->TileID(), 2);
}

// Writable inside a map of AWidth by AHeight cells on the cells whose X + Y is even.
class TCheckerWriteMap : public ICellWriteAccess {
public:
    TCheckerWriteMap(uint16_t AWidth, uint16_t AHeight) : FWidth(AWidth), FHeight(AHeight) {}
    bool CanWrite(uint16_t AX, uint16_t AY) const override {
        ++Calls;
        return AX < FWidth && AY < FHeight && (AX + AY) % 2 == 0;
    }
    // Mutable because CanWrite is const. The count lets the test prove how many items were asked
    // about.
    mutable int Calls = 0;

private:
    uint16_t FWidth, FHeight;
};

TEST(Block, UpdateBlockAccessCopiesTheWriteMapIntoCellsAndStatics) {
    // The last block of a 2 by 2 block map; one static has an X offset of 9 and lies outside it.
    const QByteArray statics =
        BlockStaticBytes({{1, 0, 0, 0, 0}, {2, 1, 0, 0, 0}, {3, 9, 0, 0, 0}, {4, 2, 0, 0, 0}});
    Stream stream(mapBlockBytes(0) + statics);
    // The terrain has to be read first: it leaves the position at 196, which becomes the offset of
    // the statics index below.
    auto map = std::make_unique<TMapBlock>(&stream.data, 1, 1);
    auto seperated = std::make_unique<TSeperatedStaticBlock>(
        &stream.data, TGenericIndex(stream.data.GetPosition(), int32_t(statics.size()), 0), 1, 1);
    // The TBlock takes ownership, so this plain pointer is kept to reach the cell lists and is
    // valid only while that block lives.
    TSeperatedStaticBlock* staticsBlock = seperated.get();
    TBlock block(std::move(map), std::move(seperated));
    staticsBlock->Items(); // rebuild, then free one static the flat list names
    staticsBlock->Cells[2].Delete(0);

    TCheckerWriteMap writeMap(16, 16);
    block.UpdateBlockAccess(writeMap);
    // One query for each of the 64 cells and the three remaining statics; a visit to the freed one
    // would make it 68.
    EXPECT_EQ(writeMap.Calls, 64 + 3);
    for (const TMapCell& cell : block.Map()->Cells)
        EXPECT_EQ(cell.CanBeEdited, (cell.X() + cell.Y()) % 2 == 0) << cell.X() << "," << cell.Y();
    EXPECT_TRUE(block.Static()->Cells[0][0]->CanBeEdited);
    EXPECT_FALSE(block.Static()->Cells[1][0]->CanBeEdited) << "(9, 8) is odd";
    // The X offset 9 gives 8 + 9 = 17, filed under 17 % 8 = 1, next to the static at X 9.
    ASSERT_EQ(block.Static()->Cells[1].Count(), 2);
    EXPECT_EQ(block.Static()->Cells[1][1]->X(), 17);
    EXPECT_FALSE(block.Static()->Cells[1][1]->CanBeEdited) << "outside the map";
}

// Records the destruction of the halves' items and reads each item while it is still whole.
struct DestroyLog {
    std::vector<TWorldItemKind> kinds;
    // The cast down to TWorldItem holds only because the handler is registered on items, a map
    // cell and a static, and not on whole blocks.
    void OnDestroyed(TMulBlock* ABlock) { kinds.push_back(static_cast<TWorldItem*>(ABlock)->Kind()); }
};

TEST(Block, FreesTheTerrainThenTheStaticsWithTheirItems) {
    // Declared before the blocks so that it outlives them: their items call into it while being
    // destroyed.
    DestroyLog log;
    const QByteArray statics = BlockStaticBytes({{1, 0, 0, 0, 0}});
    Stream stream(mapBlockBytes(0) + statics);
    auto map = std::make_unique<TMapBlock>(&stream.data, 0, 0);
    auto seperated = std::make_unique<TSeperatedStaticBlock>(&stream.data, TGenericIndex(196, 7, 0), 0, 0);
    map->Cells[0].OnDestroy->RegisterEvent({&log, &DestroyLog::OnDestroyed});
    seperated->Cells[0][0]->OnDestroy->RegisterEvent({&log, &DestroyLog::OnDestroyed});
    // A locked static must be freed with its block all the same.
    seperated->Cells[0][0]->SetLocked(true);
    // The flat list now names the static as well, yet the log must show it destroyed just once.
    seperated->Items();
    { TBlock block(std::move(map), std::move(seperated)); }
    EXPECT_EQ(log.kinds, (std::vector<TWorldItemKind>{TWorldItemKind::MapCell, TWorldItemKind::Static}));
    EXPECT_NO_THROW(TBlock(nullptr, nullptr)) << "either half may be missing";
}

} // namespace
