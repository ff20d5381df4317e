/*
 * Renders small scenes through RenderMap into a 128 x 128 offscreen framebuffer and checks the
 * pixels read back together with the counters the pass returns. The fixture holds the materials,
 * the world items and the draw list. A test fills the list through the Add helpers and calls
 * Frame, which sets up GL, runs the pass and stores the picture; At then samples that picture, so
 * it must come after Frame and sees the latest frame. The two plain tests at the end do without
 * the fixture: one checks the bounds computed for an entry, the other the order of the overlay and
 * arrow callbacks.
 */
#include "render/map_gl_state.h"
#include "render/map_render_pass.h"
#include "render/map_view_geometry.h"

#include "render/cpu_quad_hit_tester.h"
#include "render/gl_texture.h"
#include "render/gl_texture_factory.h"
#include "render/screen_buffer.h"
#include "render/simple_material.h"
#include "world/map_cell.h"
#include "world/normals.h"
#include "world/static_item.h"
#include "world/virtual_tile.h"

#include "support/gl_test_context.h"

#include <GL/glu.h>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Side of the square view in pixels, shared by framebuffer, projection and readback. The sample
// points and the culling rows below are written for 128 and must change with it.
constexpr int kView = 128;

// Channels are ints rather than bytes, so differences can go negative and sums can pass 255
// without wrapping.
struct Rgb {
    int R, G, B;
};

// Lets a failed check show the colour it met; being in the namespace of Rgb, it is found by
// argument-dependent lookup.
std::ostream& operator<<(std::ostream& AStream, const Rgb& AColour) {
    return AStream << "(" << AColour.R << ", " << AColour.G << ", " << AColour.B << ")";
}

// Compares channel by channel, with the tolerance included. Half of 255 is 127.5, so 127 and 128
// must both pass where 128 is expected.
bool Near(const Rgb& AActual, const Rgb& AExpected, int ATolerance = 2) {
    return std::abs(AActual.R - AExpected.R) <= ATolerance &&
           std::abs(AActual.G - AExpected.G) <= ATolerance && std::abs(AActual.B - AExpected.B) <= ATolerance;
}

QImage Filled(int AWidth, int AHeight, QRgb AColour) {
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(AColour);
    return image;
}

// A material that counts how often it is asked for its texture.
class CountingMaterial final : public TSimpleMaterial {
public:
    using TSimpleMaterial::TSimpleMaterial;
    // Counts before handing on to the base class, so a request is counted whether or not the
    // texture exists already.
    GLuint GetTexture() override {
        ++Asked;
        return TSimpleMaterial::GetTexture();
    }
    int Asked = 0;
};

// A draw list with items it owns, drawn into a 128 x 128 framebuffer with the frame's GL set-up.
class MapRenderPassTest : public ::testing::Test {
protected:
    // GTEST_SKIP returns from the function it stands in; placed in SetUp it also keeps the test
    // body from running when no framebuffer can be had.
    void SetUp() override {
        const QString missing = BindTestFramebuffer(Target, kView, kView);
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        // Comes before the first material is made, because the 44 x 44 pictures are not a power of
        // two in size and the factory must know what the context supports.
        Factory.SetNonPowerOfTwo(ProbeNonPowerOfTwo(*GLContext().Context));
        White = MakeMaterial(Filled(44, 44, qRgba(255, 255, 255, 255)));
        Red = MakeMaterial(Filled(44, 44, qRgba(255, 0, 0, 255)));
    }
    // The order matters: the draw list goes before the items it points to, then the fixture's
    // material references are given up, and the pending textures are deleted last, while the GL
    // context can still be used.
    void TearDown() override {
        Buffer.reset();
        Items.clear();
        for (TMaterial* material : Held)
            material->DelRef();
        Held.clear();
        // TearDown also runs after a skip in SetUp; without a framebuffer there is no GL work to
        // undo.
        if (!Target)
            return;
        Factory.DeletePendingTextures();
        ReleaseTestFramebuffer(Target);
    }

    // The creating reference stays in Held and is given back in TearDown, so callers must not
    // release the returned pointer. An entry that uses the material takes a reference of its own.
    TSimpleMaterial* MakeMaterial(const QImage& APicture) {
        auto* material = new TSimpleMaterial(Factory, APicture);
        Held.push_back(material);
        return material;
    }
    // Same ownership as MakeMaterial, but returns the counting type so that a test can read Asked.
    CountingMaterial* MakeCounting(const QImage& APicture) {
        auto* material = new CountingMaterial(Factory, APicture);
        Held.push_back(material);
        return material;
    }

    // The raw pointer is taken before the move empties AItem. It stays valid while Items grows,
    // since the vector relocates the owning pointers and not the objects.
    template <class T> T* Own(std::unique_ptr<T> AItem) {
        T* item = AItem.get();
        Items.push_back(std::move(AItem));
        return item;
    }
    // With SelectTool off, an item that cannot be edited is drawn at half brightness, so the
    // default of false gives a dimmed entry unless the test sets SelectTool.
    TStaticItem* Static(bool ACanBeEdited = false) {
        auto* item = Own(std::make_unique<TStaticItem>());
        item->CanBeEdited = ACanBeEdited;
        return item;
    }
    TMapCell* Cell(bool ACanBeEdited = false) {
        auto* item = Own(std::make_unique<TMapCell>());
        item->CanBeEdited = ACanBeEdited;
        return item;
    }
    // Leaves CanBeEdited alone: the VirtualTileFull row expects full brightness even with
    // SelectTool off.
    TVirtualTile* Virtual() { return Own(std::make_unique<TVirtualTile>()); }

    // An art entry drawn at (AX, AY) at the material's texture size.
    PScreenEntry AddArt(TWorldItem* AItem, TMaterial* AMaterial, int AX, int AY) {
        PScreenEntry entry = Buffer->Add(AItem);
        const int w = AMaterial->TextureWidth();
        const int h = AMaterial->TextureHeight();
        entry->DrawQuad = {QPoint(AX, AY), QPoint(AX + w, AY), QPoint(AX + w, AY + h), QPoint(AX, AY + h)};
        entry->ScreenRect = {AX, AY, AX + w, AY + h};
        // The entry's own reference, separate from the one TearDown gives back for Held.
        AMaterial->AddRef();
        entry->Material = AMaterial;
        return entry;
    }

    // A stretched terrain diamond centred on (ACX, ACY) with half-diagonal AR and all normals
    // facing the viewer.
    PScreenEntry AddTerrain(TMapCell* ACell, TMaterial* ATexture, int ACX, int ACY, int AR = 24) {
        PScreenEntry entry = Buffer->Add(ACell);
        // Corners run top, right, bottom, left, the same order as the normals. Centre (62, 62)
        // with AR 24 gives (62, 38), (86, 62), (62, 86), (38, 62).
        entry->DrawQuad = {QPoint(ACX, ACY - AR), QPoint(ACX + AR, ACY), QPoint(ACX, ACY + AR),
                           QPoint(ACX - AR, ACY)};
        entry->ScreenRect = {ACX - AR, ACY - AR, ACX + AR, ACY + AR};
        entry->Normals = std::make_unique<TNormals>();
        for (TNormal& normal : entry->Normals->Corners)
            normal = {0, 0, 1};
        // A null texture is allowed and leaves the entry without a picture, which the grid test
        // uses to see the lines alone.
        if (ATexture) {
            ATexture->AddRef();
            entry->TexMaterial = ATexture;
        }
        return entry;
    }

    // Many overlapping entries of two pictures, in and out of view, in every state.
    void FillScene(TMaterial* AFirst, TMaterial* ASecond) {
        // Fixed arithmetic instead of random numbers keeps the scene the same on each run. Both
        // coordinates lie between -110 and 229, so entries fall inside, across and outside the 128
        // pixel view: i = 3 lands at (1, 49), i = 9 at (223, 27).
        for (int i = 0; i < 240; ++i) {
            const int x = (i * 37) % 340 - 110;
            const int y = (i * 53) % 340 - 110;
            // The picture changes after every three entries, so neighbours often share a texture
            // and there are repeated binds to skip.
            TMaterial* material = (i / 3) % 2 ? AFirst : ASecond;
            PScreenEntry entry = nullptr;
            if (i % 4 == 0) {
                entry = AddTerrain(Cell(i % 3 == 0), material, x, y);
                entry->MakeGrid().Lines = {{{QPoint(x - 24, y), QPoint(x, y - 24)},
                                            {QPoint(x, y - 24), QPoint(x + 24, y)},
                                            {QPoint(x - 24, y), QPoint(x + 24, y)}}};
                // Here i is a multiple of 4, so the first width alternates: 1.5 at i = 8, 0.5 at i
                // = 4. The third line gets a width only when i is also a multiple of 3, such as
                // 12; elsewhere 0 leaves it out.
                entry->MakeGrid().LineWidths = {i % 8 ? 0.5f : 1.5f, 1, i % 3 ? 0 : 1.0f};
            } else {
                entry = AddArt(Static(i % 5 == 0), material, x, y);
            }
            // Multiples of 7 carry a walk mark, odd ones 2 and even ones 1: i = 7 gives 2, i = 14
            // gives 1.
            entry->WalkRestriction = i % 7 == 0 ? 1 + i % 2 : 0;
            entry->Translucent = i % 6 == 0;
            entry->Highlighted = i % 11 == 0;
            // State 1 is filtered out and 2 is a preview. The test for 13 comes first, so i = 0
            // and i = 221, which divide by both numbers, get 1; 19 of the 240 entries end up
            // filtered out.
            entry->State = i % 13 == 0 ? 1 : (i % 17 == 0 ? 2 : 0);
        }
    }

    // The frame around the pass: clear, the GL state and projection of the map view.
    TMapRenderStats Frame(TMapRenderInput AInput, float ABackR = 0, float ABackG = 0, float ABackB = 1) {
        // AInput is a copy, so filling in the buffer and view size below leaves the caller's input
        // free to be changed and used for another frame.
        glClearColor(ABackR, ABackG, ABackB, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        SetupGLState();
        // Modulation multiplies the texture by the current or lit colour; the dimming, tints and
        // terrain light expected of a white picture depend on it.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        SetupViewport(kView, kView, 1.0);
        // Without a depth test later entries paint over earlier ones, so the order of the draw
        // list decides what is seen.
        glDisable(GL_DEPTH_TEST);
        AInput.ScreenBuffer = Buffer.get();
        AInput.ViewWidth = kView;
        AInput.ViewHeight = kView;
        const TMapRenderStats stats = RenderMap(AInput);
        glFinish();
        Pixels = Read();
        return stats;
    }

    // glReadPixels delivers the bottom row first, while QImage starts at the top. Mirroring makes
    // At use the view's coordinates, with y growing downwards. Four bytes per pixel keep the rows
    // free of padding.
    QImage Read() const {
        QImage image(kView, kView, QImage::Format_RGBA8888);
        glReadPixels(0, 0, kView, kView, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        return image.mirrored();
    }

    // RGB only: the logic op inverts alpha as well.
    Rgb At(int AX, int AY) const {
        const QRgb pixel = Pixels.pixel(AX, AY);
        return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
    }
    // Sets alpha to 255 throughout so that whole pictures can be compared by colour. The first
    // setPixel detaches the copy, so the source image stays as it was.
    static QImage WithoutAlpha(const QImage& AImage) {
        QImage copy = AImage.convertToFormat(QImage::Format_RGBA8888);
        for (int y = 0; y < copy.height(); ++y)
            for (int x = 0; x < copy.width(); ++x)
                copy.setPixel(x, y, copy.pixel(x, y) | 0xFF000000u);
        return copy;
    }

    // As the first member it is constructed before all the others and destroyed after them, so its
    // lifetime spans the GL work of SetUp and TearDown.
    const DriverAllocations Driver;
    std::unique_ptr<QOpenGLFramebufferObject> Target;
    TGLTextureFactory Factory;
    // One reference for each material made by the helpers, given back in TearDown.
    std::vector<TMaterial*> Held;
    std::vector<std::unique_ptr<TWorldItem>> Items;
    // After the items, so that it lets them go before they are destroyed.
    std::unique_ptr<TScreenBuffer> Buffer =
        std::make_unique<TScreenBuffer>(std::make_unique<TCpuQuadHitTester>());
    // Borrowed from Held and null until SetUp has made them, so they are not to be used after a
    // skip.
    TSimpleMaterial* White = nullptr;
    TSimpleMaterial* Red = nullptr;
    // Picture of the latest Frame, top row first. A test that needs an earlier one must keep a
    // copy.
    QImage Pixels;
};

// Chooses the item class and whether the entry is built by AddArt or AddTerrain. Virtual tiles are
// a kind of their own because they are not dimmed as statics are.
enum class Kind { Static, Virtual, Terrain };

// One combination of tool, item and entry state. WalkRestriction 1 tints green and 2 red; State 0
// is shown, 1 filtered out, 2 a preview.
struct PixelRow {
    const char* Name;
    bool SelectTool;
    bool CanBeEdited;
    Kind ItemKind;
    bool Highlighted;
    bool Translucent;
    int32_t WalkRestriction;
    int32_t State;
    // Colour at the centre of the entry. Translucent white over blue gives 0.8 x 255 = 204 in red
    // and green, while blue stays 0.8 x 255 + 0.2 x 255 = 255. A green mark (128, 255, 128) at
    // half brightness becomes (64, 128, 64).
    Rgb Expected;
};

// Over a blue background; a white 44 x 44 picture. Lit terrain with its normals towards the viewer:
// 0.2 x (light ambient + model ambient) + 0.8 x cos(normal, light), 0.2 x (2 + 1) + 0.8 / 3 = 0.867
// at full brightness, 0.2 x (0.5 + 0.25) + 0.8 / 3 = 0.417 darkened.
const PixelRow kPixelRows[] = {
    {"SelectToolFull", true, false, Kind::Static, false, false, 0, 0, {255, 255, 255}},
    {"OtherToolNotEditableHalf", false, false, Kind::Static, false, false, 0, 0, {128, 128, 128}},
    {"OtherToolEditableFull", false, true, Kind::Static, false, false, 0, 0, {255, 255, 255}},
    {"VirtualTileFull", false, false, Kind::Virtual, false, false, 0, 0, {255, 255, 255}},
    {"HighlightedEditableInverted", false, true, Kind::Static, true, false, 0, 0, {0, 0, 0}},
    {"HighlightedEditableTranslucentInverted", true, true, Kind::Static, true, true, 0, 0, {0, 0, 0}},
    {"HighlightedNotEditableNormal", true, false, Kind::Static, true, false, 0, 0, {255, 255, 255}},
    {"HighlightedNotEditableOtherToolHalf", false, false, Kind::Static, true, false, 0, 0, {128, 128, 128}},
    {"TranslucentAlpha08", true, false, Kind::Static, false, true, 0, 0, {204, 204, 255}},
    {"WalkableGreen", true, false, Kind::Static, false, false, 1, 0, {128, 255, 128}},
    {"BlockedRed", true, false, Kind::Static, false, false, 2, 0, {255, 128, 128}},
    {"WalkableHalf", false, false, Kind::Static, false, false, 1, 0, {64, 128, 64}},
    {"FilteredOutAbsent", true, false, Kind::Static, false, false, 0, 1, {0, 0, 255}},
    {"PreviewDrawn", true, false, Kind::Static, false, false, 0, 2, {255, 255, 255}},
    {"TerrainLitFull", true, false, Kind::Terrain, false, false, 0, 0, {221, 221, 221}},
    {"TerrainLitDarkened", false, false, Kind::Terrain, false, false, 0, 0, {106, 106, 106}},
    {"TerrainWalkMarkUnlitTinted", true, false, Kind::Terrain, false, false, 2, 0, {255, 128, 128}},
    {"TerrainInvertedUnlit", false, true, Kind::Terrain, true, false, 0, 0, {0, 0, 0}},
    {"TerrainFilteredOutAbsent", true, false, Kind::Terrain, false, false, 0, 1, {0, 0, 255}},
};

// GoogleTest picks this up when it prints a parameter; otherwise it would show the struct as raw
// bytes.
void PrintTo(const PixelRow& ARow, std::ostream* AStream) {
    *AStream << ARow.Name;
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class MapRenderPixelTest : public MapRenderPassTest, public ::testing::WithParamInterface<PixelRow> {};

TEST_P(MapRenderPixelTest, DrawsTheEntryInTheColourOfItsState) {
    const PixelRow& row = GetParam();
    PScreenEntry entry = nullptr;
    switch (row.ItemKind) {
    case Kind::Static:
        entry = AddArt(Static(row.CanBeEdited), White, 40, 40);
        break;
    case Kind::Virtual:
        entry = AddArt(Virtual(), White, 40, 40);
        break;
    case Kind::Terrain:
        entry = AddTerrain(Cell(row.CanBeEdited), White, 62, 62);
        break;
    }
    entry->Highlighted = row.Highlighted;
    entry->Translucent = row.Translucent;
    entry->WalkRestriction = row.WalkRestriction;
    entry->State = row.State;

    TMapRenderInput input;
    input.SelectTool = row.SelectTool;
    Frame(input);

    // The art spans 40 to 84 and the terrain is centred on 62, so one sample point serves all
    // kinds.
    const Rgb centre = At(62, 62);
    EXPECT_TRUE(Near(centre, row.Expected)) << centre << " expected " << row.Expected;
    // Lies outside both shapes and must keep the clear colour whatever state the entry has.
    EXPECT_TRUE(Near(At(5, 5), {0, 0, 255}));
    // The pass leaves the frame's state as it found it.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    // A logic op left on after a highlighted entry would invert whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_COLOR_LOGIC_OP));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(States, MapRenderPixelTest, ::testing::ValuesIn(kPixelRows),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(MapRenderPassTest, StretchedTerrainLaysTheTextureCornersOnTheDiamond) {
    // Picture corners: red top-left, green top-right, blue bottom-left, white bottom-right.
    QImage quarters(2, 2, QImage::Format_ARGB32);
    quarters.setPixel(0, 0, qRgba(255, 0, 0, 255));
    quarters.setPixel(1, 0, qRgba(0, 255, 0, 255));
    quarters.setPixel(0, 1, qRgba(0, 0, 255, 255));
    quarters.setPixel(1, 1, qRgba(255, 255, 255, 255));
    PScreenEntry entry = AddTerrain(Cell(), MakeMaterial(quarters), 64, 64, 40);
    entry->WalkRestriction = 0;
    TMapRenderInput input;
    // The cell cannot be edited, so without this the diamond would be darkened and miss the
    // brightness thresholds below.
    input.SelectTool = true;
    Frame(input, 0, 0, 0);

    // (0, 0) at the top, (0, 1) at the left, (1, 1) at the bottom, (1, 0) at the right.
    const Rgb top = At(64, 30), left = At(30, 64), bottom = At(64, 98), right = At(98, 64);
    // Full red is about 221 after the terrain light of 0.867, well over 150. Each sample lies 6
    // pixels inside a corner of a diamond with half-diagonal 40, which is 6 / 80 = 0.075 along
    // both texture axes and thus within that corner's texel.
    EXPECT_GT(top.R, 150);
    EXPECT_LT(top.G + top.B, 20) << top;
    EXPECT_GT(left.B, 150);
    EXPECT_LT(left.R + left.G, 20) << left;
    EXPECT_GT(bottom.R, 150);
    EXPECT_GT(bottom.G, 150);
    EXPECT_GT(bottom.B, 150);
    EXPECT_GT(right.G, 150);
    EXPECT_LT(right.R + right.B, 20) << right;
}

TEST_F(MapRenderPassTest, EachNormalLightsItsOwnCorner) {
    // Corner order of the normals: top, right, bottom, left of the diamond.
    const QPoint nearCorner[4] = {QPoint(64, 32), QPoint(96, 64), QPoint(64, 96), QPoint(32, 64)};
    for (size_t lit = 0; lit < 4; ++lit) {
        SCOPED_TRACE(lit);
        // Removes the diamond of the previous round, which would otherwise stay in the list
        // beneath the new one.
        Buffer->Clear();
        PScreenEntry entry = AddTerrain(Cell(), White, 64, 64, 40);
        // The two normals are exact opposites, so at most one of them can face the light and the
        // other gets no diffuse part. A mix-up in the corner order would make the wrong sample the
        // bright one.
        for (size_t corner = 0; corner < 4; ++corner)
            (*entry->Normals)[corner] = corner == lit ? TNormal{-1, -1, 0.5f} : TNormal{1, 1, -0.5f};
        TMapRenderInput input;
        input.SelectTool = true;
        Frame(input, 0, 0, 0);
        const int litValue = At(nearCorner[lit].x(), nearCorner[lit].y()).R;
        for (size_t other = 0; other < 4; ++other) {
            if (other == lit)
                continue;
            // The samples sit 8 pixels inside the corners, where the light of the neighbours is
            // already blended in; a gap of more than 40 levels still tells the lit corner apart.
            EXPECT_GT(litValue, At(nearCorner[other].x(), nearCorner[other].y()).R + 40) << other;
        }
    }
}

TEST_F(MapRenderPassTest, GridColoursFollowTheLineWidthsAndTheFlatView) {
    // A terrain cell with no picture, so that only its three horizontal grid lines are drawn.
    PScreenEntry entry = AddTerrain(Cell(), nullptr, 64, 64);
    entry->MakeGrid().Lines = {{{QPoint(10, 20), QPoint(110, 20)},
                                {QPoint(10, 60), QPoint(110, 60)},
                                {QPoint(10, 100), QPoint(110, 100)}}};
    // The first width tests a line thinner than a pixel; 4 makes the others solid enough to reach
    // their full colour. For the third, 0.8 x 255 = 204 in red and blue, and 0.251 x 0.8 x 255 =
    // 51 in green.
    entry->MakeGrid().LineWidths = {0.5f, 4, 4};
    // The brightest pixel across a line at x = 60.
    const auto across = [this](int AY) {
        Rgb best{0, 0, 0};
        for (int y = AY - 3; y <= AY + 3; ++y) {
            const Rgb pixel = At(60, y);
            if (pixel.R + pixel.G + pixel.B > best.R + best.G + best.B)
                best = pixel;
        }
        return best;
    };

    TMapRenderInput input;
    input.SelectTool = true;
    input.ShowGrid = true;
    Frame(input, 0, 0, 0);
    const Rgb narrow = across(20), wide = across(60), third = across(100);
    // Yellow at alpha 0.5 over a line narrower than a pixel.
    EXPECT_TRUE(narrow.R > 20 && std::abs(narrow.R - narrow.G) <= 2 && narrow.B <= 2) << narrow;
    EXPECT_TRUE(Near(wide, {255, 255, 255})) << wide;
    // (1.3281, 0.251, 1) at alpha 0.8: red clamped to 1.
    EXPECT_TRUE(Near(third, {204, 51, 204}, 4)) << third;

    // All three widths are now positive, so a missing third line is due to FlatGrid and not to a
    // width of 0.
    entry->MakeGrid().LineWidths = {4, 4, 4};
    input.FlatGrid = true;
    Frame(input, 0, 0, 0);
    // Two thin grey lines whatever the widths; no third line.
    for (const int line : {20, 60}) {
        const Rgb grey = across(line);
        EXPECT_TRUE(grey.R > 20 && grey.R < 220 && grey.R == grey.G && grey.G == grey.B)
            << line << ": " << grey;
    }
    EXPECT_TRUE(Near(across(100), {0, 0, 0})) << across(100);

    // FlatGrid stays on, which shows that it draws no lines without ShowGrid.
    input.ShowGrid = false;
    Frame(input, 0, 0, 0);
    EXPECT_TRUE(Near(across(60), {0, 0, 0}));
}

// The art lies outside the 128 pixel view, so a grid line is the one thing of this entry that
// could colour the sampled point.
TEST_F(MapRenderPassTest, StaticsHaveNoGrid) {
    PScreenEntry entry = AddArt(Static(), White, 200, 200);
    entry->MakeGrid().Lines = {{{QPoint(10, 60), QPoint(110, 60)},
                                {QPoint(10, 60), QPoint(110, 60)},
                                {QPoint(10, 60), QPoint(110, 60)}}};
    entry->MakeGrid().LineWidths = {4, 4, 4};
    TMapRenderInput input;
    input.ShowGrid = true;
    // Culling is off so that the entry is not dropped for its position, which would leave the
    // picture black for the wrong reason.
    input.CullOutsideView = false;
    Frame(input, 0, 0, 0);
    EXPECT_TRUE(Near(At(60, 60), {0, 0, 0}));
}

// Draws the same scene plainly and then with both shortcuts on. The pictures must match exactly,
// without tolerance, while the counters prove that the shortcuts did take effect.
TEST_F(MapRenderPassTest, CullingAndStateSkippingLeaveThePictureUnchanged) {
    QImage pattern(44, 44, QImage::Format_ARGB32);
    // Pixels where x + y is a multiple of 9 are transparent. Through these stripes the entries
    // beneath show, so a wrongly culled or wrongly textured entry is not simply covered up.
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            pattern.setPixel(x, y, qRgba(x * 5, y * 5, 128, (x + y) % 9 ? 255 : 0));
    TMaterial* second = MakeMaterial(pattern);
    FillScene(White, second);
    // Culling may skip an entry for a frame but must not take it out of the list; the count is
    // compared again after each pair of frames.
    const uint32_t count = Buffer->Count();

    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat);
        TMapRenderInput plain;
        plain.ShowGrid = true;
        plain.FlatGrid = flat;
        plain.CullOutsideView = false;
        plain.SkipRepeatedState = false;
        const TMapRenderStats plainStats = Frame(plain);
        // Kept as a separate image, since the next Frame replaces Pixels.
        const QImage expected = WithoutAlpha(Pixels);

        TMapRenderInput skipping = plain;
        skipping.CullOutsideView = true;
        skipping.SkipRepeatedState = true;
        const TMapRenderStats stats = Frame(skipping);
        EXPECT_TRUE(WithoutAlpha(Pixels) == expected);

        EXPECT_EQ(plainStats.Culled, 0u);
        EXPECT_GT(stats.Culled, 0u);
        // Culled entries are taken from those the plain frame drew, so the two counts add up to
        // its total and Hidden stays the same.
        EXPECT_EQ(stats.Drawn + stats.Culled, plainStats.Drawn);
        EXPECT_EQ(stats.Hidden, plainStats.Hidden);
        EXPECT_LT(stats.TextureBinds, plainStats.TextureBinds);
        EXPECT_LT(stats.AmbientChanges, plainStats.AmbientChanges);
        EXPECT_EQ(Buffer->Count(), count);
    }
}

TEST_F(MapRenderPassTest, CulledEntryStillAsksItsMaterialAndStaysListed) {
    CountingMaterial* art = MakeCounting(Filled(44, 44, qRgba(255, 255, 255, 255)));
    CountingMaterial* texture = MakeCounting(Filled(44, 44, qRgba(255, 255, 255, 255)));
    AddArt(Static(), art, -500, 40);
    PScreenEntry terrain = AddTerrain(Cell(), texture, 64, 900);
    // The terrain gets art as well as a texture, so the counters can tell which it asks:
    // art->Asked would reach 2 if it asked both. The reference is taken by hand because Material
    // is set without AddArt.
    art->AddRef();
    terrain->Material = art;

    TMapRenderInput input;
    const TMapRenderStats stats = Frame(input);
    EXPECT_EQ(stats.Culled, 2u);
    EXPECT_EQ(stats.Drawn, 0u);
    EXPECT_EQ(stats.TextureBinds, 0u);
    // Stretched terrain asks the texture it would bind, not its art.
    EXPECT_EQ(art->Asked, 1);
    EXPECT_EQ(texture->Asked, 1);
    EXPECT_EQ(Buffer->Count(), 2u);
}

TEST_F(MapRenderPassTest, UploadOfACulledEntryDoesNotFoolTheBindSkip) {
    // The red picture is made at its first use, by the culled entry, and is then bound in GL.
    AddArt(Static(), White, 0, 0);
    // Ends at x = -256 and is culled, between two uses of the white picture. If the pass still
    // took white for the bound texture after this upload, it would skip the bind and draw the
    // third entry in red.
    AddArt(Static(), Red, -300, 0);
    AddArt(Static(), White, 60, 60);
    TMapRenderInput input;
    input.SelectTool = true;
    Frame(input);
    EXPECT_TRUE(Near(At(80, 80), {255, 255, 255})) << At(80, 80);
}

TEST_F(MapRenderPassTest, RepeatedStateIsSentOnce) {
    for (int i = 0; i < 4; ++i)
        AddArt(Static(), White, i * 10, 0);
    AddArt(Static(), Red, 50, 0);
    // The first five entries cannot be edited and this one can, so the brightness is set once at
    // the start and changes once here. The textures likewise change once, from white to red.
    AddArt(Static(true), Red, 60, 0);
    TMapRenderInput input;
    const TMapRenderStats first = Frame(input);
    EXPECT_EQ(first.TextureBinds, 2u);
    EXPECT_EQ(first.AmbientChanges, 2u);
    // The next frame starts afresh.
    const TMapRenderStats second = Frame(input);
    EXPECT_EQ(second.TextureBinds, 2u);
    EXPECT_EQ(second.AmbientChanges, 2u);
}

TEST_F(MapRenderPassTest, CullingKeepsEntriesWithinTheMargin) {
    // The limits fit the bounds expected in the next test, 2 less at left and top and 3 more at
    // right and bottom. At x = -46 the right bound is -46 + 44 + 3 = 1, still in view; at -47 it
    // is 0 and the entry is culled. On the other side 129 gives a left bound of 127, in view, and
    // 130 gives 128, outside.
    struct Row {
        int X, Y;
        bool Culled;
    };
    // A 44 x 44 picture; the view is 128 x 128; 2 pixels of margin.
    const Row rows[] = {{-44, 0, false}, {-46, 0, false}, {-47, 0, true}, {129, 0, false},   {130, 0, true},
                        {0, 129, false}, {0, 130, true},  {0, -47, true}, {-100, -100, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.X << ", " << row.Y);
        Buffer->Clear();
        AddArt(Static(), White, row.X, row.Y);
        const TMapRenderStats stats = Frame(TMapRenderInput{});
        EXPECT_EQ(stats.Culled, row.Culled ? 1u : 0u);
    }
}

TEST(MapRenderBounds, CoversQuadLabelAndDrawnGridLines) {
    // Expected is the union of the parts drawn, grown by a margin, with one more pixel at right
    // and bottom. The margin is 2, and with a grid also half the widest line, rounded up. For the
    // row with width 6 it is 2 + 3 = 5: left 0 - 5 = -5, top 10 - 5 = 5, right 200 + 5 + 1 = 206,
    // bottom 100 + 5 + 1 = 106.
    struct Row {
        const char* Name;
        // Becomes the entry's ScreenRect, which may reach beyond DrawQuad; the second row goes out
        // to -20 and 80 and the bounds must follow.
        TScreenRect Rect;
        // A third width of 0 means that line is not drawn, so its end at (-50, -50) must not widen
        // the bounds.
        std::array<float, 3> Widths;
        bool WithGrid;
        TScreenRect Expected;
    };
    // Quad (10, 10)-(54, 54); lines reach (0, 100), (200, 30) and, as third line, (-50, -50).
    const Row rows[] = {
        {"QuadOnly", {10, 10, 54, 54}, {1, 1, 0}, false, {8, 8, 57, 57}},
        {"LabelBeyondQuad", {-20, 10, 54, 80}, {1, 1, 0}, false, {-22, 8, 57, 83}},
        {"GridWithoutThirdLine", {10, 10, 54, 54}, {1, 1, 0}, true, {-3, 7, 204, 104}},
        {"GridWithThirdLine", {10, 10, 54, 54}, {1, 1, 1}, true, {-53, -53, 204, 104}},
        {"WideLineGrowsTheMargin", {10, 10, 54, 54}, {6, 1, 0}, true, {-5, 5, 206, 106}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        // A bare entry outside any draw list is enough, since the bounds follow from its own
        // fields.
        TScreenEntry entry;
        entry.DrawQuad = {QPoint(10, 10), QPoint(54, 10), QPoint(54, 54), QPoint(10, 54)};
        entry.ScreenRect = row.Rect;
        entry.MakeGrid().Lines = {{{QPoint(0, 40), QPoint(20, 100)},
                                   {QPoint(30, 30), QPoint(200, 30)},
                                   {QPoint(-50, -50), QPoint(20, 20)}}};
        entry.MakeGrid().LineWidths = row.Widths;
        EXPECT_EQ(EntryDrawBounds(entry, row.WithGrid), row.Expected);
    }
}

// Without entries the pass sends nothing to GL, so this runs without a context.
TEST(MapRenderPipeline, OverlayOnlyWithLightAndNotFlatThenArrows) {
    struct Row {
        uint8_t LightLevel;
        bool FlatView;
        // Expected callbacks in order, L for the light overlay and A for the arrows. Comparing the
        // whole string checks the sequence as well as which of them ran.
        const char* Calls;
    };
    // Level 1 is the lowest that brings in the overlay. Level 32 appears with and without the flat
    // view, so that the view alone makes the difference; the arrows come in all four cases.
    const Row rows[] = {{0, false, "A"}, {1, false, "LA"}, {32, true, "A"}, {32, false, "LA"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << int(row.LightLevel) << row.FlatView);
        TScreenBuffer buffer(std::make_unique<TCpuQuadHitTester>());
        std::string calls;
        TMapRenderInput input;
        input.ScreenBuffer = &buffer;
        input.LightLevel = row.LightLevel;
        input.FlatView = row.FlatView;
        input.DrawLightOverlay = [&] { calls += 'L'; };
        input.DrawArrows = [&] { calls += 'A'; };
        RenderMap(input);
        EXPECT_EQ(calls, row.Calls);
    }
}

} // namespace
