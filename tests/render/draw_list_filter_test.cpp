// The filter pass of the draw list over tiny lists: which entries the altitude range and the static
// filter hide, which cells and surfaces get walk marks, and when the light sources are collected.
#include "render/draw_list_filter.h"

#include "gamedata/tiledata_flags.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "world/map_cell.h"
#include "world/static_item.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Index into the fixture's land table. The constructor never touches this entry, so its flags stay
// as the empty braces of the member left them.
constexpr int32_t kPlainLand = 0;
constexpr int32_t kImpassableLand = 1;
// Static tiles: an impassable wall, a surface 5 high, a decoration without flags, an impassable
// surface; 9 lies beyond the table and has no flags.
constexpr int32_t kWall = 1;
constexpr int32_t kFloor = 2;
constexpr int32_t kDecoration = 3;
constexpr int32_t kBlockedFloor = 4;
constexpr int32_t kUnknown = 9;
constexpr uint8_t kFloorHeight = 5;

// The three WalkRestriction values the pass is expected to write: no mark, walkable, blocked.
constexpr int32_t kNone = 0;
constexpr int32_t kGreen = 1;
constexpr int32_t kRed = 2;
// A value of State, not of WalkRestriction, so it shares only its number with kRed. Preview rows
// expect it back unchanged in State.
constexpr int32_t kPreview = 2;

// Describes one list entry. Cell picks the class of the item made; State goes to the screen entry
// and not to the item, so Fill writes it only after the item is in the buffer.
struct TItemSpec {
    bool Cell = false;
    int32_t Tile = 0;
    int8_t Z = 0;
    uint16_t X = 0;
    int32_t State = 0;
};

TItemSpec cell(int32_t ATile, int8_t AZ, uint16_t AX = 0) {
    return {true, ATile, AZ, AX, 0};
}
// The arguments follow the field order of TItemSpec, since the braces fill it by position. The
// state defaults to 0, an entry that is not hidden.
TItemSpec item(int32_t ATile, int8_t AZ, uint16_t AX = 0, int32_t AState = 0) {
    return {false, ATile, AZ, AX, AState};
}

// Holds the tile tables, the items and the buffer for the tests below. A test describes its list
// as specs, and Run fills the buffer, filters it and reads the results back from the same entries.
class DrawListFilterTest : public ::testing::Test {
protected:
    DrawListFilterTest() {
        land[kImpassableLand].Flags = TileDataFlagMask(TTileDataFlag::Impassable);
        statics[kWall].Flags = TileDataFlagMask(TTileDataFlag::Impassable);
        statics[kFloor].Flags = TileDataFlagMask(TTileDataFlag::Surface);
        statics[kFloor].Height = kFloorHeight;
        statics[kBlockedFloor].Flags =
            TileDataFlagMask(TTileDataFlag::Surface) | TileDataFlagMask(TTileDataFlag::Impassable);
    }

    // A list in draw order; each entry starts with a stale mark so that the pass must write it.
    std::vector<PScreenEntry> Fill(const std::vector<TItemSpec>& ASpecs) {
        // Pointers to the buffer's own entries, in the order of the specs. They are good only
        // until the buffer is cleared.
        std::vector<PScreenEntry> entries;
        for (const TItemSpec& spec : ASpecs) {
            std::unique_ptr<TWorldItem> made;
            if (spec.Cell)
                made = std::make_unique<TMapCell>();
            else
                made = std::make_unique<TStaticItem>();
            made->SetTileID(spec.Tile);
            made->SetZ(spec.Z);
            made->SetX(spec.X);
            // The buffer gets a plain pointer while ownership stays with the fixture. Moving the
            // unique_ptr into items below moves only the owner, so the address the entry knows
            // stays valid.
            PScreenEntry entry = buffer->Add(made.get());
            entry->State = spec.State;
            // 3 is none of kNone, kGreen and kRed, so a mark the pass skipped can be told from one
            // it wrote, as in the preview row that expects 3.
            entry->WalkRestriction = 3;
            entries.push_back(entry);
            // Items pile up here over the cases of a test and are released only with the fixture,
            // so clearing the buffer between cases never meets a destroyed item.
            items.push_back(std::move(made));
        }
        return entries;
    }

    // Returns the walk marks in the order of ASpecs and, if AStates is given, appends the states
    // to it. It does not clear the buffer, so a test that runs several cases must do that itself.
    std::vector<int32_t> Run(const std::vector<TItemSpec>& ASpecs, const TDrawListFilterSettings& ASettings,
                             std::vector<int32_t>* AStates = nullptr) {
        const std::vector<PScreenEntry> entries = Fill(ASpecs);
        TDrawListFilter(land, TStaticTileTable(statics)).ApplyFilters(*buffer, ASettings);
        std::vector<int32_t> marks;
        for (PScreenEntry entry : entries) {
            marks.push_back(entry->WalkRestriction);
            if (AStates)
                AStates->push_back(entry->State);
        }
        return marks;
    }

    std::array<TLandTiledata, 4> land{};
    // Five entries, so the valid indexes are 0 to 4 and kUnknown falls outside.
    std::array<TStaticTiledata, 5> statics{};
    // Before the buffer, so that the buffer goes first.
    std::vector<std::unique_ptr<TWorldItem>> items;
    std::unique_ptr<TScreenBuffer> buffer = std::make_unique<TScreenBuffer>();
};

// Marks holds one value for each entry of Items, in the same order. MaxZ comes last with a
// default, so only the row about a filtered-out static has to give it.
struct TWalkCase {
    const char* Name;
    std::vector<TItemSpec> Items;
    std::vector<int32_t> Marks;
    int32_t MaxZ = 127;
};

// The rows pin the clearance at 16. Over a cell at 0 a wall at 10 blocks and one at 16 does not. A
// surface at 1 with height 5 has its top at 6, so a wall at 21 is 15 above it and blocks, while
// one at 22 is 16 above and does not.
TEST_F(DrawListFilterTest, WalkMarksJudgeEachCellByWhatStandsOnIt) {
    const std::vector<TWalkCase> cases = {
        {"an impassable static low over the cell blocks it",
         {cell(kPlainLand, 0), item(kWall, 10)},
         {kRed, kNone}},
        {"16 above the cell it no longer does", {cell(kPlainLand, 0), item(kWall, 16)}, {kGreen, kNone}},
        {"a surface one up is a step: both walkable",
         {cell(kPlainLand, 0), item(kFloor, 1)},
         {kGreen, kGreen}},
        {"the surface's top is its altitude plus its height: a wall at 21 blocks it",
         {cell(kPlainLand, 0), item(kFloor, 1), item(kWall, 21)},
         {kGreen, kRed, kNone}},
        {"and a wall at 22 does not",
         {cell(kPlainLand, 0), item(kFloor, 1), item(kWall, 22)},
         {kGreen, kGreen, kNone}},
        {"a surface three up blocks the cell", {cell(kPlainLand, 0), item(kFloor, 3)}, {kRed, kGreen}},
        {"an impassable surface one up leaves the cell walkable and is blocked itself",
         {cell(kPlainLand, 0), item(kBlockedFloor, 1)},
         {kGreen, kRed}},
        {"a decoration neither blocks nor gets a mark",
         {cell(kPlainLand, 0), item(kDecoration, 2)},
         {kGreen, kNone}},
        {"a tile beyond the table has no flags", {cell(kPlainLand, 0), item(kUnknown, 2)}, {kGreen, kNone}},
        {"an impassable cell blocks; the surface on it is judged alone",
         {cell(kImpassableLand, 0), item(kFloor, 3)},
         {kRed, kGreen}},
        {"a preview gets no mark and leaves the cell alone",
         {cell(kPlainLand, 0), item(kWall, 5, 0, kPreview)},
         {kGreen, 3}},
        {"a filtered-out static still blocks", {cell(kPlainLand, 0), item(kWall, 10)}, {kRed, kNone}, 5},
        {"a candidate acts only on its own cell",
         {cell(kPlainLand, 0, 0), cell(kPlainLand, 0, 1), item(kWall, 5, 0)},
         {kGreen, kGreen, kNone}},
    };
    for (const TWalkCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TDrawListFilterSettings settings;
        settings.WalkMarks = true;
        settings.MaxZ = c.MaxZ;
        // Without this the entries of the earlier rows would stay in the list and be filtered
        // together with the new ones, mostly on the same cell.
        buffer->Clear();
        EXPECT_EQ(Run(c.Items, settings), c.Marks);
    }
}

// Default settings leave the walk marks off. The stale 3 must then become 0 even on impassable
// land, so marks from an earlier pass do not linger once the option is turned off.
TEST_F(DrawListFilterTest, WithoutWalkMarksEveryMarkIsCleared) {
    EXPECT_EQ(Run({cell(kImpassableLand, 0), item(kFloor, 1)}, {}), (std::vector<int32_t>{kNone, kNone}));
}

// States holds the expected state of each spec in order, with 1 for hidden. Asked holds the
// altitudes of the statics handed to the filter, in the order of the calls.
struct TStateCase {
    const char* Name;
    int32_t MinZ;
    int32_t MaxZ;
    bool StaticFilter;
    std::vector<int32_t> States;
    std::vector<int8_t> Asked;
};

// With the range -5 to 7 and the filter on, the statics at -6 and 8 are hidden by the range and
// never reach the filter. Those at -5, 7, 3 and 4 are asked about, and only 4 passes. The preview
// at 2 is not asked about and keeps its state.
TEST_F(DrawListFilterTest, BoundariesIncludeTheirEndsAndTheStaticFilterAsksStaticsOnly) {
    // The fake filter passes statics at even altitudes only.
    const std::vector<TItemSpec> specs = {
        cell(kPlainLand, -5), item(kDecoration, -5), item(kDecoration, -6),
        item(kDecoration, 7), item(kDecoration, 8),  cell(kPlainLand, 8),
        item(kDecoration, 3), item(kDecoration, 4),  item(kDecoration, 2, 0, kPreview)};
    const std::vector<TStateCase> cases = {
        {"the filter off is never asked", -5, 7, false, {0, 0, 1, 0, 1, 1, 0, 0, kPreview}, {}},
        {"the filter on hides the statics it refuses",
         -5,
         7,
         true,
         {0, 1, 1, 1, 1, 1, 1, 0, kPreview},
         {-5, 7, 3, 4}},
        {"a range without ends", -128, 127, false, {0, 0, 0, 0, 0, 0, 0, 0, kPreview}, {}},
    };
    for (const TStateCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<int8_t> asked;
        TDrawListFilterSettings settings;
        settings.MinZ = c.MinZ;
        settings.MaxZ = c.MaxZ;
        if (c.StaticFilter)
            settings.PassesFilter = [&asked](const TStaticItem& AItem) {
                // Noted before the verdict, so refused statics are recorded too. For -5 the
                // remainder is -1, which is not 0, so negative odd altitudes are refused like
                // positive ones.
                asked.push_back(AItem.GetZ());
                return AItem.GetZ() % 2 == 0;
            };
        buffer->Clear();
        std::vector<int32_t> states;
        Run(specs, settings, &states);
        EXPECT_EQ(states, c.States);
        EXPECT_EQ(asked, c.Asked);
    }
}

// Level 1 is the lowest that collects the lights, and the flat view suppresses them at that same
// level. The filtered callback is expected in each row.
TEST_F(DrawListFilterTest, LightSourcesAreCollectedAfterTheFlagOnlyWhenLitAndNotFlat) {
    struct TLightCase {
        uint8_t Level;
        bool Flat;
        std::vector<std::string> Calls;
    };
    const std::vector<TLightCase> cases = {
        {0, false, {"filtered"}},
        {1, true, {"filtered"}},
        {1, false, {"filtered", "lights"}},
        {32, false, {"filtered", "lights"}},
    };
    for (const TLightCase& c : cases) {
        // Gives each row its own number in a failure message: 0, 3, 2 and 64 in table order.
        SCOPED_TRACE(int(c.Level) * 2 + int(c.Flat));
        std::vector<std::string> calls;
        TDrawListFilterSettings settings;
        settings.LightLevel = c.Level;
        settings.FlatView = c.Flat;
        // Both callbacks append to one vector, so the comparison checks their order as well as
        // whether they ran.
        settings.MarkFiltered = [&calls] { calls.push_back("filtered"); };
        settings.UpdateLightSources = [&calls] { calls.push_back("lights"); };
        buffer->Clear();
        Run({cell(kPlainLand, 0)}, settings);
        EXPECT_EQ(calls, c.Calls);
    }
}

} // namespace
