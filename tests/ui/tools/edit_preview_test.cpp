// The edit preview on a small landscape: ghost terrain and ghost statics of the draw tool, kept
// while the rectangle changes, with altitudes that stop at the 8-bit limits; the highlights and
// the hue preview of the other tools; and clearing it all.
#include "ui/tools/edit_preview.h"

#include "render/render_fakes.h"
#include "render/screen_buffer.h"
#include "render/simple_material.h"
#include "ui/tools/hover_anchor.h"
#include "world/ghost_tile.h"
#include "world/landscape_fixture.h"
#include "world/world_item_list.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// A picture as wide as the hue it stands for, plus 2 (-1, the item's own hue: 1 pixel).
int32_t hueOf(const TMaterial* AMaterial) {
    return AMaterial->RealWidth() - 2;
}

// Block (1, 1), cells 8 to 15, at Z 10 with tile 3; statics on (10, 10) and (13, 12).
class EditPreviewTest : public ::testing::Test {
protected:
    // Block (1, 1) starts at cell (8, 8), so the block statics at 2, 2 and 5, 4 land on (10, 10)
    // and (13, 12). The heights given to tiles 5 and 6 feed the altitude tests: a static of tile 5
    // at Z 10 has its top at 15.
    void SetUp() override {
        harness.tiles[5].Height = 5;
        harness.tiles[6].Height = 20;
        harness.remakeLandscape();
        harness.receiveBlocks(
            blockRecord(1, 1, flatCells(10), {BlockStatic{5, 2, 2, 10, 0}, BlockStatic{7, 5, 4, 10, 0x21}}));
        // Every cell and static of the block gets a buffer entry with a picture of its own hue, so
        // highlights and hue changes have an entry to show on and hueOf starts from -1.
        for (int32_t x = 8; x < 16; ++x)
            for (int32_t y = 8; y < 16; ++y)
                prepared(buffer.Insert(cell(x, y)));
        for (TStaticItem* item : statics())
            prepared(buffer.Insert(item));
        // The hooks read the fixture's members when they are called, so a test may change options,
        // selected or randomTiles after the preview is built and the next Refresh uses the new
        // values. Only the hue is fixed: 0x44 is the 68 in the expected ghost texts.
        TEditPreviewHooks hooks;
        hooks.PrepareEntry = [this](TScreenEntry& AEntry) { ++preparedEntries[AEntry.Item]; };
        hooks.RefreshCell = [this](TMapCell& ACell) { ++refreshedCells[&ACell]; };
        hooks.StaticMaterial = [this](const TStaticItem&, int32_t AHue) { return material(AHue); };
        hooks.DrawOptions = [this] { return options; };
        hooks.SelectedTile = [this] { return selected; };
        hooks.RandomTiles = [this] { return randomTiles; };
        hooks.SelectedHue = [] { return uint16_t(0x44); };
        preview = std::make_unique<TEditPreview>(*harness.landscape, buffer, virtualTiles, random, hooks);
    }
    // The preview goes first, while the buffer, the landscape and the tile list it works on still
    // exist; only then are the entries dropped.
    void TearDown() override {
        preview.reset();
        buffer.Clear();
    }

    // The width carries the hue through to hueOf: hue 0x44 (68) makes a picture 70 pixels wide,
    // which reads back as 68, and -1 makes one pixel. A hue below -1 would leave no picture.
    TMaterial* material(int32_t AHue) {
        QImage picture(AHue + 2, 1, QImage::Format_ARGB32);
        picture.fill(0xFF808080u);
        return new TSimpleMaterial(factory, picture);
    }
    void prepared(PScreenEntry AEntry) { AEntry->Material = material(-1); }
    TMapCell* cell(int32_t AX, int32_t AY) {
        return harness.landscape->GetMapCell(uint16_t(AX), uint16_t(AY));
    }
    // The tests pick from this list by index, so the order of the places matters: [0] is tile 5 on
    // (10, 10), [1] is tile 7 with hue 0x21 on (13, 12).
    std::vector<TStaticItem*> statics() {
        std::vector<TStaticItem*> items;
        for (const auto& [x, y] : {std::pair{10, 10}, std::pair{13, 12}})
            for (TStaticItem* item : *harness.landscape->GetStaticList(uint16_t(x), uint16_t(y)))
                items.push_back(item);
        return items;
    }
    // Ghost cells as "x,y" texts.
    std::set<std::string> ghostCells() {
        // Only the 64 cells of block (1, 1) are looked at; a ghost cell outside it would go
        // unnoticed here.
        std::set<std::string> cells;
        for (int32_t x = 8; x < 16; ++x)
            for (int32_t y = 8; y < 16; ++y)
                if (cell(x, y)->IsGhost)
                    cells.insert(std::to_string(x) + "," + std::to_string(y));
        return cells;
    }
    // Ghost statics as "x,y:tile/z/hue", with their entries' state.
    std::vector<std::string> ghostStatics() {
        // The order of virtualTiles is kept and a vector is returned, so a comparison also catches
        // a ghost in the wrong order or one listed twice.
        std::vector<std::string> ghosts;
        for (TWorldItem* item : virtualTiles) {
            auto* ghost = dynamic_cast<TGhostTile*>(item);
            if (!ghost)
                continue;
            PScreenEntry entry = nullptr;
            // Stays -1 when no buffer entry belongs to the ghost, so an expected "state 2" also
            // proves that the ghost is in the draw list.
            int32_t state = -1;
            while (buffer.Iterate(entry))
                if (entry->Item == ghost)
                    state = entry->State;
            ghosts.push_back(std::to_string(ghost->X()) + "," + std::to_string(ghost->Y()) + ":" +
                             std::to_string(ghost->TileID()) + "/" + std::to_string(ghost->Z()) + "/" +
                             std::to_string(ghost->Hue()) + " state " + std::to_string(state));
        }
        return ghosts;
    }
    std::set<const TWorldItem*> highlighted() {
        std::set<const TWorldItem*> items;
        // Iterate starts from a null entry and moves the pointer on with each call, so every walk
        // needs a fresh null pointer.
        PScreenEntry entry = nullptr;
        while (buffer.Iterate(entry))
            if (entry->Highlighted)
                items.insert(entry->Item);
        return items;
    }
    // Null when the item has no entry. The hue test uses the result unchecked, which holds for the
    // items that SetUp inserted.
    PScreenEntry entryOf(const TWorldItem* AItem) {
        PScreenEntry entry = nullptr;
        while (buffer.Iterate(entry))
            if (entry->Item == AItem)
                return entry;
        return nullptr;
    }

    FakeTextureFactory factory;
    LandscapeHarness harness;
    TScreenBuffer buffer;
    TWorldItemList virtualTiles{true};
    // The fixed seed gives the same numbers on each run, so the tests with random tiles and
    // altitudes are repeatable.
    std::mt19937 random{7};
    TDrawOptions options;
    // Numbers below 0x4000 are terrain, those from 0x4000 on are statics; the default therefore
    // makes ghost cells, not ghost statics.
    std::optional<int32_t> selected = 0x10;
    std::vector<int32_t> randomTiles;
    // Both maps count calls of the hooks per item. Reading a key that was never counted gives 0.
    std::map<const TWorldItem*, int> preparedEntries;
    std::map<const TMapCell*, int> refreshedCells;
    std::unique_ptr<TEditPreview> preview;
};

TEST_F(EditPreviewTest, TerrainGhostsFollowTheRectangleAndKeptCellsKeepTheirPreview) {
    options.RandomHeight = true;
    options.RandomHeightRange = 50;
    preview->Refresh(cell(10, 10), cell(10, 10), TEditTool::Draw);
    preview->Refresh(cell(12, 11), cell(10, 10), TEditTool::Draw);
    EXPECT_EQ(ghostCells(), (std::set<std::string>{"10,10", "10,11", "11,10", "11,11", "12,10", "12,11"}));
    EXPECT_EQ(preview->GhostRect(), (TCellRect{10, 10, 12, 11}));
    EXPECT_EQ(cell(12, 11)->GetTileID(), 0x10);
    // The range of 50 adds 0 to 49 to the cell's altitude of 10, which gives 10 to 59.
    EXPECT_GE(cell(12, 11)->GetZ(), 10);
    EXPECT_LT(cell(12, 11)->GetZ(), 60);
    EXPECT_EQ(cell(12, 11)->Z(), 10) << "the stored altitude stays";
    // Both values are taken before the rectangle shrinks. With random altitudes on, a cell that
    // was previewed anew would most likely get another GhostZ, and its refresh count would rise.
    const int8_t kept = cell(11, 10)->GhostZ;
    const int refreshes = refreshedCells[cell(11, 10)];

    preview->Refresh(cell(11, 10), cell(10, 10), TEditTool::Draw);
    EXPECT_EQ(ghostCells(), (std::set<std::string>{"10,10", "11,10"}));
    EXPECT_EQ(cell(11, 10)->GhostZ, kept);
    EXPECT_EQ(refreshedCells[cell(11, 10)], refreshes) << "a kept cell is not prepared again";
    EXPECT_EQ(refreshedCells[cell(12, 11)], 2) << "previewed once, reset once";

    // Without a hover item or an anchor the preview goes.
    preview->Refresh(nullptr, nullptr, TEditTool::Draw);
    EXPECT_TRUE(ghostCells().empty());
    EXPECT_EQ(preview->GhostRect(), TCellRect{});
}

TEST_F(EditPreviewTest, EachCellPicksFromTheRandomListAndKeepsItsPick) {
    options.RandomTile = true;
    randomTiles = {0x20, 0x21, 0x22};
    preview->Refresh(cell(15, 15), cell(8, 8), TEditTool::Draw);
    std::map<std::string, int32_t> picks;
    std::set<int32_t> seen;
    for (int32_t x = 8; x < 16; ++x)
        for (int32_t y = 8; y < 16; ++y) {
            ASSERT_TRUE(cell(x, y)->IsGhost);
            picks[std::to_string(x) + "," + std::to_string(y)] = cell(x, y)->GhostID;
            seen.insert(cell(x, y)->GhostID);
        }
    EXPECT_EQ(seen, (std::set<int32_t>{0x20, 0x21, 0x22})) << "64 cells choose independently";
    // One row less, y 15, leaves 56 cells in the rectangle, and each must still show the tile
    // noted above instead of a new pick.
    preview->Refresh(cell(15, 14), cell(8, 8), TEditTool::Draw);
    for (int32_t x = 8; x < 16; ++x)
        for (int32_t y = 8; y < 15; ++y)
            EXPECT_EQ(cell(x, y)->GhostID, (picks[std::to_string(x) + "," + std::to_string(y)]));

    // An empty random list or no selected tile previews nothing.
    preview->Clear();
    randomTiles.clear();
    preview->Refresh(cell(9, 9), cell(8, 8), TEditTool::Draw);
    // RandomTile chooses the source: the call above had it on with an empty list, the next has it
    // off with no selected tile.
    options.RandomTile = false;
    selected.reset();
    preview->Refresh(cell(9, 8), cell(8, 8), TEditTool::Draw);
    EXPECT_TRUE(ghostCells().empty());
    EXPECT_TRUE(ghostStatics().empty());
}

// One case of the altitude rules. The anchor's altitude counts for statics only, and forcedZ only
// when force is set.
struct AltitudeRow {
    const char* name;
    // Terrain below 0x4000, otherwise a static: 0x4000 + 9 is static 9, shown as 9 in the ghost
    // texts.
    int32_t tile;
    int8_t anchorZ;
    bool onStatic;
    bool force;
    int32_t forcedZ;
    // 0 switches the random altitude off; a range of n adds 0 to n - 1.
    int32_t randomRange;
    int32_t expectedZ;
};

class EditPreviewAltitudeTest : public EditPreviewTest, public ::testing::WithParamInterface<AltitudeRow> {};

// Statics: tile 5 has height 5, tile 6 height 20. Random ranges of 1 add nothing; ranges at or
// above the gap to the limit land on it.
const AltitudeRow kAltitudes[] = {
    {"StaticsOnAStaticStandOnTop", 0x4000 + 9, 10, true, false, 0, 0, 15},
    {"StaticsOnTerrainTakeItsAltitude", 0x4000 + 9, 10, false, false, 0, 1, 10},
    {"StaticsOnATallStaticStopAtTheTop", 0x4000 + 9, 120, true, false, 0, 0, 127},
    {"ForcedStaticsIgnoreTheAnchor", 0x4000 + 9, 10, true, true, -20, 0, -20},
    {"ForcedRandomStaticsStopAtTheTop", 0x4000 + 9, 10, false, true, 127, 100, 127},
    {"ForcedRandomTerrainStopsAtTheTop", 0x11, 10, false, true, 127, 100, 127},
    {"TerrainKeepsItsOwnAltitude", 0x11, 10, true, false, 0, 0, 10},
};

TEST_P(EditPreviewAltitudeTest, GhostAltitudes) {
    const AltitudeRow& row = GetParam();
    TStaticItem* anchorStatic = statics()[0];
    // An anchorZ of 10 is what SetUp already provides. For 120 the static also becomes tile 6 with
    // height 20, so its top would be 140 and the ghosts must stop at 127.
    if (row.anchorZ == 120) {
        anchorStatic->SetTileID(6);
        anchorStatic->SetZ(120);
    }
    // The cast gives both branches a common type; a static pointer and a cell pointer have none of
    // their own. Either anchor lies on (10, 10), so the rectangle is the same 2 by 2 cells.
    TWorldItem* anchor = row.onStatic ? static_cast<TWorldItem*>(anchorStatic) : cell(10, 10);
    selected = row.tile;
    options.ForceAltitude = row.force;
    options.ForcedZ = row.forcedZ;
    options.RandomHeight = row.randomRange > 0;
    options.RandomHeightRange = row.randomRange;
    preview->Refresh(cell(11, 11), anchor, TEditTool::Draw);
    if (row.tile >= 0x4000) {
        const std::string z = std::to_string(row.expectedZ);
        EXPECT_EQ(ghostStatics(),
                  (std::vector<std::string>{"10,10:9/" + z + "/68 state 2", "10,11:9/" + z + "/68 state 2",
                                            "11,10:9/" + z + "/68 state 2", "11,11:9/" + z + "/68 state 2"}));
        for (TWorldItem* ghost : virtualTiles) {
            EXPECT_TRUE(ghost->CanBeEdited);
            EXPECT_EQ(ghost->PrioritySolver, TEditPreview::kGhostPrioritySolver);
            // Each ghost static goes through the PrepareEntry hook exactly once for a single
            // Refresh.
            EXPECT_EQ(preparedEntries[ghost], 1);
        }
    } else {
        // Two opposite corners stand for the rectangle. In the forced row, 127 plus up to 99 has
        // to stay at 127; in the last row the static's top at 15 must not lift the terrain from
        // 10.
        for (const auto& [x, y] : {std::pair{10, 10}, std::pair{11, 11}}) {
            EXPECT_TRUE(cell(x, y)->IsGhost);
            EXPECT_EQ(cell(x, y)->GhostZ, row.expectedZ);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, EditPreviewAltitudeTest, ::testing::ValuesIn(kAltitudes),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(EditPreviewTest, GhostStaticsLeaveTheDrawListWithTheirCells) {
    selected = 0x4000 + 9;
    preview->Refresh(cell(11, 9), cell(10, 9), TEditTool::Draw);
    ASSERT_EQ(ghostStatics().size(), 2u);
    // Later counts are compared with this one, so the test shows that a ghost's entry leaves the
    // buffer together with the ghost: one fewer after shrinking, two fewer after Clear.
    const uint32_t withGhosts = buffer.Count();
    preview->Refresh(cell(10, 9), cell(10, 9), TEditTool::Draw);
    EXPECT_EQ(ghostStatics(), (std::vector<std::string>{"10,9:9/10/68 state 2"}));
    EXPECT_EQ(buffer.Count(), withGhosts - 1);
    preview->Clear();
    EXPECT_TRUE(ghostStatics().empty());
    EXPECT_EQ(buffer.Count(), withGhosts - 2);
    EXPECT_EQ(preview->GhostRect(), TCellRect{});
}

TEST_F(EditPreviewTest, OtherToolsHighlightWhatTheyWouldChange) {
    TStaticItem* onTen = statics()[0];
    TStaticItem* onThirteen = statics()[1];
    // A drag highlights every item in the rectangle, a single item only itself.
    preview->Refresh(cell(13, 12), cell(10, 10), TEditTool::Delete);
    // The drag from (10, 10) to (13, 12) covers 4 by 3 cells, and both statics stand on its
    // corners, so 14 items are expected.
    std::set<const TWorldItem*> inRectangle{onTen, onThirteen};
    for (int32_t x = 10; x <= 13; ++x)
        for (int32_t y = 10; y <= 12; ++y)
            inRectangle.insert(cell(x, y));
    EXPECT_EQ(highlighted(), inRectangle);
    preview->Refresh(onTen, nullptr, TEditTool::Elevate);
    EXPECT_EQ(highlighted(), std::set<const TWorldItem*>{onTen});
    EXPECT_TRUE(ghostCells().empty());

    // The hue tool shows the static in the selected hue and gives its own back on leaving.
    preview->Refresh(onThirteen, nullptr, TEditTool::Hue);
    EXPECT_TRUE(entryOf(onThirteen)->HueOverride);
    EXPECT_EQ(hueOf(entryOf(onThirteen)->Material), 0x44);
    EXPECT_EQ(highlighted(), std::set<const TWorldItem*>{onTen}) << "the hue tool leaves highlights alone";
    // The hover item is now the cell under the same static. The static must get its own hue back
    // even though the place has not changed, and the cell, which has no hue to preview, is
    // highlighted.
    preview->Refresh(cell(13, 12), nullptr, TEditTool::Hue);
    EXPECT_FALSE(entryOf(onThirteen)->HueOverride);
    EXPECT_EQ(hueOf(entryOf(onThirteen)->Material), -1);
    EXPECT_TRUE(highlighted().count(cell(13, 12)));

    preview->ClearHighlights();
    EXPECT_TRUE(highlighted().empty());
}

TEST_F(EditPreviewTest, AGhostThatIsHoverItemAndAnchorLeavesBothReferencesNil) {
    selected = 0x4000 + 9;
    // Without an anchor the hover cell alone is the rectangle, so exactly one ghost exists for
    // both references.
    preview->Refresh(cell(10, 9), nullptr, TEditTool::Draw);
    ASSERT_EQ(virtualTiles.Count(), 1);
    THoverAnchor references;
    references.SetHoverTile(virtualTiles[0]);
    references.SetAnchorTile(virtualTiles[0]);
    // Clearing destroys the ghost while both references still point at it, so each must be told
    // separately; a single registration per item would leave one dangling.
    preview->Clear();
    EXPECT_EQ(references.CurrentTile(), nullptr);
    EXPECT_EQ(references.SelectedTile(), nullptr);

    // A reference that moves on leaves nothing registered behind.
    references.SetHoverTile(statics()[0]);
    references.SetHoverTile(statics()[1]);
    references.SetAnchorTile(statics()[1]);
    // Now only the hover reference is on the second static. The identity sent below repeats that
    // static's place, altitude, tile and hue, so the deletion finds it.
    references.SetAnchorTile(nullptr);
    // The server deletes the hover item.
    dispatch(0x08, identity(13, 12, 10, 7, 0x21));
    EXPECT_EQ(references.CurrentTile(), nullptr);
}

} // namespace
