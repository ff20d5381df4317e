/*
 * Checks how a world item is turned into a screen entry: the rectangle and quad used for hits, the
 * quad that is drawn, the material references, the normals and the grid lines. A test usually
 * fills block (0, 0) of a fixture landscape, adjusts switches or geometry, and prepares an item
 * into the one entry the fixture keeps, so a second call meets the state left by the first. Stub
 * materials give pictures of known size and references that can be counted. Expected pixels follow
 * from the cell's place at (100, 100), with one altitude step worth 4 pixels upwards.
 */
#include "render/screen_entry_preparation.h"
#include "render/stub_materials.h"

#include "render/gl_text.h"
#include "render/render_fakes.h"
#include "render/screen_entry.h"
#include "render/simple_material.h"
#include "world/bit_set.h"
#include "world/landscape_fixture.h"
#include "world/normals.h"
#include "world/virtual_tile.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// StubMaterials has a terrain texture for tile 3 and none for tile 4. Changing either number means
// changing its texturedTiles to match.
constexpr uint16_t kTextured = 3;
constexpr uint16_t kUntextured = 4;
// The view puts cell (2, 2) at (100, 100).
constexpr int kSX = 100;
constexpr int kSY = 100;

// Corners run clockwise from the top left. The far edges are AX + AW and AY + AH themselves, not
// one pixel less: rectangle(78, 60, 44, 44) ends at 122 and 104.
TScreenQuad rectangle(int AX, int AY, int AW, int AH) {
    return {QPoint(AX, AY), QPoint(AX + AW, AY), QPoint(AX + AW, AY + AH), QPoint(AX, AY + AH)};
}

// Takes one altitude per corner, in the order of the quad. For diamond(5, 5, 5, 8) the right
// corner lies at y = 100 + 22 - 20 = 102 and the left one at 100 + 22 - 32 = 90.
TScreenQuad diamond(int ATop, int ARight, int ABottom, int ALeft) {
    return {QPoint(kSX, kSY - 4 * ATop), QPoint(kSX + 22, kSY + 22 - 4 * ARight),
            QPoint(kSX, kSY + 44 - 4 * ABottom), QPoint(kSX - 22, kSY + 22 - 4 * ALeft)};
}

// Members are destroyed in reverse order of declaration, so the entry and the preparation go
// before the materials, and those before their factory.
class PreparationTest : public ::testing::Test {
protected:
    explicit PreparationTest(bool ANonPowerOfTwo = true) : factory(ANonPowerOfTwo), materials(factory) {
        harness.tiles[7].Flags |= TileDataFlagMask(TTileDataFlag::Translucent);
        // Remade after the flag of tile 7 is set and before any preparation exists, since a
        // preparation is bound to the landscape it was made with.
        harness.remakeLandscape();
        lightSources.Set(9);
        // Each get hands over a reference that the fixture owns until its destructor. The negative
        // keys stay clear of the keys the stub uses for tiles.
        marker = materials.get(-1, 24, 24);
        layer = materials.get(-2, 44, 44);
    }
    ~PreparationTest() override {
        marker->DelRef();
        layer->DelRef();
    }

    // Block (0, 0) with every cell at AZ except the ones listed, and the given statics.
    void receive(uint16_t ATile, int8_t AZ, std::map<std::pair<int, int>, int8_t> AOthers = {},
                 std::vector<BlockStatic> AStatics = {}) {
        // The block lies at the map's origin, so the keys of AOthers are map coordinates too. A
        // key outside the block is not looked up and changes nothing.
        harness.receiveBlocks(blockRecord(
            0, 0,
            [=](int AX, int AY) {
                const auto other = AOthers.find({AX, AY});
                return std::pair<uint16_t, int8_t>{ATile, other == AOthers.end() ? AZ : other->second};
            },
            AStatics));
    }

    // Made on the first call and kept, so switches and geometry that a test sets through it still
    // hold in later prepare calls.
    TScreenEntryPreparation& preparation() {
        if (!made) {
            made = std::make_unique<TScreenEntryPreparation>(*harness.landscape, materials);
            // Half of 200 is 100 in both directions, which puts the centre cell (2, 2) at (kSX,
            // kSY).
            made->Geometry = TMapViewGeometry{200, 200, 2, 2};
            made->LightSourceTiles = &lightSources;
            made->VLightSourceMaterial = marker;
            made->VLayerMaterial = layer;
            // Records the requested text and supplies no label. The list is not cleared between
            // calls, so its size counts the requests of the whole test.
            made->MakeLabel = [this](const QByteArray& AText) {
                labels.push_back(AText.toStdString());
                return nullptr;
            };
        }
        return *made;
    }

    // The entry is not reset first, so leftovers of an earlier preparation are part of what the
    // tests examine.
    TScreenEntry& prepare(TWorldItem* AItem) {
        entry.Item = AItem;
        preparation().PrepareScreenEntry(entry);
        return entry;
    }
    TMapCell* cell(int AX, int AY) { return harness.landscape->GetMapCell(uint16_t(AX), uint16_t(AY)); }
    // Returns nullptr for a missing or empty list. Tests place a single static in the cell, so the
    // first one is the one they mean.
    TStaticItem* firstStatic(int AX, int AY) {
        TStaticItemList* list = harness.landscape->GetStaticList(uint16_t(AX), uint16_t(AY));
        return list && list->Count() > 0 ? (*list)[0] : nullptr;
    }

    LandscapeHarness harness;
    FakeTextureFactory factory;
    StubMaterials materials;
    TBitSet lightSources{64};
    TMaterial* marker = nullptr;
    TMaterial* layer = nullptr;
    std::unique_ptr<TScreenEntryPreparation> made;
    std::vector<std::string> labels;
    TScreenEntry entry;
};

TEST_F(PreparationTest, ALevelCellIsItsArtAtItsAltitude) {
    receive(kTextured, 10);
    prepare(cell(2, 2));
    // Ten steps lift the 44 x 44 art by 40 pixels, to 60 at the top and 104 at the bottom. The
    // tile has a texture, but level corners leave it unused.
    EXPECT_EQ(entry.ScreenRect, (TScreenRect{kSX - 22, kSY - 40, kSX + 22, kSY + 4}));
    EXPECT_EQ(entry.DrawQuad, rectangle(kSX - 22, kSY - 40, 44, 44));
    EXPECT_EQ(entry.TexMaterial, nullptr);
    EXPECT_FALSE(entry.CheckRealQuad);
    ASSERT_NE(entry.Material, nullptr);
    EXPECT_EQ(entry.Material->RealWidth(), 44);
    EXPECT_EQ(entry.Normals, nullptr);
}

struct SlopeRow {
    const char* name;
    uint16_t tile;
    bool stretched;
};

// GoogleTest prints a row through this operator when a case fails; otherwise it would dump the
// bytes of the struct.
std::ostream& operator<<(std::ostream& AStream, const SlopeRow& ARow) {
    return AStream << ARow.name;
}

class SlopeTest : public PreparationTest, public ::testing::WithParamInterface<SlopeRow> {};

TEST_P(SlopeTest, ASlopedCellIsStretchedOnlyWithATerrainTexture) {
    // Cell (2, 3), the left corner's cell, is 3 higher; the stored surface slopes as drawn.
    receive(GetParam().tile, 5, {{{2, 3}, 8}});
    prepare(cell(2, 2));
    EXPECT_TRUE(entry.CheckRealQuad);
    EXPECT_EQ(entry.RealQuad, diamond(5, 5, 5, 8));
    // The rectangle depends on the cell's own altitude alone: 100 - 4 * 5 = 80 at the top,
    // whatever the left corner does. RealQuad carries the slope.
    EXPECT_EQ(entry.ScreenRect, (TScreenRect{kSX - 22, kSY - 20, kSX + 22, kSY + 24}));
    if (GetParam().stretched) {
        ASSERT_NE(entry.TexMaterial, nullptr);
        EXPECT_EQ(entry.DrawQuad, diamond(5, 5, 5, 8));
        ASSERT_NE(entry.Normals, nullptr);
    } else {
        // Without a texture the art is drawn unstretched, while hits are still tested against the
        // sloped diamond checked above.
        EXPECT_EQ(entry.TexMaterial, nullptr);
        EXPECT_EQ(entry.DrawQuad, rectangle(kSX - 22, kSY - 20, 44, 44));
    }
}

const SlopeRow kSlopes[] = {{"WithTexture", kTextured, true}, {"WithoutTexture", kUntextured, false}};
INSTANTIATE_TEST_SUITE_P(Rows, SlopeTest, ::testing::ValuesIn(kSlopes),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(PreparationTest, APreviewMovesTheDrawnDiamondButNotTheHitGeometry) {
    receive(kTextured, 5, {{{3, 2}, 9}});
    TMapCell* previewed = cell(2, 2);
    previewed->IsGhost = true;
    previewed->GhostID = kTextured;
    previewed->GhostZ = 7;
    prepare(previewed);
    ASSERT_NE(entry.TexMaterial, nullptr);
    // Only the top corner belongs to the previewed cell, so only it moves: 100 - 28 = 72 when
    // drawn, against 100 - 20 = 80 for hits. The right corner comes from cell (3, 2) at 9 in both
    // quads.
    EXPECT_EQ(entry.DrawQuad, diamond(7, 9, 5, 5));
    EXPECT_EQ(entry.RealQuad, diamond(5, 9, 5, 5));
    EXPECT_EQ(entry.ScreenRect, (TScreenRect{kSX - 22, kSY - 20, kSX + 22, kSY + 24}));
}

TEST_F(PreparationTest, APreviewOnALevelCellDrawsTheArtHigherAndHitsItWhereItIs) {
    receive(kUntextured, 5);
    TMapCell* previewed = cell(2, 2);
    previewed->IsGhost = true;
    previewed->GhostID = kUntextured;
    previewed->GhostZ = 8;
    prepare(previewed);
    EXPECT_FALSE(entry.CheckRealQuad);
    EXPECT_EQ(entry.ScreenRect, (TScreenRect{kSX - 22, kSY - 20, kSX + 22, kSY + 24}));
    // GhostZ 8 draws the art at 100 - 32 = 68, 12 pixels above the hit rectangle, which stays at
    // the real altitude 5.
    EXPECT_EQ(entry.DrawQuad, rectangle(kSX - 22, kSY - 32, 44, 44));
}

TEST_F(PreparationTest, TheFlatViewPutsACellAtZeroAndLabelsItsAltitude) {
    receive(kTextured, 10, {{{2, 3}, 14}});
    preparation().Switches.FlatView = true;
    preparation().Switches.FlatShowHeight = true;
    prepare(cell(2, 2));
    // Cell (2, 3) at 14 would make a slope in the normal view; here it causes neither a texture
    // nor a quad for hits.
    EXPECT_EQ(entry.TexMaterial, nullptr);
    EXPECT_FALSE(entry.CheckRealQuad);
    EXPECT_EQ(entry.ScreenRect, (TScreenRect{kSX - 22, kSY, kSX + 22, kSY + 44}));
    EXPECT_EQ(entry.DrawQuad, rectangle(kSX - 22, kSY, 44, 44));
    EXPECT_EQ(labels, std::vector<std::string>{"10"});

    preparation().Switches.FlatShowHeight = false;
    prepare(cell(2, 2));
    // Still the one label from the first preparation: with the switch off, no further text is
    // requested.
    EXPECT_EQ(labels.size(), 1u);
}

TEST_F(PreparationTest, PreparingAgainHoldsOneReferencePerMaterial) {
    receive(kTextured, 5, {{{3, 3}, 6}});
    prepare(cell(2, 2));
    ASSERT_NE(entry.TexMaterial, nullptr);
    TMaterial* art = entry.Material;
    // These plain pointers hold no reference of their own. They stay valid because the stub's
    // cache keeps one until the fixture is destroyed.
    TMaterial* texture = entry.TexMaterial;
    const TNormals* normals = entry.Normals.get();
    prepare(cell(2, 2));
    prepare(cell(2, 2));
    // Every preparation fetches the material again and get adds a reference each time, so three
    // rounds end at 2 only if the entry gives back its earlier ones.
    EXPECT_EQ(art->RefCount(), 2) << "the stub's and the entry's";
    EXPECT_EQ(texture->RefCount(), 2);
    EXPECT_EQ(entry.Normals.get(), normals) << "the normals are reused";

    // Levelled by the server: the texture is given back.
    cell(3, 3)->SetZ(5);
    prepare(cell(2, 2));
    EXPECT_EQ(entry.TexMaterial, nullptr);
    // Cell (3, 3) was the one corner that differed. With all four at 5 the entry lets go of the
    // texture and only the stub's reference is left.
    EXPECT_EQ(texture->RefCount(), 1);
}

TEST_F(PreparationTest, TheGridOfALevelCellMarksEdgesTowardsOtherAltitudes) {
    // (2, 1) is the cell above, (1, 2) the one to the left.
    receive(kUntextured, 5, {{{2, 1}, 9}});
    preparation().Switches.ShowGrid = true;
    prepare(cell(2, 2));
    EXPECT_FLOAT_EQ(entry.Grid().LineWidths[0], 0.9f);
    EXPECT_FLOAT_EQ(entry.Grid().LineWidths[1], 0.8f);
    EXPECT_FLOAT_EQ(entry.Grid().LineWidths[2], 0.0f);
    EXPECT_EQ(entry.Grid().Lines[0][0], QPoint(kSX, kSY - 20));
    EXPECT_EQ(entry.Grid().Lines[0][1], QPoint(kSX + 22, kSY + 2));
    EXPECT_EQ(entry.Grid().Lines[1][1], QPoint(kSX - 22, kSY + 2));
}

TEST_F(PreparationTest, CellsAtTheMapCornerCountTheMissingNeighboursAsLevel) {
    receive(kUntextured, 5);
    preparation().Switches.ShowGrid = true;
    preparation().Geometry = TMapViewGeometry{200, 200, 0, 0};
    prepare(cell(0, 0));
    EXPECT_FLOAT_EQ(entry.Grid().LineWidths[0], 0.8f);
    EXPECT_FLOAT_EQ(entry.Grid().LineWidths[1], 0.8f);
    // Block (1, 0) is not cached: the right neighbours are missing too.
    prepare(cell(7, 0));
    EXPECT_FALSE(entry.CheckRealQuad);
    EXPECT_EQ(entry.TexMaterial, nullptr);
}

TEST_F(PreparationTest, StretchedGridLinesFollowTheDrawnDiamond) {
    receive(kTextured, 5, {{{3, 2}, 9}});
    preparation().Switches.ShowGrid = true;
    prepare(cell(2, 2));
    const TScreenQuad quad = diamond(5, 9, 5, 5);
    // On a stretched cell both outer lines have 0.9, even the left one between two corners at 5,
    // and the diagonal from the right to the left corner gets 0.8.
    EXPECT_EQ(entry.Grid().LineWidths, (std::array<float, 3>{0.9f, 0.9f, 0.8f}));
    EXPECT_EQ(entry.Grid().Lines[0], (std::array<QPoint, 2>{quad[0], quad[1]}));
    EXPECT_EQ(entry.Grid().Lines[1], (std::array<QPoint, 2>{quad[0], quad[3]}));
    EXPECT_EQ(entry.Grid().Lines[2], (std::array<QPoint, 2>{quad[1], quad[3]}));
}

// A static and what is expected of it: rect is the area for hits and quad the area drawn. They are
// given separately because they round odd widths differently and part for markers.
struct StaticRow {
    const char* name;
    uint16_t tile;
    int8_t z;
    QSize size;
    bool markers;
    TScreenRect rect;
    TScreenQuad quad;
    bool translucent;
};

std::ostream& operator<<(std::ostream& AStream, const StaticRow& ARow) {
    return AStream << ARow.name;
}

class StaticTest : public PreparationTest, public ::testing::WithParamInterface<StaticRow> {};

TEST_P(StaticTest, AStaticStandsCentredOnTheCellsBottomCorner) {
    const StaticRow& row = GetParam();
    // Has to come before the static is first prepared: the stub caches one picture per tile, so a
    // later change of size has no effect.
    materials.staticSizes[row.tile] = row.size;
    receive(kUntextured, 0, {}, {BlockStatic{row.tile, 2, 2, row.z, 0}});
    preparation().Switches.ShowLightSource = row.markers;
    // Starts out true so that the check below shows an ordinary static clearing it, rather than
    // finding it false already.
    entry.HueOverride = true;
    prepare(firstStatic(2, 2));
    EXPECT_EQ(entry.ScreenRect, row.rect);
    EXPECT_EQ(entry.DrawQuad, row.quad);
    EXPECT_EQ(entry.Translucent, row.translucent);
    if (row.markers && row.tile == 9)
        EXPECT_EQ(entry.Material, marker);
    else
        EXPECT_FALSE(entry.HueOverride);
}

const StaticRow kStatics[] = {
    // trunc(100 - 2.5) = 97 for hits, 100 - 5 div 2 = 98 for drawing.
    {"FivePixelsWide", 5, 0, QSize(5, 20), false, {97, 124, 102, 144}, rectangle(98, 124, 5, 20), false},
    {"Raised", 5, 3, QSize(5, 20), false, {97, 112, 102, 132}, rectangle(98, 112, 5, 20), false},
    {"Translucent", 7, 0, QSize(10, 10), false, {95, 134, 105, 144}, rectangle(95, 134, 10, 10), true},
    // The hit rectangle is 24 x 24 at the top, the marker drawn 12 pixels lower.
    {"LightSourceMarker", 9, 2, QSize(30, 30), true, {88, 92, 112, 116}, rectangle(88, 104, 24, 24), false},
    {"LightSourceWithoutMarkers",
     9,
     2,
     QSize(30, 30),
     false,
     {85, 106, 115, 136},
     rectangle(85, 106, 30, 30),
     false},
};

INSTANTIATE_TEST_SUITE_P(Rows, StaticTest, ::testing::ValuesIn(kStatics),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(PreparationTest, AStaticLeftOfTheCentreTruncatesTowardZero) {
    // sx = -11: trunc(-13.5) = -13, while floor would give -14; the quad starts at -11 - 2 = -13.
    materials.staticSizes[5] = QSize(5, 20);
    receive(kUntextured, 0, {}, {BlockStatic{5, 1, 2, 0, 0}});
    // A width of 22 puts the centre cell at x = 11, and cell (1, 2) lies 22 pixels further left,
    // at -11.
    preparation().Geometry = TMapViewGeometry{22, 200, 2, 2};
    prepare(firstStatic(1, 2));
    EXPECT_EQ(entry.ScreenRect.Left, -13);
    EXPECT_EQ(entry.DrawQuad[0].x(), -11 - 2);
}

TEST_F(PreparationTest, AVirtualTileIsTheLayerPictureAtItsAltitude) {
    TVirtualTile tile;
    tile.SetX(2);
    tile.SetY(2);
    tile.SetZ(-3);
    prepare(&tile);
    EXPECT_EQ(entry.Material, layer);
    EXPECT_EQ(layer->RefCount(), 3) << "the stub's, the test's and the entry's";
    EXPECT_EQ(entry.ScreenRect, (TScreenRect{kSX - 22, kSY + 12, kSX + 22, kSY + 56}));
    EXPECT_EQ(entry.DrawQuad, rectangle(kSX - 22, kSY + 12, 44, 44));
    // The entry belongs to the fixture and outlives the local tile that its Item points to, so it
    // is reset while the tile still exists.
    entry.Reset();
}

// Without textures of any size, 44 becomes 64: the quad takes the texture's size, the rectangle
// the picture's.
class PowerOfTwoPreparationTest : public PreparationTest {
protected:
    PowerOfTwoPreparationTest() : PreparationTest(false) {}
};

TEST_F(PowerOfTwoPreparationTest, QuadsUseTheTextureSizeAndRectanglesThePictureSize) {
    receive(kUntextured, 0, {}, {BlockStatic{5, 2, 2, 0, 0}});
    materials.staticSizes[5] = QSize(5, 20);
    prepare(cell(2, 2));
    EXPECT_EQ(entry.ScreenRect, (TScreenRect{kSX - 22, kSY, kSX + 22, kSY + 44}));
    EXPECT_EQ(entry.DrawQuad, rectangle(kSX - 22, kSY, 64, 64));
    prepare(firstStatic(2, 2));
    EXPECT_EQ(entry.ScreenRect, (TScreenRect{97, 124, 102, 144}));
    // The 5 x 20 picture sits in an 8 x 32 texture, but the quad still starts where the picture
    // does: 100 - 5 div 2 = 98, where a width of 8 would give 96.
    EXPECT_EQ(entry.DrawQuad, rectangle(98, 124, 8, 32));
}

} // namespace
