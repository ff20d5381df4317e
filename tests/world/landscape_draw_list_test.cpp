/*
 * Drives a real TLandscape through its packet receiver and its public calls, then checks two
 * results: which cells and statics may be edited, and which items a fill puts into a draw list, in
 * which order. Blocks enter as bytes of packet $04 through the harness, write areas through
 * UpdateWriteMap, and no-draw ids through files in a temporary folder. FillDrawList hands the
 * chosen items to a recording list, whose texts show priority and serial beside tile and position.
 * Expected priorities rest on the fixture's tile rule, where height is n % 3 and odd numbers are
 * Background.
 */
#include "landscape_fixture.h"

#include "gamedata/data_file_error.h"
#include "support/capture_log_channel.h"
#include "support/file_bytes.h"
#include "world/seperated_static_block.h"
#include "world/virtual_tile.h"
#include "world/world_item_compare.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// ---- the write map -----------------------------------------------------------------------------

struct Area {
    // Both corners belong to the area: {10, 10, 12, 11} covers 3 x 2 = 6 cells. A second corner
    // below the first on either axis makes it empty.
    uint16_t x1, y1, x2, y2;
};

// A write-area list: the count, then the areas; AExtraCount announces more areas than follow.
QByteArray writeAreas(const std::vector<Area>& AAreas, int AExtraCount = 0) {
    // The announced count may exceed the areas written, which is how the tests build a list that
    // ends too early.
    QByteArray bytes = u16(uint16_t(AAreas.size() + size_t(AExtraCount)));
    for (const Area& area : AAreas)
        bytes += u16(area.x1) + u16(area.y1) + u16(area.x2) + u16(area.y2);
    return bytes;
}

// UpdateWriteMap reads from the stream's current position, so the helper steps over one leading
// byte to put the area count next.
void updateWriteMap(TLandscape& ALandscape, const QByteArray& AList) {
    TEnhancedMemoryStream stream;
    const QByteArray bytes = QByteArray(1, char(0x42)) + AList; // the access level before the list
    stream.Write(bytes.constData(), int32_t(bytes.size()));
    stream.SetPosition(1);
    ALandscape.UpdateWriteMap(stream);
}

// The writable cells of a 32 x 32 cell map as "x,y" texts, or "all".
std::vector<std::string> writableCells(TLandscape& ALandscape) {
    // Cells are gathered column by column, so an expected list has to name "10,11" before "11,10".
    std::vector<std::string> cells;
    for (uint16_t x = 0; x < ALandscape.CellWidth(); ++x)
        for (uint16_t y = 0; y < ALandscape.CellHeight(); ++y)
            if (ALandscape.CanWrite(x, y))
                cells.push_back(std::to_string(x) + "," + std::to_string(y));
    // A wholly writable map shrinks to one word, which keeps it distinct from the empty result of
    // a map where nothing is writable.
    if (cells.size() == size_t(ALandscape.CellWidth()) * ALandscape.CellHeight())
        return {"all"};
    return cells;
}

// Each row pairs a packet list with the cells it must leave writable. In the row cut short the
// count says 6, but one area and 5 bytes follow; an area takes 8 bytes, so the remainder must not
// count as an area at (0, 0).
TEST(LandscapeWriteMap, AreasMakeExactlyTheirCellsWritable) {
    struct Row {
        const char* name;
        QByteArray list;
        std::vector<std::string> writable;
    };
    const Row rows[] = {
        {"no areas: the whole map", writeAreas({}), {"all"}},
        {"one area", writeAreas({{10, 10, 12, 11}}), {"10,10", "10,11", "11,10", "11,11", "12,10", "12,11"}},
        {"an inverted area adds nothing",
         writeAreas({{5, 5, 4, 9}, {1, 1, 1, 2}, {7, 9, 9, 8}}),
         {"1,1", "1,2"}},
        {"areas outside the map are cut",
         writeAreas({{40, 0, 50, 5}, {30, 31, 65535, 65535}}),
         {"30,31", "31,31"}},
        {"one area over every coordinate", writeAreas({{0, 0, 65535, 65535}}), {"all"}},
        {"a list cut short keeps what it holds",
         writeAreas({{3, 4, 3, 4}}, 5) + QByteArray(5, '\0'),
         {"3,4"}},
        {"a count without areas leaves nothing writable", writeAreas({}, 2), {}},
    };
    for (const Row& row : rows) {
        LandscapeHarness harness(4, 4);
        // A first map with just (0, 0) writable gives the row's list something to replace. Without
        // it, the row with no areas would pass even if an empty list changed nothing, and
        // leftovers of an older map would go unseen.
        updateWriteMap(*harness.landscape, writeAreas({{0, 0, 0, 0}}));
        updateWriteMap(*harness.landscape, row.list);
        EXPECT_EQ(writableCells(*harness.landscape), row.writable) << row.name;
    }
}

// The block answer is checked against its 64 single cells. The lists hold near misses: the second
// leaves out column 8, so blocks (1, 0) to (1, 3) are not whole, and the fourth leaves row 15 out
// of block (1, 1) and row 24 out of block (3, 3).
TEST(LandscapeWriteMap, ABlockIsWritableAsAWholeExactlyWhenEachOfItsCellsIs) {
    const QByteArray lists[] = {
        writeAreas({}),
        writeAreas({{0, 0, 7, 7}, {9, 0, 31, 31}}),
        writeAreas({{0, 0, 31, 31}}),
        writeAreas({{8, 8, 15, 14}, {16, 16, 23, 23}, {24, 25, 31, 31}}),
    };
    for (const QByteArray& list : lists) {
        LandscapeHarness harness(4, 4);
        TLandscape& landscape = *harness.landscape;
        updateWriteMap(landscape, writeAreas({{0, 0, 0, 0}}));
        updateWriteMap(landscape, list);
        for (uint16_t bx = 0; bx < 4; ++bx)
            for (uint16_t by = 0; by < 4; ++by) {
                // Starts true and falls at the first cell that is not writable, which gives the
                // expected block answer independently of CanWriteBlock.
                bool every = true;
                for (uint16_t x = 0; x < 8; ++x)
                    for (uint16_t y = 0; y < 8; ++y)
                        every = every && landscape.CanWrite(uint16_t(bx * 8 + x), uint16_t(by * 8 + y));
                EXPECT_EQ(landscape.CanWriteBlock(bx, by), every)
                    << list.toHex().constData() << " " << bx << "," << by;
            }
        // Valid block numbers run from 0 to 3 here, so 4 is the first one past the edge on each
        // axis.
        EXPECT_FALSE(landscape.CanWriteBlock(4, 0)) << "outside the map";
        EXPECT_FALSE(landscape.CanWriteBlock(0, 4)) << "outside the map";
    }
}

// The write map comes before the blocks here, so the flags must be set as the block is received.
// The block's 64 cells are all writable, yet that must not be carried over to a static whose real
// position lies in another block.
TEST(LandscapeWriteMap, AStaticOutsideItsWhollyWritableBlockFollowsItsOwnCell) {
    LandscapeHarness harness(4, 4);
    TLandscape& landscape = *harness.landscape;
    updateWriteMap(landscape, writeAreas({{0, 0, 7, 7}}));
    harness.receiveBlocks(blockRecord(0, 0, flatCells(0), {{3, 2, 2, 0, 0}, {4, 9, 1, 0, 0}}));
    for (uint16_t x = 0; x < 8; ++x)
        for (uint16_t y = 0; y < 8; ++y)
            EXPECT_TRUE(landscape.GetMapCell(x, y)->CanBeEdited) << x << "," << y;
    EXPECT_TRUE(landscape.GetStaticList(2, 2)->Items(0)->CanBeEdited);
    // Filed under cell (1, 1) of its block by its offset, but standing at (9, 1), which is not writable.
    const TStaticItem* outside = landscape.GetStaticList(1, 1)->Items(0);
    // The offset 9 is kept in the position (0 * 8 + 9), although the static is filed by the
    // offset's remainder, 9 % 8 = 1.
    EXPECT_EQ(outside->X(), 9);
    EXPECT_FALSE(outside->CanBeEdited);
}

// The reverse order of the test above: blocks are cached first, then the map changes, so
// UpdateWriteMap has to refresh flags that were already set.
TEST(LandscapeWriteMap, TheEditFlagsOfCachedCellsAndStaticsFollowTheNewMap) {
    LandscapeHarness harness(4, 4);
    harness.receiveBlocks(
        blockRecord(1, 0, flatCells(0), {{3, 1, 1, 0, 0}, {3, 2, 1, 0, 0}, {4, 9, 1, 0, 0}}) +
        blockRecord(3, 3, flatCells(0), {{3, 7, 7, 0, 0}}));
    TLandscape& landscape = *harness.landscape;
    // Column 9 runs through block (1, 0), and (31, 31) is the last cell of block (3, 3), so both
    // held blocks contain writable and locked cells.
    updateWriteMap(landscape, writeAreas({{9, 0, 9, 31}, {31, 31, 31, 31}}));

    // Block (1, 0) spans X 8 to 15, and column 9 is the one writable column in it.
    for (uint16_t x = 8; x < 16; ++x)
        for (uint16_t y = 0; y < 8; ++y)
            EXPECT_EQ(landscape.GetMapCell(x, y)->CanBeEdited, x == 9) << x << "," << y;
    EXPECT_TRUE(landscape.GetMapCell(31, 31)->CanBeEdited);
    EXPECT_FALSE(landscape.GetMapCell(30, 31)->CanBeEdited);
    EXPECT_TRUE(landscape.GetStaticList(9, 1)->Items(0)->CanBeEdited);
    EXPECT_FALSE(landscape.GetStaticList(10, 1)->Items(0)->CanBeEdited);
    EXPECT_TRUE(landscape.GetStaticList(31, 31)->Items(0)->CanBeEdited);
    // Filed under cell (9, 1) of its block by its offset, but standing at X 17.
    EXPECT_FALSE(landscape.GetStaticList(9, 1)->Items(1)->CanBeEdited);

    // An empty list opens the whole map again, so flags must also be able to go from false back to
    // true.
    updateWriteMap(landscape, writeAreas({}));
    EXPECT_TRUE(landscape.GetMapCell(10, 0)->CanBeEdited);
    EXPECT_TRUE(landscape.GetStaticList(10, 1)->Items(0)->CanBeEdited);
}

TEST(LandscapeWriteMap, LogsItsEntryTheCountTheFirstCellAndItsExit) {
    LandscapeHarness harness(4, 4);
    // The vector is shared with the log channel, so the messages can still be read after the
    // logger is finalized.
    auto messages = std::make_shared<std::vector<TLogMessage>>();
    InitializeLogger(std::make_unique<CaptureLogChannel>(messages));
    // The area starts at X 1, which leaves cell (0, 0) locked and explains the "False" in the
    // expected text.
    updateWriteMap(*harness.landscape, writeAreas({{1, 0, 2, 2}}));
    FinalizeLogger();
    std::vector<std::string> texts;
    for (const TLogMessage& message : *messages) {
        EXPECT_EQ(message.classes, LogClasses({0, 12}));
        texts.push_back(std::to_string(message.kind) + " " + message.text.toStdString());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"2 TLandscape.UpdateWriteMap", "1 AreaCount = 1",
                                               "1 WriteMap @ 0,0 = False", "3 TLandscape.UpdateWriteMap"}));
}

// ---- the no-draw map ---------------------------------------------------------------------------

class LandscapeNoDraw : public ::testing::Test {
protected:
    // Writes the bytes unchanged, so a test decides itself about line ends and a missing final
    // newline.
    QString file(const char* AName, const QByteArray& AText) {
        const QString path = dir.filePath(QString::fromLatin1(AName));
        WriteFileBytes(path, AText);
        return path;
    }
    // The hidden ids among 0 to $8000 + 16.
    std::vector<int32_t> hidden() const {
        // The scan starts at -2 and runs past the map's last id $403F, so an id hidden outside the
        // map's range would show up in the result.
        std::vector<int32_t> ids;
        for (int32_t id = -2; id < 0x8010; ++id)
            if (!harness.landscape->IsTileDrawn(id))
                ids.push_back(id);
        return ids;
    }

    QTemporaryDir dir;
    LandscapeHarness harness; // MaxStaticID 64: the no-draw map holds ids 0 to $403F
};

// Terrain ids count from 0 and static ids from $4000, so S5 hides $4005. A range may cross that
// border, as T$3FFE-$4001 does. The comment line, the lower-case s7, T9 with its trailing space,
// T-5 and S10--2 add nothing, while blanks or a plus sign before the number are accepted. S$7FFF
// lies beyond the map and has no effect.
TEST_F(LandscapeNoDraw, CountingLinesHideTerrainAndStaticIds) {
    ASSERT_EQ(harness.landscape->MaxStaticID(), 64);
    harness.landscape->LoadNoDrawMap(file("nodraw.txt",
                                          "T3\nS$10-$12\r\nS5\r# S6\n"
                                          "s7\nT9 \nT-5\nS10--2\nT 11\nS\t+12\r\n\nS$7FFF\nT$3FFE-$4001"));
    EXPECT_EQ(hidden(), (std::vector<int32_t>{3, 11, 0x3FFE, 0x3FFF, 0x4000, 0x4001, 0x4005, 0x400C, 0x4010,
                                              0x4011, 0x4012}));
}

TEST_F(LandscapeNoDraw, ThreeFilesAddUpAndHugeRangesAreCutToTheMap) {
    harness.landscape->LoadNoDrawMap(file("a.txt", "T1"));
    harness.landscape->LoadNoDrawMap(file("b.txt", "S0-1"));
    // $FFFFFFFF acts as -1, so the static range begins at $4000 - 1 = $3FFF, a terrain id, and
    // ends at $4000.
    harness.landscape->LoadNoDrawMap(file("c.txt", "T2\nS$FFFFFFFF-0"));
    EXPECT_EQ(hidden(), (std::vector<int32_t>{1, 2, 0x3FFF, 0x4000, 0x4001}));

    harness.landscape->LoadNoDrawMap(file("d.txt", "T0-2147483647"));
    // The range ends at the largest 32-bit signed number; what remains after the cut is the whole
    // map, $4000 terrain ids plus 64 statics.
    EXPECT_EQ(hidden().size(), size_t(0x4000 + 64));
}

// The error must reach the caller, and the failed load must leave no id hidden.
TEST_F(LandscapeNoDraw, AFileThatCannotBeReadIsAnError) {
    EXPECT_THROW(harness.landscape->LoadNoDrawMap(dir.filePath("missing.txt")), EDataFileError);
    EXPECT_TRUE(hidden().empty());
}

// ---- the draw-list fill ------------------------------------------------------------------------

// A draw list that records what the fill does to it.
class RecordingList : public TDrawListSink {
public:
    // Restarting the serial here matters: the fill draws its numbers after clearing, so each fill
    // counts from 0.
    void Clear() override {
        ++clears;
        items.clear();
        serial = 0;
    }
    // Hands out the current number and then advances, so afterwards the field equals the count of
    // numbers given out.
    int32_t GetSerial() override { return serial++; }
    void Add(TWorldItem* AItem) override { items.push_back(AItem); }

    // Writes an item as kind, tile, position, priority and solver: "S3@9,9 p1 s1" is static 3 at
    // (9, 9) with priority 1 and serial 1.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const TWorldItem* item : items) {
            const char* kind = item->Kind() == TWorldItemKind::MapCell  ? "T"
                               : item->Kind() == TWorldItemKind::Static ? "S"
                                                                        : "V";
            out.push_back(std::string(kind) + std::to_string(item->GetTileID()) + "@" +
                          std::to_string(item->X()) + "," + std::to_string(item->Y()) + " p" +
                          std::to_string(item->Priority) + " s" + std::to_string(item->PrioritySolver));
        }
        return out;
    }

    int clears = 0;
    int32_t serial = 0;
    // Plain pointers that this list never deletes; the items have to outlive any use of it.
    std::vector<TWorldItem*> items;
};

// Statics take serials in record order, so tile 8 gets 0, tile 3 gets 1 and tile 9 gets 2, before
// sorting by priority. Tile 8 reaches 0 + 2 = 2 and ties with the terrain at Z 2, where terrain
// goes first.
TEST(LandscapeFill, OneCellGivesItsTerrainAndStaticsInDrawOrder) {
    LandscapeHarness harness(4, 4);
    // Cell (9, 9) at Z 2 on flat ground; statics in record order: tile 8 at Z 0 with bonus 2 (not
    // Background, a height), tile 3 at Z 1 and tile 9 at Z 5, both Background without height.
    harness.receiveBlocks(
        blockRecord(1, 1, flatCells(2), {{8, 1, 1, 0, 0}, {3, 1, 1, 1, 0}, {9, 1, 1, 5, 0}}));
    RecordingList list;
    // A stale start value shows that Clear runs before the first serial is taken; otherwise the
    // statics would start at 17.
    list.serial = 17;
    harness.landscape->FillDrawList(list, 9, 9, 0, 0, true, true, false, nullptr);
    EXPECT_EQ(list.clears, 1);
    EXPECT_EQ(list.texts(),
              (std::vector<std::string>{"S3@9,9 p1 s1", "T3@9,9 p2 s0", "S8@9,9 p2 s0", "S9@9,9 p5 s2"}));
    EXPECT_EQ(list.serial, 3);
}

// Width and height are distances to the last cell, so 10 by 4 visits 11 * 5 = 55 cells.
TEST(LandscapeFill, TheRangeIncludesBothEndsAndVisitsColumnsThenRows) {
    LandscapeHarness harness(4, 4);
    QByteArray records;
    for (uint16_t bx = 0; bx < 4; ++bx)
        for (uint16_t by = 0; by < 4; ++by) {
            std::vector<BlockStatic> statics;
            // One static per cell, equal in tile and altitude, so position alone decides the order
            // and a serial identifies its cell.
            for (uint8_t i = 0; i < 64; ++i)
                statics.push_back({1, uint8_t(i % 8), uint8_t(i / 8), 0, 0});
            records += blockRecord(bx, by, flatCells(0), statics);
        }
    harness.receiveBlocks(records);
    for (const auto& [width, height] : std::vector<std::pair<uint16_t, uint16_t>>{{10, 4}, {3, 12}}) {
        RecordingList list;
        harness.landscape->FillDrawList(list, 2, 3, width, height, false, true, false, nullptr);
        ASSERT_EQ(list.items.size(), size_t(width + 1) * size_t(height + 1)) << width << "x" << height;
        // Serials follow the visit: X outer, Y inner.
        for (const TWorldItem* item : list.items)
            EXPECT_EQ(item->PrioritySolver, (item->X() - 2) * (height + 1) + (item->Y() - 3));
        EXPECT_EQ(list.items.back()->X(), 2 + width);
        EXPECT_EQ(list.items.back()->Y(), 3 + height);
    }
}

// Hidden ids are left out unless the last switch asks for them. A skipped static uses up no
// serial: S21 gets 0 when S20 is hidden and 1 when S20 is listed before it.
TEST(LandscapeFill, SwitchesAndTheNoDrawMapChooseWhatIsListed) {
    LandscapeHarness harness(4, 4);
    harness.receiveBlocks(blockRecord(0, 0,
                                      [](int x, int) {
                                          return std::pair<uint16_t, int8_t>{uint16_t(x < 2 ? 5 : 6), 0};
                                      },
                                      {{20, 0, 0, 0, 0}, {21, 0, 0, 0, 0}, {20, 3, 0, 0, 0}}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nodraw.txt"));
    WriteFileBytes(path, "T5\nS20\n");
    harness.landscape->LoadNoDrawMap(path);
    struct Row {
        // The three switches stand in the order in which FillDrawList takes them.
        bool map, statics, noDraw;
        std::vector<std::string> listed;
    };
    const Row rows[] = {
        {true, true, false, {"S21@0,0 p0 s0", "T6@2,0 p0 s0", "T6@3,0 p0 s0"}},
        {true,
         true,
         true,
         {"T5@0,0 p0 s0", "S21@0,0 p0 s1", "S20@0,0 p2 s0", "T5@1,0 p0 s0", "T6@2,0 p0 s0", "T6@3,0 p0 s0",
          "S20@3,0 p2 s2"}},
        {false, true, true, {"S21@0,0 p0 s1", "S20@0,0 p2 s0", "S20@3,0 p2 s2"}},
        {true, false, false, {"T6@2,0 p0 s0", "T6@3,0 p0 s0"}},
        {false, false, true, {}},
    };
    for (const Row& row : rows) {
        RecordingList list;
        harness.landscape->FillDrawList(list, 0, 0, 3, 0, row.map, row.statics, row.noDraw, nullptr);
        EXPECT_EQ(list.texts(), row.listed) << row.map << row.statics << row.noDraw;
    }
}

// The extra items keep the priority and solver set here, as the preview's 2147483647 shows. The
// preview sorts below its cell's terrain through priority -1, and the virtual tile follows terrain
// of the same priority 4 and solver 0.
TEST(LandscapeFill, AdditionalTilesJoinTheDrawOrderAfterTerrainOfTheirPriority) {
    LandscapeHarness harness(4, 4);
    harness.receiveBlocks(blockRecord(0, 0, flatCells(4)));
    TWorldItemList extra(true);
    auto virtualTile = std::make_unique<TVirtualTile>();
    virtualTile->SetX(1);
    virtualTile->SetY(1);
    virtualTile->SetTileID(0x4001);
    virtualTile->Priority = 4;
    extra.Add(std::unique_ptr<TWorldItem>(std::move(virtualTile)));
    auto preview = std::make_unique<TStaticItem>();
    preview->SetX(0);
    preview->SetY(1);
    preview->SetTileID(2);
    preview->Priority = -1;
    preview->PrioritySolver = 0x7FFFFFFF;
    extra.Add(std::unique_ptr<TWorldItem>(std::move(preview)));

    RecordingList list;
    harness.landscape->FillDrawList(list, 0, 0, 1, 1, true, true, false, &extra);
    EXPECT_EQ(list.texts(),
              (std::vector<std::string>{"T3@0,0 p4 s0", "S2@0,1 p-1 s2147483647", "T3@0,1 p4 s0",
                                        "T3@1,0 p4 s0", "T3@1,1 p4 s0", "V16385@1,1 p4 s0"}));
}

TEST(LandscapeFill, TerrainSortsByItsAverageAltitudeAndUncachedCellsAddNothing) {
    LandscapeHarness harness(4, 4);
    // Block (0, 0) rises by 3 per column; block (1, 0) is not held, so column 7 averages with
    // itself to the right.
    harness.receiveBlocks(blockRecord(0, 0,
                                      [](int x, int) {
                                          return std::pair<uint16_t, int8_t>{3, int8_t(3 * x)};
                                      },
                                      {{1, 6, 0, 16, 0}, {1, 7, 0, 18, 0}}));
    RecordingList list;
    // The range covers columns 6 to 9; columns 8 and 9 lie in the block that is not held and must
    // be passed over.
    harness.landscape->FillDrawList(list, 6, 0, 3, 0, true, true, false, nullptr);
    // Cell 6: T 18, L 18, B 21, R 21: |T - B| 3 is not below |L - R| 3: 18 + 1 = 19.
    // Cell 7: everything to the right is missing: 21. Static 1 (Background, a height) has bonus 1.
    EXPECT_EQ(list.texts(),
              (std::vector<std::string>{"S1@6,0 p17 s0", "T3@6,0 p19 s0", "S1@7,0 p19 s1", "T3@7,0 p21 s0"}));
}

TEST(LandscapeFill, CoordinatesWrapAtSixteenBitsAsTheCallersDo) {
    LandscapeHarness harness(4, 4);
    harness.receiveFlatBlocks({{0, 0}});
    RecordingList list;
    // X runs 65534, 65535, 0, 1 and Y runs 65535, 0, so just (0, 0) and (1, 0) fall on the map.
    harness.landscape->FillDrawList(list, 65534, 65535, 3, 1, true, false, false, nullptr);
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"T3@0,0 p0 s0", "T3@1,0 p0 s0"}));

    // Every 16-bit coordinate: each cell of the map once, and quickly.
    harness.receiveFlatBlocks({{1, 0}, {3, 3}});
    // An extent of 65535 covers 65536 values, so the walk from 40000 wraps round to each cell
    // once. The three held blocks give 3 * 64 = 192 items, and the list still begins at (0, 0)
    // because position decides the order.
    harness.landscape->FillDrawList(list, 40000, 0, 65535, 65535, true, false, false, nullptr);
    EXPECT_EQ(list.items.size(), 3u * 64u);
    EXPECT_EQ(list.texts().front(), "T3@0,0 p0 s0");
    EXPECT_EQ(list.texts().back(), "T3@31,31 p0 s0");
}

TEST(LandscapeFill, AGeneratedViewEndsUpInTheOneDrawOrder) {
    LandscapeHarness harness(4, 4);
    QByteArray records;
    uint32_t seed = 7;
    // A small generator with a fixed seed, so each run builds the same view; the value comes from
    // bits 16 to 30 and lies between 0 and 32767.
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (uint16_t bx = 0; bx < 4; ++bx)
        for (uint16_t by = 0; by < 4; ++by) {
            std::vector<BlockStatic> statics;
            // Tile numbers go up to 69, past the 64 records of the tile table, so statics without
            // a record must be listed too. Altitudes lie between -20 and 19.
            for (int i = 0; i < 150; ++i)
                statics.push_back({uint16_t(next() % 70), uint8_t(next() % 8), uint8_t(next() % 8),
                                   int8_t(next() % 40 - 20), 0});
            std::vector<int8_t> heights;
            for (int i = 0; i < 64; ++i)
                heights.push_back(int8_t(next() % 30 - 15));
            records += blockRecord(
                bx, by,
                [heights](int x, int y) {
                    return std::pair<uint16_t, int8_t>{3, heights[size_t(y * 8 + x)]};
                },
                statics);
        }
    harness.receiveBlocks(records);
    RecordingList list;
    harness.landscape->FillDrawList(list, 0, 0, 31, 31, true, true, false, nullptr);
    ASSERT_EQ(list.items.size(), 1024u + 16u * 150u);
    // Compares neighbours with CompareWorldItems itself, which ties the fill to the same order
    // that the rest of the world code sorts by.
    EXPECT_TRUE(
        std::is_sorted(list.items.begin(), list.items.end(),
                       [](const TWorldItem* A, const TWorldItem* B) { return CompareWorldItems(A, B) < 0; }));
}

// The moved static is visited at (1, 1) and takes serial 1 there, but it has to be listed after
// the terrain of (2, 1), so the fill cannot rely on the visit order alone.
TEST(LandscapeFill, AStaticFiledUnderAnotherCellStillTakesItsPlaceInDrawOrder) {
    LandscapeHarness harness(4, 4);
    harness.receiveBlocks(blockRecord(0, 0, flatCells(0), {{3, 0, 0, 1, 0}, {3, 1, 1, 1, 0}}));
    // Moved to column 2 but still filed under cell (1, 1), as an edit leaves it until it is
    // filed again: it is visited before the cells it now sorts after.
    TStaticItemList* filed = harness.landscape->GetStaticList(1, 1);
    ASSERT_TRUE(filed);
    (*filed->begin())->SetX(2);
    RecordingList list;
    harness.landscape->FillDrawList(list, 0, 0, 3, 1, true, true, false, nullptr);
    EXPECT_EQ(list.texts(),
              (std::vector<std::string>{"T3@0,0 p0 s0", "S3@0,0 p1 s0", "T3@0,1 p0 s0", "T3@1,0 p0 s0",
                                        "T3@1,1 p0 s0", "T3@2,0 p0 s0", "T3@2,1 p0 s0", "S3@2,1 p1 s1",
                                        "T3@3,0 p0 s0", "T3@3,1 p0 s0"}));
    // The serial numbers are those of the visit, handed out once each.
    EXPECT_EQ(list.serial, 2);
}

// A draw list of another layer: the same three operations, without the sink interface.
struct ForeignList {
    void Clear() { cleared = true; }
    int GetSerial() { return serial++; }
    // Returns a value, unlike the sink's Add, so the fill must not depend on the exact return
    // types.
    int* Add(TWorldItem* AItem) {
        items.push_back(AItem);
        return nullptr;
    }
    bool cleared = false;
    int serial = 0;
    std::vector<TWorldItem*> items;
};

// The static takes the one serial and terrain takes none, hence serial 1 beside two items.
TEST(LandscapeFill, FillsAnyListWithClearSerialAndAdd) {
    LandscapeHarness harness(4, 4);
    harness.receiveBlocks(blockRecord(0, 0, flatCells(0), {{2, 0, 0, 0, 0}}));
    ForeignList list;
    harness.landscape->FillDrawList(list, 0, 0, 0, 0, true, true, true, nullptr);
    EXPECT_TRUE(list.cleared);
    EXPECT_EQ(list.serial, 1);
    EXPECT_EQ(list.items.size(), 2u);
}

} // namespace
