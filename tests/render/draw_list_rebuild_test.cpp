// The whole rebuilt draw list, entry by entry, against digests taken from the straightforward
// rebuild (a general sort of the range and a cache look-up for every cell read): any change of the
// draw order, of which items are listed or of a prepared field changes the digest.
#include "bench_render_view.h"
#include "render/cpu_quad_hit_tester.h"
#include "render/draw_list_rebuild.h"
#include "render/map_view_geometry.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "render/screen_entry_preparation.h"
#include "render/simple_material.h"
#include "render_fakes.h"
#include "world/bit_set.h"
#include "world/ghost_tile.h"
#include "world/normals.h"
#include "world/static_item.h"
#include "world/virtual_tile.h"
#include "world/world_block.h"
#include "world/world_item_list.h"

#include <bit>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

using namespace bench_world;

// Folds values into one 64-bit number. Each byte is mixed in by an exclusive or and then a
// multiplication, so the result depends on the order of the values as well as on the values
// themselves.
class Digest {
public:
    void Add(int64_t AValue) {
        // Takes eight bytes, lowest first, whatever the type the value came from. Shifting instead
        // of reading memory keeps the digest independent of the machine's byte order.
        for (int i = 0; i < 8; ++i) {
            FValue ^= uint64_t(AValue >> (8 * i)) & 0xFF;
            FValue *= 0x100000001B3ull;
        }
    }
    // Uses the exact bits, so even a last-digit difference in a computed float changes the digest,
    // and 0.0 differs from -0.0.
    void Add(float AValue) { Add(int64_t(std::bit_cast<uint32_t>(AValue))); }
    void Add(const QPoint& APoint) {
        // The cast picks the overload: a plain int converts equally well to int64_t and to float,
        // and the call would be ambiguous.
        Add(int64_t(APoint.x()));
        Add(int64_t(APoint.y()));
    }
    uint64_t Value() const { return FValue; }

private:
    uint64_t FValue = 0xCBF29CE484222325ull;
};

// What keeps a listed item's block from going while it is listed: a reference on the block, or
// the item's own lock for an item without one.
bool held(const TWorldItem& AItem) {
    return AItem.Owner() ? AItem.Owner()->RefCount > 0 : AItem.Locked();
}

// Adds what identifies and sorts an item. Its address is left out because that changes from run to
// run. Of the hold on the block only yes or no goes in, not the count.
void addItem(Digest& ADigest, const TWorldItem& AItem) {
    ADigest.Add(int64_t(AItem.Kind()));
    for (int64_t value : {int64_t(AItem.X()), int64_t(AItem.Y()), int64_t(AItem.Z()), int64_t(AItem.GetZ()),
                          int64_t(AItem.TileID()), int64_t(AItem.GetTileID()), int64_t(AItem.Priority),
                          int64_t(AItem.PriorityBonus), int64_t(AItem.PrioritySolver),
                          int64_t(AItem.CanBeEdited), int64_t(held(AItem))})
        ADigest.Add(value);
    // Only statics are asked for a hue, and the check on the kind is what makes the cast below
    // valid.
    if (AItem.Kind() == TWorldItemKind::Static)
        ADigest.Add(int64_t(static_cast<const TStaticItem&>(AItem).Hue()));
}

// Adds the item and then the prepared fields of its entry. The sequence of the calls is part of
// the expected digests, so adding, dropping or reordering a field here means new numbers for each
// row of the table.
void addEntry(Digest& ADigest, const TScreenEntry& AEntry, const CachedMaterials& AMaterials) {
    addItem(ADigest, *AEntry.Item);
    for (int32_t value :
         {AEntry.ScreenRect.Left, AEntry.ScreenRect.Top, AEntry.ScreenRect.Right, AEntry.ScreenRect.Bottom})
        ADigest.Add(int64_t(value));
    for (const TScreenQuad* quad : {&AEntry.DrawQuad, &AEntry.RealQuad})
        for (const QPoint& corner : *quad)
            ADigest.Add(corner);
    for (float width : AEntry.Grid().LineWidths)
        ADigest.Add(width);
    for (const auto& line : AEntry.Grid().Lines)
        for (const QPoint& end : line)
            ADigest.Add(end);
    // Materials are entered by key, since their pointers would differ between runs.
    ADigest.Add(AMaterials.KeyOf(AEntry.TexMaterial));
    ADigest.Add(AMaterials.KeyOf(AEntry.Material));
    // Whether normals exist goes in first, and the corner values follow only when they do, so a
    // missing set is told apart without reading through a null pointer.
    ADigest.Add(int64_t(AEntry.Normals != nullptr));
    if (AEntry.Normals)
        for (const TNormal& normal : AEntry.Normals->Corners)
            for (float component : {normal.X, normal.Y, normal.Z})
                ADigest.Add(component);
    for (int64_t value : {int64_t(AEntry.State), int64_t(AEntry.Highlighted), int64_t(AEntry.HueOverride),
                          int64_t(AEntry.CheckRealQuad), int64_t(AEntry.Translucent),
                          int64_t(AEntry.WalkRestriction), int64_t(AEntry.Text != nullptr)})
        ADigest.Add(value);
}

// One view with its switches, and the number of entries and the digest expected for it.
struct RebuildRow {
    const char* Name;
    int32_t Width;
    int32_t Height;
    int32_t CenterX;
    int32_t CenterY;
    bool ShowGrid;
    bool FlatView;
    bool VirtualLayer;
    bool LightSources;
    // Every block whose (X + Y) is divisible by this is missing; 0: none.
    int32_t MissingEvery;
    uint32_t Count;
    uint64_t Digest;
};

// GoogleTest finds this by the type of the argument and prints the row's name instead of its raw
// bytes. It has to stay in the namespace of RebuildRow.
void PrintTo(const RebuildRow& ARow, std::ostream* AStream) {
    *AStream << ARow.Name;
}

// The benchmark world around the view, with the blocks of the view received but the missing ones.
class DrawListRebuildTest : public ::testing::TestWithParam<RebuildRow> {
protected:
    DrawListRebuildTest()
        : Landscape(kBlocks, kBlocks, Tiles.GameData(), TPacketSender()), Materials(Factory),
          Preparation(Landscape, Materials) {
        const RebuildRow& row = GetParam();
        // The visible range is worked out from the view, and the draw range from both, so these
        // steps must keep their order and speak of the same view.
        View = TMapViewGeometry{row.Width, row.Height, row.CenterX, row.CenterY};
        Visible = TVisibleRange::Of(View, kCells, kCells);
        Range.X = uint16_t(View.CenterX + Visible.LowOffsetX);
        Range.Y = uint16_t(View.CenterY + Visible.LowOffsetY);
        Range.Width = uint16_t(Visible.RangeX);
        Range.Height = uint16_t(Visible.RangeY);
        Range.NoDrawTiles = true;

        // The upper block indexes are cut to the last block of the map, which matters for a view
        // at its high edge. Both ends are inclusive in the loops below.
        const int32_t x1 = Visible.BlockX1(View.CenterX),
                      x2 = std::min(Visible.BlockX2(View.CenterX), kBlocks - 1);
        const int32_t y1 = Visible.BlockY1(View.CenterY),
                      y2 = std::min(Visible.BlockY2(View.CenterY), kBlocks - 1);
        Landscape.RequestBlocks(x1, y1, x2, y2);
        std::vector<uint8_t> payload;
        // With MissingEvery 4 a block whose X + Y is 8 is left out and one with 9 is sent. The
        // left-out blocks have been requested but stay unanswered. The test for 0 comes first, so
        // there is no division by zero.
        for (int32_t x = x1; x <= x2; ++x)
            for (int32_t y = y1; y <= y2; ++y)
                if (row.MissingEvery == 0 || (x + y) % row.MissingEvery != 0)
                    AppendBlockRecord(payload, uint16_t(x), uint16_t(y));
        TPayloadStream stream(payload);
        Landscape.OnBlocksPacket(stream.Stream());

        Preparation.Geometry = View;
        Preparation.Switches.ShowGrid = row.ShowGrid;
        Preparation.Switches.FlatView = row.FlatView;
        Preparation.Switches.ShowLightSource = row.LightSources;
        Preparation.VLayerMaterial = Materials.Make(-10, 44, 44);
        Preparation.VLightSourceMaterial = Materials.Make(-11, 24, 24);
        // Every thirteenth tile number counts as a light source: 0, 13, 26 and so on.
        for (uint64_t tile = 0; tile < uint64_t(kStaticTiles); tile += 13)
            LightTiles.Set(tile);
        Preparation.LightSourceTiles = &LightTiles;
        if (row.VirtualLayer)
            PlaceTiles();
    }

    // A virtual tile on every cell as the map view places them, and some previews among them.
    void PlaceTiles() {
        // Both loops include their upper end, so a range of width W gets W + 1 columns. Needs
        // Range to be filled in already, which is why the constructor calls this last.
        for (uint32_t i = 0; i <= Range.Width; ++i)
            for (uint32_t j = 0; j <= Range.Height; ++j) {
                auto tile = std::make_unique<TVirtualTile>();
                tile->SetX(uint16_t(Range.X + i));
                tile->SetY(uint16_t(Range.Y + j));
                tile->SetZ(3);
                tile->Priority = 3;
                tile->PriorityBonus = 127;
                Tiles_.Add(std::move(tile));
                // Picks about one cell in 23, spread over the range: in column 0 the rows 0, 23
                // and 46, in column 1 the rows 9 and 32.
                if ((i * 31 + j * 17) % 23 == 0) {
                    auto ghost = std::make_unique<TGhostTile>();
                    ghost->SetX(uint16_t(Range.X + i));
                    ghost->SetY(uint16_t(Range.Y + j));
                    // The altitudes run from 0 to 8, so previews lie below, level with and above
                    // the virtual tiles at 3. The varied priorities, bonuses and solvers below
                    // give the sort ties to settle at each level.
                    ghost->SetZ(int8_t(i % 9));
                    ghost->SetTileID(int32_t(j % 50));
                    ghost->Priority = int32_t(i % 9);
                    ghost->PriorityBonus = uint8_t(j % 3);
                    ghost->PrioritySolver = int32_t(i);
                    Tiles_.Add(std::move(ghost));
                }
            }
        Range.AdditionalTiles = &Tiles_;
    }

    // Walks the list from its start, which a null entry asks for, in draw order. Two entries that
    // change places therefore change the digest.
    uint64_t ListDigest() const {
        Digest digest;
        PScreenEntry entry = nullptr;
        while (Buffer.Iterate(entry))
            addEntry(digest, *entry, Materials);
        return digest.Value();
    }

    // The order of these members matters: the constructor hands Tiles to Landscape, Factory to
    // Materials, and Landscape and Materials to Preparation, and members are built in the order
    // they are declared.
    TBenchTiles Tiles;
    TLandscape Landscape;
    FakeTextureFactory Factory;
    CachedMaterials Materials;
    TScreenEntryPreparation Preparation;
    TBitSet LightTiles{uint64_t(kStaticTiles)};
    TWorldItemList Tiles_{true};
    TScreenBuffer Buffer{std::make_unique<TCpuQuadHitTester>()};
    TMapViewGeometry View;
    TVisibleRange Visible;
    TDrawListRange Range;
};

// Rebuilds twice, because the second run starts from a filled buffer: entries left over or listed
// twice would show in the count, and a changed order or field in the digest.
TEST_P(DrawListRebuildTest, TheWholeListMatchesTheStraightforwardRebuild) {
    RebuildDrawList(Landscape, Buffer, Preparation, Range);
    EXPECT_EQ(Buffer.Count(), GetParam().Count);
    // On failure the message adds the actual digest in hexadecimal, while the table below holds
    // decimal numbers.
    EXPECT_EQ(ListDigest(), GetParam().Digest) << std::hex << ListDigest();
    // A second rebuild over the first gives the same list.
    RebuildDrawList(Landscape, Buffer, Preparation, Range);
    EXPECT_EQ(Buffer.Count(), GetParam().Count);
    EXPECT_EQ(ListDigest(), GetParam().Digest);

    // The list's hold on the blocks ends with it.
    std::set<TWorldBlock*> blocks;
    PScreenEntry entry = nullptr;
    while (Buffer.Iterate(entry))
        if (entry->Item->Owner())
            blocks.insert(entry->Item->Owner());
    // With no blocks the loop below would check nothing and the test would pass for no reason.
    ASSERT_FALSE(blocks.empty());
    Buffer.Clear();
    for (const TWorldBlock* block : blocks)
        EXPECT_EQ(block->RefCount, 0) << block->X << "," << block->Y;
}

// Asks for the same points twice, first through the index and then, once it is marked stale, by
// walking the list. Both must give the same entry, or the same miss.
TEST_P(DrawListRebuildTest, TheHitTestOfTheRebuiltListAnswersAsTheWalkOfTheWholeList) {
    RebuildDrawList(Landscape, Buffer, Preparation, Range);
    // Some entries filtered out after the rebuild, as the filters do.
    PScreenEntry entry = nullptr;
    for (uint32_t i = 0; Buffer.Iterate(entry); ++i)
        if (i % 7 == 0)
            entry->State = 1;
    // Changing only the state must leave the index usable. Otherwise the first round would walk
    // the list too, and the comparison would prove nothing.
    ASSERT_TRUE(Buffer.FindIndexed());
    std::mt19937 random(5);
    // Reaches 60 pixels past each edge, so for a width of 800 x runs from -60 to 860 and points
    // outside the view are tested as well.
    std::uniform_int_distribution<int> x(-60, View.Width + 60), y(-60, View.Height + 60);
    std::vector<QPoint> points;
    std::vector<PScreenEntry> indexed;
    for (int i = 0; i < 1500; ++i) {
        points.emplace_back(x(random), y(random));
        indexed.push_back(Buffer.Find(points.back()));
    }
    // Stale now: the same points by the walk.
    TScreenEntry::NoteReshaped();
    ASSERT_FALSE(Buffer.FindIndexed());
    // The entries are compared as pointers, which works because the list is not rebuilt between
    // the two rounds.
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_EQ(indexed[i], Buffer.Find(points[i])) << points[i].x() << "," << points[i].y();
}

// The middle of the map, where views lie away from its edges. The low corner and high edge rows
// use their own centers to test the cut at the border.
constexpr int32_t kMid = kCells / 2;
// The last two numbers of a row are the expected count and digest. They depend on the shared
// benchmark world as well as on the rebuild, so a change to that world changes them too. The names
// become parts of the test names and must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Views, DrawListRebuildTest,
    ::testing::Values(RebuildRow{"Small", 800, 600, kMid, kMid, false, false, false, false, 0, 6118,
                                 11879619600477978568ull},
                      RebuildRow{"FullHdWithGrid", 1920, 1080, kMid, kMid, true, false, false, false, 0,
                                 30628, 13128447784567408359ull},
                      RebuildRow{"QuadHdWithVirtualLayer", 2560, 1440, kMid, kMid, true, false, true, false,
                                 0, 71718, 14211677784637386963ull},
                      RebuildRow{"LowCornerOfTheMap", 800, 600, 3, 4, true, false, true, true, 0, 2819,
                                 11933116035967755067ull},
                      RebuildRow{"HighEdgeOfTheMap", 1920, 1080, kCells - 2, kMid + 7, true, false, false,
                                 false, 0, 15645, 11854757309194578438ull},
                      RebuildRow{"MissingBlocks", 1920, 1080, kMid + 5, kMid - 9, true, false, true, false, 4,
                                 33872, 16232478778050957636ull},
                      RebuildRow{"FlatWithLightSources", 1920, 1080, kMid, kMid, true, true, false, true, 5,
                                 24706, 8092264026326681234ull}),
    [](const ::testing::TestParamInfo<RebuildRow>& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
