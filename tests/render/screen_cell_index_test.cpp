/*
 * Checks that finding a cell's entries through an index gives the same result as walking the draw
 * list. The first test applies a row of changes to one landscape listed twice, with the index on
 * in list 0 and off in list 1, and compares the re-prepared entries and then the full lists after
 * each step. The second builds the index straight from a chain of hand-made entries and checks
 * when it is usable and what it finds. Both lists share items and preparation but have entries of
 * their own, so each change to an item is made once and each refresh twice.
 */
#include "render/screen_cell_index.h"

#include "render/landscape_events.h"
#include "render/map_view_geometry.h"
#include "render/render_fakes.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "render/screen_entry_preparation.h"
#include "render/stub_materials.h"
#include "world/landscape_fixture.h"
#include "world/static_item.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// "T x,y" or "S x,y,z", with the rectangle when asked for.
std::string describe(const TScreenEntry& AEntry, bool AWithRect) {
    const TWorldItem& item = *AEntry.Item;
    std::string text = (item.Kind() == TWorldItemKind::MapCell ? "T " : "S ") + std::to_string(item.X()) +
                       "," + std::to_string(item.Y());
    // Several statics can stand on one cell, as those at heights 5 and 2 on cell 3, 3 do; without
    // the height they would read the same.
    if (item.Kind() != TWorldItemKind::MapCell)
        text += "," + std::to_string(item.Z());
    if (AWithRect) {
        const TScreenRect& rect = AEntry.ScreenRect;
        text += " [" + std::to_string(rect.Left) + " " + std::to_string(rect.Top) + " " +
                std::to_string(rect.Right) + " " + std::to_string(rect.Bottom) + "]";
    }
    return text;
}

// What a change does to a cell (or, for Insert and Delete, to the list) before the draw list hears of it.
enum class Change { Altitude, Priority, Ghost, Unghost, Insert, Delete };

// The value is an altitude, a priority or a ghost height, depending on the change. Heights are cut
// to a signed byte, so they have to stay within -128 to 127. Unghost and Delete do not read it.
struct Step {
    Change change;
    uint16_t x;
    uint16_t y;
    int32_t value = 0;
};

struct IndexRow {
    const char* name;
    std::vector<Step> steps;
};

// Lets the test framework print a failing row by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& AStream, const IndexRow& ARow) {
    return AStream << ARow.name;
}

// One landscape shown in two draw lists: one finds a changed cell's entries through the cell
// index, the other walks the list from its start. Every change must re-prepare the same entries in
// the same order and leave both lists alike, entry by entry.
class CellIndexTest : public ::testing::TestWithParam<IndexRow> {
protected:
    void SetUp() override {
        materials.UseWhiteArt();
        harness.tiles[6].Height = 0;
        harness.tiles[6].Flags = 0;
        harness.remakeLandscape();
        // Statics on a few cells, so that a re-sorted terrain entry can pass them.
        const std::vector<BlockStatic> statics{
            {6, 3, 3, 5, 0}, {6, 3, 3, 2, 0}, {6, 2, 3, 1, 0}, {6, 3, 4, 0, 0}, {6, 0, 0, 4, 0}};
        // The altitude is x minus y, so neighbouring cells differ: 2, 5 lies at -3 and 5, 2 at 3.
        const auto terrain = [](int AX, int AY) { return std::pair<uint16_t, int8_t>{3, int8_t(AX - AY)}; };
        QByteArray records;
        for (uint16_t bx = 0; bx < 2; ++bx)
            for (uint16_t by = 0; by < 2; ++by)
                records +=
                    blockRecord(bx, by, terrain, bx == 0 && by == 0 ? statics : std::vector<BlockStatic>{});
        harness.receiveBlocks(records);

        preparation = std::make_unique<TScreenEntryPreparation>(*harness.landscape, materials);
        preparation->Geometry = TMapViewGeometry{400, 400, 7, 7};
        // This has to be off before the first refresh, or both lists could use the index and the
        // comparison would prove nothing.
        lists[1].SetCellIndexEnabled(false);
        for (TScreenBuffer& list : lists) {
            harness.landscape->FillDrawList(list, 0, 0, 14, 14, true, true, true, nullptr);
            PScreenEntry entry = nullptr;
            while (list.Iterate(entry))
                preparation->PrepareScreenEntry(*entry);
            list.RebuildJumpPointers();
        }
    }

    // The inserted items are declared after the lists and would be destroyed first. Clearing the
    // lists beforehand lets go of items that are still listed, for instance when a row stopped at
    // a failed check.
    void TearDown() override {
        for (TScreenBuffer& list : lists)
            list.Clear();
        inserted.clear();
    }

    // The entries re-prepared by a change of ACell in list AList.
    std::vector<std::string> refresh(size_t AList, TMapCell& ACell) {
        // The name is taken before the entry is prepared again, so the rectangle, still the old
        // one, is left out. The new rectangles are compared through listed.
        std::vector<std::string> names;
        RefreshCellEntries(lists[AList], ACell, [&](TScreenEntry& AEntry) {
            names.push_back(describe(AEntry, false));
            preparation->PrepareScreenEntry(AEntry);
        });
        return names;
    }

    std::vector<std::string> listed(size_t AList) const {
        std::vector<std::string> names;
        PScreenEntry entry = nullptr;
        while (lists[AList].Iterate(entry))
            names.push_back(describe(*entry, true));
        return names;
    }

    void apply(const Step& AStep) {
        if (AStep.change == Change::Insert) {
            auto item = std::make_unique<TStaticItem>();
            item->SetTileID(6);
            item->SetX(AStep.x);
            item->SetY(AStep.y);
            item->SetZ(int8_t(AStep.value));
            item->UpdatePriorities(harness.landscape->StaticTiles(), lists[0].GetSerial());
            // The item is shared and can carry one serial, the one from list 0. Drawing one from
            // list 1 as well and dropping it keeps both counters level.
            lists[1].GetSerial();
            for (TScreenBuffer& list : lists)
                preparation->PrepareScreenEntry(*list.Insert(item.get()));
            inserted.push_back(std::move(item));
            return;
        }
        // The item inserted last is the one removed, whatever cell the step names, so a row has to
        // delete in reverse order of its inserts and not more often than it inserted. Both lists
        // drop their entry before the item is destroyed.
        if (AStep.change == Change::Delete) {
            for (TScreenBuffer& list : lists)
                list.Delete(inserted.back().get());
            inserted.pop_back();
            return;
        }
        TMapCell& cell = *harness.landscape->GetMapCell(AStep.x, AStep.y);
        switch (AStep.change) {
        case Change::Altitude:
            cell.SetZ(int8_t(AStep.value));
            break;
        case Change::Priority:
            cell.Priority = AStep.value;
            break;
        case Change::Ghost:
            cell.IsGhost = true;
            cell.GhostID = 4;
            cell.GhostZ = int8_t(AStep.value);
            break;
        // Unghost is the one change that gets here, as Insert and Delete have returned above.
        default:
            cell.IsGhost = false;
            break;
        }
        // The cell is changed once, before either list is refreshed, so both sort and prepare from
        // the same new values.
        const std::vector<std::string> indexed = refresh(0, cell);
        indexUsed = indexUsed || lists[0].CellIndex() != nullptr;
        EXPECT_EQ(indexed, refresh(1, cell)) << "cell " << AStep.x << "," << AStep.y;
    }

    LandscapeHarness harness;
    FakeTextureFactory factory;
    StubMaterials materials{factory};
    std::unique_ptr<TScreenEntryPreparation> preparation;
    std::array<TScreenBuffer, 2> lists;
    std::vector<std::unique_ptr<TStaticItem>> inserted;
    bool indexUsed = false;
};

TEST_P(CellIndexTest, PreparesTheSameEntriesAndLeavesTheSameListAsTheWalk) {
    for (const Step& step : GetParam().steps) {
        apply(step);
        // Stopping at the first difference matters, because later steps build on both lists and
        // would only repeat the failure.
        ASSERT_EQ(listed(0), listed(1));
    }
    // If list 0 had walked as well, the comparisons would hold trivially, so the index must have
    // been there after at least one refresh.
    EXPECT_TRUE(indexUsed);
}

const IndexRow kRows[] = {
    {"ADragColumnGhostedAndReset",
     {{Change::Ghost, 10, 2, 7},
      {Change::Ghost, 10, 3, -3},
      {Change::Ghost, 10, 4, 12},
      {Change::Ghost, 10, 5, 0},
      {Change::Unghost, 10, 2},
      {Change::Unghost, 10, 3},
      {Change::Unghost, 10, 4},
      {Change::Unghost, 10, 5}}},
    // Priorities above and below the statics' move the terrain entry within its cell.
    {"CellsWithStaticsSortPastThem",
     {{Change::Priority, 3, 3, 20},
      {Change::Priority, 3, 3, 3},
      {Change::Priority, 3, 3, -5},
      {Change::Priority, 2, 3, 9},
      {Change::Priority, 3, 4, 0},
      {Change::Priority, 0, 0, 50},
      {Change::Altitude, 3, 3, 9}}},
    // The first cell has nothing before it, and columns start after the last row of the one before.
    {"TheEdgesOfTheList",
     {{Change::Altitude, 0, 0, 30},
      {Change::Priority, 0, 0, 40},
      {Change::Altitude, 0, 1, -30},
      {Change::Altitude, 1, 0, 5},
      {Change::Altitude, 0, 14, 6},
      {Change::Altitude, 14, 14, 8},
      {Change::Altitude, 14, 0, -8},
      {Change::Altitude, 15, 3, 2}}},
    // Entries joining and leaving the list between changes.
    {"ChangesAroundInsertsAndDeletes",
     {{Change::Altitude, 5, 5, 4},
      {Change::Altitude, 5, 6, 4},
      {Change::Insert, 5, 5, 1},
      {Change::Priority, 5, 5, 6},
      {Change::Priority, 5, 4, 6},
      {Change::Insert, 4, 4, 9},
      {Change::Priority, 5, 5, -2},
      {Change::Delete, 4, 4},
      {Change::Priority, 4, 4, 12},
      {Change::Delete, 5, 5},
      {Change::Altitude, 5, 5, -4},
      {Change::Altitude, 4, 5, 2}}},
};
INSTANTIATE_TEST_SUITE_P(Rows, CellIndexTest, ::testing::ValuesIn(kRows),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

// Entries chained by hand: items at the cells given, terrain unless marked as a static.
struct ChainRow {
    const char* name;
    std::vector<std::array<int, 3>> items; // x, y, 1 for a static
    bool usable;
};

std::ostream& operator<<(std::ostream& AStream, const ChainRow& ARow) {
    return AStream << ARow.name;
}

class CellIndexBuildTest : public ::testing::TestWithParam<ChainRow> {};

TEST_P(CellIndexBuildTest, IsUsableOnlyInCellOrderWithOneTerrainEntryPerCell) {
    const ChainRow& row = GetParam();
    std::vector<std::unique_ptr<TWorldItem>> items;
    // Entries are held by pointer, so they stay where they are when the vector grows and the raw
    // Next links remain good.
    std::vector<std::unique_ptr<TScreenEntry>> entries;
    for (const auto& [x, y, isStatic] : row.items) {
        if (isStatic)
            items.push_back(std::make_unique<TStaticItem>());
        else
            items.push_back(std::make_unique<TMapCell>(nullptr, nullptr, uint16_t(x), uint16_t(y)));
        items.back()->SetX(uint16_t(x));
        items.back()->SetY(uint16_t(y));
        entries.push_back(std::make_unique<TScreenEntry>());
        entries.back()->Item = items.back().get();
        if (entries.size() > 1)
            entries[entries.size() - 2]->Next = entries.back().get();
    }
    TScreenCellIndex index;
    index.Build(entries.empty() ? nullptr : entries.front().get());
    EXPECT_EQ(index.Usable(), row.usable);
    // An index that is not usable is not asked for any cell.
    if (!row.usable)
        return;
    for (size_t i = 0; i < items.size(); ++i) {
        const TWorldItem& item = *items[i];
        if (item.Kind() == TWorldItemKind::MapCell) {
            // A static on the same cell must not be returned: in the first chain cell 0, 0 has
            // both kinds, and the answer is the terrain entry.
            EXPECT_EQ(index.Terrain(item.X(), item.Y()), entries[i].get());
        }
    }
    EXPECT_EQ(index.Terrain(-1, 0), nullptr);
    // Cut to 16 bits, 65536 would become 0 and name cell 1, 0, which has terrain in the first
    // chain. Coordinates out of range must therefore give null and not wrap round.
    EXPECT_EQ(index.Terrain(1, 65536), nullptr);
}

// Cell order goes by x first and then by y, so 0, 1 comes before 1, 0. Going back from 1, 0 to 0,
// 1 spoils the index even if the entry at 1, 0 is a static, and so does a second terrain entry for
// one cell. A static sharing a cell with its terrain does not.
const ChainRow kChains[] = {
    {"InCellOrder", {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}}, true},
    {"StaticsOnly", {{2, 2, 1}, {3, 1, 1}}, true},
    {"Empty", {}, true},
    {"OutOfCellOrder", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, false},
    {"AStaticOutOfCellOrder", {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}}, false},
    {"ACellShownTwice", {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}}, false},
};
INSTANTIATE_TEST_SUITE_P(Rows, CellIndexBuildTest, ::testing::ValuesIn(kChains),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

} // namespace
