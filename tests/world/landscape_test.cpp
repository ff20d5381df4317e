/*
 * Runs a landscape against packets built by hand and checks what it stores, which bytes it sends
 * and which events it raises. The tests follow the life of a block: asked for with $04, stored in
 * the cache from the reply, changed by $06 to $0B, and given up with $05 when the cache is full.
 * Packets reach the landscape through the receivers it registers in the global PacketHandlers
 * table. Reading the sent bytes with take() also empties them, which is why setup traffic is taken
 * before the step under test.
 */
#include "landscape_fixture.h"

#include "support/capture_log_channel.h"
#include "world/map_block.h"
#include "world/seperated_static_block.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;
using SyntheticGameData::Truncated;

// ---- creation and teardown ---------------------------------------------------------------------

TEST(LandscapeCreation, SizesFollowTheMapInBlocksAndEveryCellStartsWritable) {
    StaticTiles tiles(4);
    InitializePacketHandlers();
    {
        // The inner scope ends the landscape before FinalizePacketHandlers, because its
        // destruction still takes its receivers out of the table.
        TLandscape landscape(768, 512, gameData(tiles), {});
        // A block is 8 x 8 cells: 768 * 8 = 6144 and 512 * 8 = 4096, so (6143, 4095) is the last
        // cell of the map.
        EXPECT_EQ(landscape.CellWidth(), 6144);
        EXPECT_EQ(landscape.CellHeight(), 4096);
        EXPECT_EQ(landscape.BlockCacheSize(), 256);
        EXPECT_TRUE(landscape.CanWrite(0, 0));
        EXPECT_TRUE(landscape.CanWrite(6143, 4095));
        EXPECT_FALSE(landscape.CanWrite(6144, 0)) << "outside the map nothing is writable";
        EXPECT_FALSE(landscape.CanWrite(0, 4096));
        EXPECT_FALSE(landscape.IsRequested(767, 511));
    }
    FinalizePacketHandlers();
}

TEST(LandscapeCreation, AMapSizeOutsideOneTo8191BlocksIsRejected) {
    StaticTiles tiles(4);
    // 8191 blocks make 65528 cells, which fits 16 bits; 8192 would make 65536, which does not.
    for (const auto& [width, height] :
         std::vector<std::pair<uint16_t, uint16_t>>{{0, 5}, {5, 0}, {8192, 5}, {5, 65535}})
        EXPECT_THROW({ TLandscape landscape(width, height, gameData(tiles), {}); }, std::invalid_argument)
            << width << "x" << height;
    // An object whose constructor throws gets no destructor call, so receivers registered before
    // the size check would stay in the table and refer to a dead landscape.
    EXPECT_FALSE(PacketHandlers[0x04]) << "a rejected landscape registers nothing";
}

TEST(LandscapeCreation, TheUsableStaticTilesAreTheSmallestCountAndNeverNegative) {
    struct Row {
        int32_t art, statics, anims;
        int32_t expected;
        const char* logged;
    };
    // The art count includes the 0x4000 terrain tiles, which come off before the minimum is taken:
    // 0x4000 + 500 leaves 500, and with 16384 statics and 300 animations the result is 300, logged
    // in hex as $12c. An art count of 0x3000 would go negative and becomes 0.
    const Row rows[] = {
        {0x8000, 16384, 20000, 0x4000, "Landscape recognizes $4000 StaticTile IDs."},
        {0x4000 + 500, 16384, 300, 300, "Landscape recognizes $12c StaticTile IDs."},
        {0x3000, 16384, 20000, 0, "Landscape recognizes $0 StaticTile IDs."},
    };
    for (const Row& row : rows) {
        auto messages = std::make_shared<std::vector<TLogMessage>>();
        InitializeLogger(std::make_unique<CaptureLogChannel>(messages));
        StaticTiles tiles(row.statics);
        TLandscapeGameData data = gameData(tiles, row.art, row.anims);
        {
            TLandscape landscape(4, 4, data, {});
            EXPECT_EQ(landscape.MaxStaticID(), row.expected);
            // Terrain tiles always have their bit; static bits end at MaxStaticID.
            EXPECT_TRUE(landscape.IsTileDrawn(0x3FFF));
            EXPECT_TRUE(landscape.IsTileDrawn(0x4000 + row.expected + 5))
                << "ids beyond the map count as drawn";
        }
        // The messages are shared with the channel, so they can still be read once the logger is
        // gone. Finalising before the ASSERT keeps a failed row from leaving the logger installed.
        FinalizeLogger();
        ASSERT_FALSE(messages->empty());
        EXPECT_EQ(messages->front().text.toStdString(), row.logged);
        EXPECT_EQ(messages->front().classes, LogClasses({2, 11}));
    }
}

TEST(LandscapeCreation, RegistersTheSevenReceiversAndRemovesThemWhoeverReplacedThem) {
    LandscapeHarness harness;
    // The lengths count the id byte: $06 carries two u16, an s8 and a u16, 7 bytes, and the id
    // makes 8. $04 has 0 because its size varies with the number of blocks in it.
    const std::vector<std::pair<uint8_t, uint32_t>> lengths = {{0x04, 0},  {0x06, 8},  {0x07, 10}, {0x08, 10},
                                                               {0x09, 11}, {0x0A, 14}, {0x0B, 12}};
    for (const auto& [id, length] : lengths) {
        ASSERT_TRUE(PacketHandlers[id]) << int(id);
        EXPECT_EQ(PacketHandlers[id]->PacketLength(), length) << int(id);
    }
    EXPECT_FALSE(PacketHandlers[0x05]);
    // A receiver that the landscape did not create now sits at $09. Removal goes by id, so this
    // one disappears as well.
    RegisterPacketHandler(0x09, std::make_unique<TPacketHandler>(11, [](TEnhancedMemoryStream&) {}));
    harness.landscape.reset();
    for (const auto& [id, length] : lengths)
        EXPECT_FALSE(PacketHandlers[id]) << int(id);
    EXPECT_TRUE(PacketHandlers[0x01]) << "other receivers stay";
}

TEST(LandscapeCreation, DestroyingItWithBlocksHeldSendsNoFreeBlockPacket) {
    LandscapeHarness harness;
    harness.receiveFlatBlocks({{0, 0}, {1, 0}, {2, 0}});
    // Taken here so that only bytes sent during destruction are left to find. Evicting a held
    // block does send a $05.
    harness.sent.take();
    harness.landscape.reset();
    EXPECT_TRUE(harness.sent.take().empty());
}

// ---- look-ups ----------------------------------------------------------------------------------

TEST(LandscapeLookup, CellsAndStaticListsAreFoundInTheirBlocks) {
    LandscapeHarness harness(4, 3);
    // Each of the 64 cells gets its own tile number, 100 to 163, so swapped coordinates or a wrong
    // index show up: (3, 5) inside the block gives tile 143 and Z -2.
    const CellFn cells = [](int x, int y) {
        return std::pair<uint16_t, int8_t>{uint16_t(100 + y * 8 + x), int8_t(x - y)};
    };
    // The static is given as tile 7 at (3, 5) inside the block, Z 12, hue 0; cellStatics prints it
    // as tile/Z/hue.
    harness.receiveBlocks(blockRecord(2, 1, cells, {{7, 3, 5, 12, 0}}));
    TLandscape& landscape = *harness.landscape;

    TMapCell* cell = landscape.GetMapCell(2 * 8 + 3, 1 * 8 + 5);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->X(), 19);
    EXPECT_EQ(cell->Y(), 13);
    EXPECT_EQ(cell->TileID(), 100 + 5 * 8 + 3);
    EXPECT_EQ(cell->Z(), -2);
    EXPECT_EQ(cell->Owner(), landscape.GetMapBlock(2, 1));
    EXPECT_EQ(cellStatics(landscape, 19, 13), std::vector<std::string>{"7/12/0"});
    EXPECT_TRUE(landscape.GetStaticList(19, 12)->Empty());

    EXPECT_EQ(landscape.GetMapCell(8, 8), nullptr) << "block (1, 1) is not cached";
    EXPECT_EQ(landscape.GetMapBlock(4, 0), nullptr) << "outside the map";
    EXPECT_EQ(landscape.GetStaticBlock(0, 3), nullptr);
    // 4 x 3 blocks are 32 x 24 cells, so x 32 and y 24 are the first positions outside.
    EXPECT_EQ(landscape.GetMapCell(32, 0), nullptr);
    EXPECT_EQ(landscape.GetStaticList(0, 24), nullptr);
}

// ---- block requests ----------------------------------------------------------------------------

TEST(LandscapeRequests, OnlyMissingBlocksInsideTheMapAreAskedForColumnByColumn) {
    LandscapeHarness harness(4, 3);
    harness.receiveFlatBlocks({{1, 2}});
    harness.sent.take();
    // The packet is the id, a 32-bit length and four bytes for each block, low byte first: seven
    // blocks make 5 + 7 * 4 = 33, hex 21.
    harness.landscape->RequestBlocks(-3, 1, 9, 7);
    // x 0..3, y 1..2 without the cached (1, 2), X outer and Y inner.
    EXPECT_EQ(harness.sent.take(),
              std::vector<std::string>{"04 21 00 00 00 00 00 01 00 00 00 02 00 01 00 01 00 "
                                       "02 00 01 00 02 00 02 00 03 00 01 00 03 00 02 00"});
    EXPECT_TRUE(harness.landscape->IsRequested(0, 1));
    EXPECT_FALSE(harness.landscape->IsRequested(1, 2));
    EXPECT_FALSE(harness.landscape->IsRequested(0, 0));

    harness.landscape->RequestBlocks(0, 0, 3, 2);
    EXPECT_EQ(harness.sent.take(),
              std::vector<std::string>{"04 15 00 00 00 00 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00"})
        << "a repeat asks only for the row that was not asked for";
    harness.landscape->RequestBlocks(0, 0, 3, 2);
    harness.landscape->RequestBlocks(3, 0, 2, 2);
    EXPECT_TRUE(harness.sent.take().empty()) << "nothing new, and an inverted range is empty";
}

TEST(LandscapeRequests, ABlockThatArrivesClearsItsMarkAndOneNeverSentStaysAskedFor) {
    LandscapeHarness harness(4, 4);
    harness.landscape->RequestBlocks(0, 0, 0, 1);
    harness.sent.take();
    harness.receiveFlatBlocks({{0, 1}});
    EXPECT_FALSE(harness.landscape->IsRequested(0, 1));
    EXPECT_TRUE(harness.landscape->IsRequested(0, 0));
    // Neither block is asked for again, for different reasons: (0, 1) is held now, while (0, 0)
    // still carries its mark. Repeating a request is therefore no way to retry a block that did
    // not come.
    harness.landscape->RequestBlocks(0, 0, 0, 1);
    EXPECT_TRUE(harness.sent.take().empty());
}

TEST(LandscapeRequests, TheCacheGrowsToTwiceTheRequestBeforeItCollects) {
    LandscapeHarness harness(64, 64);
    // Twice the requested count is compared with the current size: 2 * 64 = 128 fits into 256, 2 *
    // 400 = 800 does not and becomes the new size, and 2 * 100 = 200 changes nothing.
    harness.landscape->RequestBlocks(0, 0, 7, 7);
    EXPECT_EQ(harness.landscape->BlockCacheSize(), 256) << "64 blocks fit";
    harness.landscape->RequestBlocks(0, 0, 19, 19);
    EXPECT_EQ(harness.landscape->BlockCacheSize(), 800);
    harness.landscape->RequestBlocks(0, 0, 9, 9);
    EXPECT_EQ(harness.landscape->BlockCacheSize(), 800) << "it never shrinks";

    // A whole small map needs no more slots than it has blocks.
    LandscapeHarness small(20, 20);
    small.landscape->RequestBlocks(0, 0, 19, 19);
    EXPECT_EQ(small.landscape->BlockCacheSize(), 400);
}

TEST(LandscapeRequests, AfterGrowingEveryBlockOfALargeViewStaysCached) {
    LandscapeHarness harness(64, 64);
    harness.landscape->RequestBlocks(0, 0, 19, 19);
    harness.sent.take();
    std::vector<std::pair<uint16_t, uint16_t>> blocks;
    for (uint16_t x = 0; x < 20; ++x)
        for (uint16_t y = 0; y < 20; ++y)
            blocks.push_back({x, y});
    harness.receiveFlatBlocks(blocks);
    EXPECT_TRUE(harness.sent.take().empty()) << "no block of the view was evicted";
    // Arrival cleared the marks, so a block evicted meanwhile would be neither held nor marked and
    // would turn up in this request.
    harness.landscape->RequestBlocks(0, 0, 19, 19);
    EXPECT_TRUE(harness.sent.take().empty()) << "and none is asked for again";
}

// ---- packet $04 and the cache ------------------------------------------------------------------

TEST(LandscapeBlocks, APacketWithTwoRecordsStoresBothInPacketOrder) {
    LandscapeHarness harness(8, 8);
    TLandscape& landscape = *harness.landscape;
    landscape.RequestBlocks(3, 4, 3, 5);
    std::vector<std::string> arrived;
    landscape.OnNewBlock = [&](TBlock* ABlock) {
        arrived.push_back(std::to_string(ABlock->Map()->X) + "," + std::to_string(ABlock->Map()->Y));
        EXPECT_EQ(landscape.GetMapBlock(ABlock->Map()->X, ABlock->Map()->Y), ABlock->Map())
            << "stored before the event";
    };
    // The records come in the opposite order to the request, so the events show that packet order
    // decides. Block (3, 5) starts at cell (24, 40), which puts its static at (7, 7) on (31, 47).
    harness.receiveBlocks(blockRecord(3, 5, flatCells(4), {{1, 0, 0, 9, 0}, {2, 7, 7, -3, 5}}, 0xCAFEBABE) +
                          blockRecord(3, 4, flatCells(-2)));
    EXPECT_EQ(arrived, (std::vector<std::string>{"3,5", "3,4"}));
    EXPECT_FALSE(landscape.IsRequested(3, 4));
    EXPECT_FALSE(landscape.IsRequested(3, 5));
    EXPECT_EQ(landscape.GetMapBlock(3, 5)->Header, 0xCAFEBABEu);
    EXPECT_EQ(landscape.GetMapCell(24, 40)->Z(), 4);
    EXPECT_EQ(cellStatics(landscape, 24, 40), std::vector<std::string>{"1/9/0"});
    EXPECT_EQ(cellStatics(landscape, 31, 47), std::vector<std::string>{"2/-3/5"});
    EXPECT_EQ(landscape.GetStaticList(31, 47)->Items(0)->Owner(), landscape.GetStaticBlock(3, 5));
    EXPECT_TRUE(landscape.GetMapCell(24, 32)->CanBeEdited);
    EXPECT_EQ(harness.sent.take().size(), 1u) << "only the request: nothing was evicted";
}

// 256 blocks of a 32 x 32 map, stored in the order (0,0), (1,0), ... so that (0,0) is the least
// recently used.
void fillCache(LandscapeHarness& AHarness) {
    QByteArray records;
    // This fills rows 0 to 7 of the map and all 256 slots the cache starts with, so a block from
    // row 9 is new and forces an eviction.
    for (int i = 0; i < 256; ++i)
        records += blockRecord(uint16_t(i % 32), uint16_t(i / 32));
    AHarness.receiveBlocks(records);
    AHarness.sent.take();
}

TEST(LandscapeBlocks, OneBlockMoreThanTheCacheHoldsFreesTheLeastRecentlyLookedUp) {
    LandscapeHarness harness(32, 32);
    fillCache(harness);
    // The $05 that follows names the freed block: the id, then its X and Y as u16.
    harness.receiveFlatBlocks({{0, 9}});
    EXPECT_EQ(harness.sent.take(), std::vector<std::string>{"05 00 00 00 00"});
    EXPECT_EQ(harness.landscape->GetMapBlock(0, 0), nullptr);

    // A look-up keeps a block: (1, 0) is used, so (2, 0) goes next.
    ASSERT_TRUE(harness.landscape->GetMapCell(8, 0));
    harness.receiveFlatBlocks({{1, 9}});
    EXPECT_EQ(harness.sent.take(), std::vector<std::string>{"05 02 00 00 00"});
    EXPECT_TRUE(harness.landscape->GetMapBlock(1, 0));
}

TEST(LandscapeBlocks, ANewCopyOfAHeldBlockReplacesItAndStillEvictsInAFullCache) {
    LandscapeHarness harness(32, 32);
    fillCache(harness);
    // This look-up also makes block (5, 3) the most recently used, which leaves (0, 0) as the
    // oldest. The pointer belongs to the copy about to be replaced, so the cell is looked up again
    // after the packet.
    TMapCell* old = harness.landscape->GetMapCell(5 * 8, 3 * 8);
    ASSERT_TRUE(old);
    int events = 0;
    harness.landscape->OnNewBlock = [&](TBlock*) { ++events; };
    harness.receiveBlocks(blockRecord(5, 3, flatCells(9)));
    // The replaced copy's slot stays empty where it was; the new copy takes the last one.
    EXPECT_EQ(harness.sent.take(), std::vector<std::string>{"05 00 00 00 00"});
    EXPECT_EQ(events, 1);
    EXPECT_EQ(harness.landscape->GetMapCell(5 * 8, 3 * 8)->Z(), 9);
}

TEST(LandscapeBlocks, ANewCopyInACacheWithRoomSendsNothing) {
    LandscapeHarness harness(8, 8);
    harness.receiveFlatBlocks({{1, 1}, {2, 2}});
    // The replaced copy itself is not reported with $05, and with free slots no other block has to
    // make room.
    harness.receiveBlocks(blockRecord(1, 1, flatCells(7)));
    EXPECT_TRUE(harness.sent.take().empty());
    EXPECT_EQ(harness.landscape->GetMapCell(8, 8)->Z(), 7);
}

TEST(LandscapeBlocks, HostileRecordsAreDroppedWithoutReadingPastThePayload) {
    const QByteArray good = blockRecord(1, 2, flatCells(5), {{3, 1, 1, 0, 0}});
    QByteArray countPastEnd = blockRecord(2, 2, flatCells(1), {{3, 1, 1, 0, 0}, {3, 1, 1, 0, 0}});
    // Byte 200 is the low byte of the static count, which follows the coordinates and the map
    // block.
    countPastEnd[200] = char(50); // 50 statics announced, 2 present
    struct Row {
        const char* name;
        QByteArray payload;
        std::vector<std::string> stored;
    };
    // A record outside the map is skipped together with its statics, so the good one behind it is
    // found at the right offset. A broken record costs only itself: what came before it stays
    // stored. With the static count at byte 200, a cut at 120 falls into the map block and one at
    // 205 into the statics. Three bytes at the end are too few for the two u16 coordinates of
    // another block.
    const Row rows[] = {
        {"empty payload", QByteArray(), {}},
        {"outside the map", blockRecord(16, 0, flatCells(1), {{1, 0, 0, 0, 0}}) + good, {"1,2"}},
        {"the empty key", blockRecord(65535, 65535) + good, {"1,2"}},
        {"record cut in its map block", good + Truncated(blockRecord(3, 3), 120), {"1,2"}},
        {"record cut in its statics",
         good + Truncated(blockRecord(3, 3, flatCells(0), {{1, 0, 0, 0, 0}}), 205),
         {"1,2"}},
        {"static count past the payload", good + countPastEnd, {"1,2"}},
        {"only a few bytes", QByteArray::fromHex("0100"), {}},
        {"bytes after the last record", good + blockRecord(4, 4) + QByteArray(3, '\0'), {"1,2", "4,4"}},
    };
    for (const Row& row : rows) {
        LandscapeHarness harness(16, 16);
        std::vector<std::string> stored;
        harness.landscape->OnNewBlock = [&](TBlock* ABlock) {
            stored.push_back(std::to_string(ABlock->Map()->X) + "," + std::to_string(ABlock->Map()->Y));
        };
        harness.receiveBlocks(row.payload);
        EXPECT_EQ(stored, row.stored) << row.name;
        // Coordinates of 65535 must not be pulled back to the last block of this 16 x 16 map.
        EXPECT_FALSE(harness.landscape->GetMapBlock(15, 15)) << row.name;
        EXPECT_TRUE(harness.sent.take().empty()) << row.name;
    }
}

TEST(LandscapeBlocks, StaticsPlacedPastTheLastBlockAreNeverWritable) {
    LandscapeHarness harness(2, 2);
    // The map has 16 x 16 cells and block (1, 1) starts at (8, 8), so offset (9, 12) leads to (17,
    // 20), outside the map. The static is still kept, in the list at (9 % 8, 12 % 8) = (1, 4) of
    // its block.
    harness.receiveBlocks(blockRecord(1, 1, flatCells(0), {{3, 9, 12, 0, 0}, {4, 2, 2, 0, 0}}));
    TSeperatedStaticBlock* block = harness.landscape->GetStaticBlock(1, 1);
    ASSERT_TRUE(block);
    const TStaticItem* outside = block->Cell(TSeperatedStaticBlock::CellIndex(1, 4)).Items(0);
    EXPECT_EQ(outside->X(), 17);
    EXPECT_EQ(outside->Y(), 20);
    EXPECT_FALSE(outside->CanBeEdited);
    EXPECT_TRUE(block->Cell(TSeperatedStaticBlock::CellIndex(2, 2)).Items(0)->CanBeEdited);
}

// ---- change packets ----------------------------------------------------------------------------

// Block (1, 1) of a 4 x 4 map is held with, at cell (10, 10): A tile 5 Z 10, B the same, C tile 7
// Z 3 hue 2; block (3, 3) is held and empty; everything else is not held. Static tiles: odd numbers
// are Background, heights n % 3, so tile 5 gets bonus 0 + 1 and tile 7 bonus 0 + 1.
struct ChangeFixture : LandscapeHarness {
    ChangeFixture() : LandscapeHarness(4, 4) {
        receiveBlocks(blockRecord(1, 1, flatCells(0), {{5, 2, 2, 10, 0}, {5, 2, 2, 10, 0}, {7, 2, 2, 3, 2}}) +
                      blockRecord(3, 3));
        sent.take();
        // The handler copies the name and the fixture pointer, as log itself is gone when the
        // constructor ends. Handlers hold the address of the fixture, so it must stay where it was
        // built.
        auto log = [this](const char* AName) {
            return [this, AName](TStaticItem* AItem) {
                events.push_back(std::string(AName) + " " + std::to_string(AItem->TileID()) + "/" +
                                 std::to_string(AItem->Z()) + "/" + std::to_string(AItem->Hue()) + " @" +
                                 std::to_string(AItem->X()) + "," + std::to_string(AItem->Y()));
            };
        };
        landscape->OnStaticInserted = log("inserted");
        landscape->OnStaticDeleted = log("deleted");
        landscape->OnStaticElevated = log("elevated");
        landscape->OnStaticHued = log("hued");
        landscape->OnMapChanged = [this](TMapCell* ACell) {
            events.push_back("map " + std::to_string(ACell->TileID()) + "/" + std::to_string(ACell->Z()) +
                             " @" + std::to_string(ACell->X()) + "," + std::to_string(ACell->Y()));
        };
    }
    std::vector<std::string> events;
};

// $0A is a removal and an insertion that do not depend on each other: each takes place if its own
// block is held. When nothing at the source matches, the source stays as it is and the identity in
// the packet still yields an insert at the target. Targets are clamped: 65535 and 40 both become
// 31, the last cell of a 32-cell side.
TEST(LandscapeChanges, EachPacketChangesWhatItNamesAndRaisesItsEvent) {
    using Cell = std::vector<std::string>;
    struct Row {
        const char* name;
        uint8_t id;
        QByteArray payload;
        std::vector<std::string> events;
        Cell at10;                 // statics of (10, 10) afterwards
        std::pair<int, int> other; // another cell to show, or (-1, -1)
        Cell atOther;
    };
    // Cell lists keep the record order until an insert or an elevation sorts them.
    const Cell before = {"5/10/0", "5/10/0", "7/3/2"};
    // identity takes x, y, Z, tile and hue, and all of them must match; the new value follows it.
    // The first $07 row holds a tie: tile 9 is Background with height 9 % 3 = 0, so its priority
    // is 4, equal to tile 7 at 3 + 1, and the earlier list place goes first. Both tiles 5 follow
    // at 10 + 1 = 11. A delete does not sort, so 5 stays ahead of 7 there.
    const Row rows[] = {
        {"$06 a held cell",
         0x06,
         u16(10) + u16(11) + s8(-7) + u16(0x123),
         {"map 291/-7 @10,11"},
         before,
         {-1, -1},
         {}},
        {"$06 a cell not held", 0x06, u16(0) + u16(0) + s8(5) + u16(9), {}, before, {-1, -1}, {}},
        {"$07 into a held cell",
         0x07,
         identity(10, 10, 4, 9, 1),
         {"inserted 9/4/1 @10,10"},
         {"7/3/2", "9/4/1", "5/10/0", "5/10/0"},
         {-1, -1},
         {}},
        {"$07 into a block not held", 0x07, identity(0, 0, 4, 9, 1), {}, before, {-1, -1}, {}},
        {"$08 of two equal statics removes one",
         0x08,
         identity(10, 10, 10, 5, 0),
         {"deleted 5/10/0 @10,10"},
         {"5/10/0", "7/3/2"},
         {-1, -1},
         {}},
        {"$08 with another hue", 0x08, identity(10, 10, 10, 5, 1), {}, before, {-1, -1}, {}},
        {"$08 at another cell", 0x08, identity(10, 11, 10, 5, 0), {}, before, {-1, -1}, {}},
        {"$09 sorts the cell again",
         0x09,
         identity(10, 10, 3, 7, 2) + s8(20),
         {"elevated 7/20/2 @10,10"},
         {"5/10/0", "5/10/0", "7/20/2"},
         {-1, -1},
         {}},
        {"$09 without a match", 0x09, identity(10, 10, 4, 7, 2) + s8(20), {}, before, {-1, -1}, {}},
        {"$0A to a block not held looks like a delete",
         0x0A,
         identity(10, 10, 3, 7, 2) + u16(0) + u16(0),
         {"deleted 7/3/2 @10,10"},
         {"5/10/0", "5/10/0"},
         {0, 0},
         {}},
        {"$0A from a block not held looks like an insert",
         0x0A,
         identity(1, 1, 3, 7, 2) + u16(12) + u16(9),
         {"inserted 7/3/2 @12,9"},
         before,
         {12, 9},
         {"7/3/2"}},
        {"$0A within held blocks",
         0x0A,
         identity(10, 10, 10, 5, 0) + u16(28) + u16(30),
         {"deleted 5/10/0 @10,10", "inserted 5/10/0 @28,30"},
         {"5/10/0", "7/3/2"},
         {28, 30},
         {"5/10/0"}},
        {"$0A is clamped into the map",
         0x0A,
         identity(10, 10, 10, 5, 0) + u16(65535) + u16(40),
         {"deleted 5/10/0 @10,10", "inserted 5/10/0 @31,31"},
         {"5/10/0", "7/3/2"},
         {31, 31},
         {"5/10/0"}},
        {"$0A without a match moves nothing",
         0x0A,
         identity(10, 10, 11, 5, 0) + u16(12) + u16(9),
         {"inserted 5/11/0 @12,9"},
         before,
         {12, 9},
         {"5/11/0"}},
        {"$0B keeps the order",
         0x0B,
         identity(10, 10, 3, 7, 2) + u16(300),
         {"hued 7/3/300 @10,10"},
         {"5/10/0", "5/10/0", "7/3/300"},
         {-1, -1},
         {}},
        {"$0B without a match", 0x0B, identity(10, 10, 3, 7, 3) + u16(300), {}, before, {-1, -1}, {}},
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh fixture, because its packet changes the cell and the event
        // log.
        ChangeFixture fixture;
        ASSERT_EQ(cellStatics(*fixture.landscape, 10, 10), before);
        dispatch(row.id, row.payload);
        EXPECT_EQ(fixture.events, row.events) << row.name;
        EXPECT_EQ(cellStatics(*fixture.landscape, 10, 10), row.at10) << row.name;
        if (row.other.first >= 0) {
            EXPECT_EQ(cellStatics(*fixture.landscape, uint16_t(row.other.first), uint16_t(row.other.second)),
                      row.atOther)
                << row.name;
        }
        // Change packets are not answered, and one that names a block not held does not cause a
        // request for it.
        EXPECT_TRUE(fixture.sent.take().empty()) << row.name;
    }
}

TEST(LandscapeChanges, AnInsertedStaticIsOwnedPrioritisedAndWritableLikeItsCell) {
    ChangeFixture fixture;
    dispatch(0x07, identity(10, 10, 3, 4, 0)); // tile 4: not Background, height 1: bonus 2
    // The list outlives the inserts, so this pointer also shows the result of the second packet
    // below.
    TStaticItemList* list = fixture.landscape->GetStaticList(10, 10);
    ASSERT_EQ(list->Count(), 4);
    // Priorities 4 (7 at 3 + 1), 5 (4 at 3 + 2), 11, 11; solvers are the list places before the sort.
    const TStaticItem* inserted = list->Items(1);
    EXPECT_EQ(inserted->TileID(), 4);
    EXPECT_EQ(inserted->Priority, 5);
    EXPECT_EQ(inserted->PriorityBonus, 2);
    EXPECT_EQ(inserted->PrioritySolver, 3);
    EXPECT_EQ(list->Items(0)->PrioritySolver, 2);
    EXPECT_EQ(inserted->Owner(), fixture.landscape->GetStaticBlock(1, 1));
    EXPECT_TRUE(inserted->CanBeEdited);
    EXPECT_TRUE(fixture.landscape->GetStaticBlock(1, 1)->Changed);

    // A tile beyond the tile data has the all-zero record: not Background, no height.
    dispatch(0x07, identity(10, 10, -20, 1000, 0));
    // Not being Background adds 1, so the priority is -20 + 1 = -19, the lowest in the cell, and
    // the static sorts to the front.
    EXPECT_EQ(list->Items(0)->TileID(), 1000);
    EXPECT_EQ(list->Items(0)->Priority, -19);
}

TEST(LandscapeChanges, TheDeleteEventSeesTheStaticStillInItsCell) {
    ChangeFixture fixture;
    TLandscape& landscape = *fixture.landscape;
    bool listedDuringEvent = false;
    // The delete event comes before the static leaves its list, so a listener can still find it
    // there. The insert event comes after the static has been added, as the next test checks.
    landscape.OnStaticDeleted = [&](TStaticItem* AItem) {
        listedDuringEvent = landscape.GetStaticList(AItem->X(), AItem->Y())->IndexOf(AItem) >= 0;
    };
    dispatch(0x08, identity(10, 10, 3, 7, 2));
    EXPECT_TRUE(listedDuringEvent);
    EXPECT_EQ(cellStatics(landscape, 10, 10), (std::vector<std::string>{"5/10/0", "5/10/0"}));
}

TEST(LandscapeChanges, ListenersMayLookUpRequestAndReplaceTheirOwnHandler) {
    ChangeFixture fixture;
    TLandscape& landscape = *fixture.landscape;
    int calls = 0;
    landscape.OnStaticDeleted = [&](TStaticItem* AItem) {
        ++calls;
        // The running handler is replaced while it runs; its captures must stay valid.
        landscape.OnStaticDeleted = [&](TStaticItem*) { calls += 100; };
        // Sorting during the event turns 5, 5, 7 into 7, 5, 5. Removal by a list place found
        // before the event would now take the 7, so the static has to be located again afterwards.
        landscape.GetStaticList(AItem->X(), AItem->Y())->Sort();
        landscape.RequestBlocks(0, 0, 3, 3);
        EXPECT_TRUE(landscape.GetMapCell(AItem->X(), AItem->Y()));
    };
    landscape.OnStaticInserted = [&](TStaticItem* AItem) {
        EXPECT_EQ(landscape.GetStaticList(12, 9)->IndexOf(AItem), 0);
    };
    dispatch(0x0A, identity(10, 10, 10, 5, 0) + u16(12) + u16(9));
    // The new handler does not run for the event that installed it: calls is 1 here, and the next
    // delete adds 100.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cellStatics(landscape, 10, 10), (std::vector<std::string>{"7/3/2", "5/10/0"}));
    dispatch(0x08, identity(10, 10, 3, 7, 2));
    EXPECT_EQ(calls, 101);
}

TEST(LandscapeChanges, TheMapCellPacketKeepsTheCellsPriorityUntilTheNextFill) {
    ChangeFixture fixture;
    TMapCell* cell = fixture.landscape->GetMapCell(9, 9);
    // 42 is far from the new Z of 3, so a priority worked out again by $06 would show.
    cell->Priority = 42;
    dispatch(0x06, u16(9) + u16(9) + s8(3) + u16(4));
    EXPECT_EQ(cell->Z(), 3);
    EXPECT_EQ(cell->TileID(), 4);
    EXPECT_EQ(cell->Priority, 42);
}

} // namespace
