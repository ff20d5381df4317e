/*
 * Sends map and static changes to a landscape as packets and checks how the draw list follows.
 * Dispatching a packet changes the landscape, which raises an event; the handler installed by the
 * fixture updates the buffer and prepares the affected entries. The preparation is wrapped so that
 * it also notes the name of each entry it handles, which lets a test see exactly how much work a
 * change caused. The list has to be filled and prepared before the first packet, and the handlers
 * are taken off again before the buffer is cleared.
 */
#include "render/landscape_events.h"

#include "render/map_view_geometry.h"
#include "render/render_fakes.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "render/screen_entry_preparation.h"
#include "render/simple_material.h"
#include "render/stub_materials.h"
#include "world/landscape_fixture.h"
#include "world/static_item.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace landscape_fixture;

// "T x,y" for a terrain cell, "S x,y,z" for a static.
std::string nameOf(const TWorldItem* AItem) {
    std::string text = (AItem->Kind() == TWorldItemKind::MapCell ? "T " : "S ") + std::to_string(AItem->X()) +
                       "," + std::to_string(AItem->Y());
    // Only statics carry their height in the name, so a terrain cell keeps its name when its
    // altitude changes.
    if (AItem->Kind() == TWorldItemKind::Static)
        text += "," + std::to_string(AItem->Z());
    return text;
}

// A 2 x 2-block landscape, a real draw list and real preparation with stub materials; the
// landscape's events drive the draw-list updates as the main window wires them.
class LandscapeEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        materials.UseWhiteArt();
        // Tile 6 is the static used throughout. It gets no height and no flags, so that the
        // altitude decides its place, and the landscape is remade afterwards to be built with the
        // changed tile data.
        harness.tiles[6].Height = 0;
        harness.tiles[6].Flags = 0;
        harness.remakeLandscape();
        QByteArray records;
        // Four flat blocks, and only the first has statics: two of tile 6 on cell (3, 3), with the
        // one at altitude 5 listed before the one at 2.
        for (uint16_t bx = 0; bx < 2; ++bx)
            for (uint16_t by = 0; by < 2; ++by)
                records += blockRecord(bx, by, flatCells(0),
                                       bx == 0 && by == 0
                                           ? std::vector<BlockStatic>{{6, 3, 3, 5, 0}, {6, 3, 3, 2, 0}}
                                           : std::vector<BlockStatic>{});
        harness.receiveBlocks(records);

        preparation = std::make_unique<TScreenEntryPreparation>(*harness.landscape, materials);
        preparation->Geometry = TMapViewGeometry{400, 400, kCenter, kCenter};
        // The bounds are relative to the centre cell 7: the low one is 0 - 7 = -7 and the high one
        // 15 - 7 - 1 = 7, which is column and row 14.
        range = TVisibleRange{0, -kCenter, -kCenter, 15 - kCenter - 1, 15 - kCenter - 1, 14, 14};

        TLandscape& landscape = *harness.landscape;
        landscape.OnMapChanged = [this](TMapCell* ACell) {
            cellShown = RefreshCellEntries(buffer, *ACell, prepare());
        };
        // The entry is found by the static's address and must go while that static still exists,
        // or the list would keep a dangling pointer.
        landscape.OnStaticDeleted = [this](TStaticItem* AStatic) { buffer.Delete(AStatic); };
        landscape.OnStaticElevated = [this](TStaticItem* AStatic) {
            ElevateStaticEntry(buffer, *AStatic, prepare());
        };
        landscape.OnStaticHued = [this](TStaticItem* AStatic) {
            RefreshStaticEntry(buffer, *AStatic, prepare());
        };
        landscape.OnStaticInserted = [this](TStaticItem* AStatic) {
            InsertStaticEntry(buffer, *AStatic, range, kCenter, kCenter, prepare());
        };

        // Cells 0 to 14 in both directions: column and row 15 are outside the range.
        landscape.FillDrawList(buffer, 0, 0, 14, 14, true, true, true, nullptr);
        // Iterate starts at the first entry when given null and returns false at the end.
        // Preparing here directly, without prepare(), leaves the list of prepared names empty for
        // the test.
        PScreenEntry entry = nullptr;
        while (buffer.Iterate(entry))
            preparation->PrepareScreenEntry(*entry);
        buffer.RebuildJumpPointers();
    }

    // The handlers capture this fixture, and the buffer is destroyed before the harness. Taking
    // them off first makes sure that no late event of the landscape reaches a buffer that is gone.
    void TearDown() override {
        TLandscape& landscape = *harness.landscape;
        landscape.OnMapChanged = nullptr;
        landscape.OnStaticDeleted = nullptr;
        landscape.OnStaticElevated = nullptr;
        landscape.OnStaticHued = nullptr;
        landscape.OnStaticInserted = nullptr;
        buffer.Clear();
    }

    // Notes the name before preparing, so the order of the names is the order of the calls. The
    // names add up over several packets until a test clears them.
    TPrepareEntry prepare() {
        return [this](TScreenEntry& AEntry) {
            prepared.push_back(nameOf(AEntry.Item));
            preparation->PrepareScreenEntry(AEntry);
        };
    }

    // Collects the entries of one cell in draw order, which makes it a check of sorting as well as
    // of presence.
    std::vector<std::string> listOf(int AX, int AY) const {
        std::vector<std::string> names;
        PScreenEntry entry = nullptr;
        while (buffer.Iterate(entry))
            if (entry->Item->X() == AX && entry->Item->Y() == AY)
                names.push_back(nameOf(entry->Item));
        return names;
    }

    std::vector<std::string> all() const {
        std::vector<std::string> names;
        PScreenEntry entry = nullptr;
        while (buffer.Iterate(entry))
            names.push_back(nameOf(entry->Item));
        return names;
    }

    // Walks the list from its start and gives null for an item that has no entry.
    PScreenEntry entryOf(const TWorldItem* AItem) const {
        PScreenEntry entry = nullptr;
        while (buffer.Iterate(entry))
            if (entry->Item == AItem)
                return entry;
        return nullptr;
    }

    static constexpr int kCenter = 7;
    LandscapeHarness harness;
    FakeTextureFactory factory;
    StubMaterials materials{factory};
    std::unique_ptr<TScreenEntryPreparation> preparation;
    TVisibleRange range;
    TScreenBuffer buffer;
    std::vector<std::string> prepared;
    bool cellShown = false;
};

// The body of a cell change: position, new altitude, new tile, in the order and sizes the packet
// handler reads.
QByteArray cellChange(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATile) {
    return u16(AX) + u16(AY) + s8(AZ) + u16(ATile);
}

struct CellRow {
    const char* name;
    uint16_t x;
    uint16_t y;
    std::vector<std::string> expected;
};

std::ostream& operator<<(std::ostream& AStream, const CellRow& ARow) {
    return AStream << ARow.name;
}

class CellChangeTest : public LandscapeEventsTest, public ::testing::WithParamInterface<CellRow> {};

// The cell itself comes first and then those neighbours that have entries; the order is part of
// the expectation. For (5, 5) the cell below is (6, 6), which is missing from the expected list.
TEST_P(CellChangeTest, PreparesTheCellAndSevenNeighboursButNotTheOneBelow) {
    const CellRow& row = GetParam();
    dispatch(0x06, cellChange(row.x, row.y, 9, 3));
    EXPECT_TRUE(cellShown);
    EXPECT_EQ(prepared, row.expected);
}

const CellRow kCells[] = {
    {"Inside", 5, 5, {"T 5,5", "T 4,4", "T 5,4", "T 4,5", "T 5,6", "T 6,5", "T 4,6", "T 6,4"}},
    // Left of column 0 and above row 0 wrap to 65535 as 16-bit numbers: they must not match.
    {"Corner", 0, 0, {"T 0,0", "T 0,1", "T 1,0"}},
    {"TopEdge", 4, 0, {"T 4,0", "T 3,0", "T 4,1", "T 5,0", "T 3,1"}},
};
INSTANTIATE_TEST_SUITE_P(Rows, CellChangeTest, ::testing::ValuesIn(kCells),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(LandscapeEventsTest, ACellChangeReshapesTheCellAndTheNeighbourWhoseCornerItIs) {
    // Cell (4, 4) has its bottom corner on (5, 5).
    PScreenEntry changed = entryOf(harness.landscape->GetMapCell(5, 5));
    PScreenEntry above = entryOf(harness.landscape->GetMapCell(4, 4));
    ASSERT_TRUE(changed && above);
    // Copied before the change, because the entries are updated in place and the pointers would
    // only show the new values.
    const TScreenRect before = changed->ScreenRect;
    const TScreenQuad aboveBefore = above->RealQuad;
    dispatch(0x06, cellChange(5, 5, 9, 3));
    EXPECT_NE(changed->ScreenRect, before);
    EXPECT_NE(above->RealQuad, aboveBefore);
}

TEST_F(LandscapeEventsTest, ACellOutsideTheListPreparesNothing) {
    // Column 15 was loaded but not put in the list. Its neighbour (14, 3) is listed, yet it is not
    // prepared either, because the changed cell has no entry.
    dispatch(0x06, cellChange(15, 3, 9, 3));
    EXPECT_FALSE(cellShown);
    EXPECT_TRUE(prepared.empty());
}

TEST_F(LandscapeEventsTest, AnInsertInsideTheRangeTakesItsSortedPlace) {
    dispatch(0x07, identity(3, 3, 3, 6, 0));
    // Altitude 3 belongs between 2 and 5, so the new entry must be placed by sorting and not
    // simply appended.
    EXPECT_EQ(listOf(3, 3), (std::vector<std::string>{"T 3,3", "S 3,3,2", "S 3,3,3", "S 3,3,5"}));
    EXPECT_EQ(prepared, std::vector<std::string>{"S 3,3,3"});
}

TEST_F(LandscapeEventsTest, AnInsertOnTheHighBoundIsShownAndOnePastItIsNot) {
    // Cell 14 is 7 from the centre, just on the high bound, so the bound itself belongs to the
    // range. The two inserts further down exceed it by one, once in each direction.
    dispatch(0x07, identity(14, 14, 1, 6, 0));
    EXPECT_EQ(listOf(14, 14), (std::vector<std::string>{"T 14,14", "S 14,14,1"}));
    const std::vector<std::string> before = all();
    prepared.clear();
    dispatch(0x07, identity(15, 14, 1, 6, 0));
    dispatch(0x07, identity(14, 15, 1, 6, 0));
    EXPECT_EQ(all(), before);
    EXPECT_TRUE(prepared.empty());
}

TEST_F(LandscapeEventsTest, ADeleteRemovesTheEntryAndTheFreedStaticLeavesTheListAlone) {
    const uint32_t count = buffer.Count();
    dispatch(0x08, identity(3, 3, 5, 6, 0));
    EXPECT_EQ(listOf(3, 3), (std::vector<std::string>{"T 3,3", "S 3,3,2"}));
    EXPECT_EQ(buffer.Count(), count - 1);
}

TEST_F(LandscapeEventsTest, AnElevatedStaticSortsAfterItsEquals) {
    // The static at 5 was filled after the one at 2; raised to 5 the one at 2 must now follow it.
    TStaticItemList* list = harness.landscape->GetStaticList(3, 3);
    ASSERT_EQ(list->Count(), 2);
    // The two statics are told apart by their altitude, as their order in the static list is not
    // what is tested here.
    const TStaticItem* low = (*list)[0]->Z() == 2 ? (*list)[0] : (*list)[1];
    const TStaticItem* high = low == (*list)[0] ? (*list)[1] : (*list)[0];
    // The packet names the static by its old altitude 2, and the new one follows at the end.
    dispatch(0x09, identity(3, 3, 2, 6, 0) + s8(5));
    std::vector<const TWorldItem*> order;
    PScreenEntry entry = nullptr;
    while (buffer.Iterate(entry))
        if (entry->Item == low || entry->Item == high)
            order.push_back(entry->Item);
    // Compares addresses, since after the move both statics have the same name "S 3,3,5".
    EXPECT_EQ(order, (std::vector<const TWorldItem*>{high, low}));
    EXPECT_EQ(prepared, std::vector<std::string>{"S 3,3,5"});
    // With the same tile, cell and altitude, the two must also be drawn in the same place, which
    // shows that the raised entry was prepared again.
    EXPECT_EQ(entryOf(low)->ScreenRect, entryOf(high)->ScreenRect);
}

TEST_F(LandscapeEventsTest, AHueChangePreparesOnlyThatEntry) {
    dispatch(0x0B, identity(3, 3, 2, 6, 0) + u16(7));
    EXPECT_EQ(prepared, std::vector<std::string>{"S 3,3,2"});
    prepared.clear();
    // The statics on this cell stand at 2 and 5, so altitude 4 matches neither and no event may
    // reach the draw list.
    dispatch(0x0B, identity(3, 3, 4, 6, 0) + u16(7)); // no such static
    EXPECT_TRUE(prepared.empty());
}

} // namespace
