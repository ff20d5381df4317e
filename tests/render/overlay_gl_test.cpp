// The font, the arrows and the light overlay drawn by GL: a glyph read back, the active arrow
// inverted, and the overlay of the framebuffer path against the one composed in main memory.
#include "gamedata/tiledata_flags.h"
#include "render/gl_font.h"
#include "render/gl_texture.h"
#include "render/gl_texture_factory.h"
#include "render/light_manager.h"
#include "render/map_gl_state.h"
#include "render/overlay_ui.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "world/static_item.h"

#include "support/gl_test_context.h"
#include "support/program_resource_writer.h"

#include <QOpenGLFramebufferObject>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 80;

class OverlayGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString missing = BindTestFramebuffer(Target, kWidth, kHeight);
        if (!missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        Factory.SetNonPowerOfTwo(ProbeNonPowerOfTwo(*GLContext().Context));
    }
    void TearDown() override {
        if (!Target)
            return;
        Factory.DeletePendingTextures();
        ReleaseTestFramebuffer(Target);
    }

    // The frame set-up of the map view over a background of one colour.
    void Begin(QRgb ABackground) {
        glClearColor(qRed(ABackground) / 255.0f, qGreen(ABackground) / 255.0f, qBlue(ABackground) / 255.0f,
                     1);
        glClear(GL_COLOR_BUFFER_BIT);
        SetupGLState();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        SetupViewport(kWidth, kHeight, 1.0);
        glDisable(GL_DEPTH_TEST);
    }
    QImage Read() {
        glFinish();
        return Target->toImage().convertToFormat(QImage::Format_RGB32);
    }

    const DriverAllocations Driver;
    TGLTextureFactory Factory;
    std::unique_ptr<QOpenGLFramebufferObject> Target;
};

bool near(QRgb AActual, QRgb AExpected, int ATolerance) {
    return std::abs(qRed(AActual) - qRed(AExpected)) <= ATolerance &&
           std::abs(qGreen(AActual) - qGreen(AExpected)) <= ATolerance &&
           std::abs(qBlue(AActual) - qBlue(AExpected)) <= ATolerance;
}

TEST_F(OverlayGLTest, AGlyphDrawsItsCoverageInTheCurrentColour) {
    // An 8 x 8 glyph picture, white, opaque in its left half only.
    QImage picture(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, qRgba(255, 255, 255, x < 4 ? 255 : 0));
    const QByteArray metrics = ProgramResources::FontMetrics(0, {{'#', 2, 8, 8, 8, 0, 0, 1, 1}});

    TGLFont font(Factory);
    font.LoadImage(picture);
    ASSERT_TRUE(font.LoadFontInfo(metrics));
    Begin(qRgb(0, 0, 0));
    glColor4f(1, 0, 0, 1);
    font.DrawText(10, 20, "#");
    const QImage frame = Read();
    ASSERT_NE(font.FontTexture, 0u);
    // The pen moves 2 first: the glyph covers x 12 to 19; its left half shows in red.
    const struct {
        int x, y;
        QRgb colour;
    } kPixels[] = {{13, 23, qRgb(255, 0, 0)}, {12, 20, qRgb(255, 0, 0)}, {14, 27, qRgb(255, 0, 0)},
                   {18, 23, qRgb(0, 0, 0)},   {11, 23, qRgb(0, 0, 0)},   {13, 29, qRgb(0, 0, 0)}};
    for (const auto& pixel : kPixels)
        EXPECT_TRUE(near(frame.pixel(pixel.x, pixel.y), pixel.colour, 8))
            << pixel.x << ", " << pixel.y << ": " << std::hex << frame.pixel(pixel.x, pixel.y);
}

TEST_F(OverlayGLTest, TheActiveArrowIsInvertedWithoutItsTransparentTexelsAndHitsFollowTheDraw) {
    // The corner picture white in its top half; the edge picture has no pixels (never drawn).
    QImage corner(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            corner.setPixel(x, y, y < 16 ? qRgba(255, 255, 255, 255) : qRgba(255, 255, 255, 0));
    TOverlayUI overlay(Factory, corner, QImage());
    const QRgb background = qRgb(40, 100, 160);

    Begin(background);
    overlay.Draw(kWidth, kHeight);
    const QImage hidden = Read();
    for (const QPoint at : {QPoint(12, 12), QPoint(60, 12)})
        EXPECT_TRUE(near(hidden.pixel(at), background, 1)) << "not visible";

    overlay.Visible = true;
    overlay.ActiveArrow = 0;
    Begin(background);
    overlay.Draw(kWidth, kHeight);
    const QImage frame = Read();
    // Arrow 0 at (10, 10), active: its white half inverted to black, its transparent half
    // untouched. Arrow 2 at (54, 10), turned: white in its right half; arrow 4 at (54, 38) in its
    // bottom half, arrow 6 at (10, 38) in its left half.
    const struct {
        int x, y;
        QRgb colour;
    } kPixels[] = {{12, 12, qRgb(0, 0, 0)},       {40, 24, qRgb(0, 0, 0)},       {12, 30, background},
                   {40, 40, background},          {80, 12, qRgb(255, 255, 255)}, {60, 12, background},
                   {80, 60, qRgb(255, 255, 255)}, {12, 60, qRgb(255, 255, 255)}, {36, 60, background}};
    for (const auto& pixel : kPixels)
        EXPECT_TRUE(near(frame.pixel(pixel.x, pixel.y), pixel.colour, 1))
            << pixel.x << ", " << pixel.y << ": " << std::hex << frame.pixel(pixel.x, pixel.y);
    EXPECT_EQ(overlay.HitTest(12, 12), 0);
    EXPECT_EQ(overlay.HitTest(12, 30), -1);
    EXPECT_EQ(overlay.HitTest(80, 12), 2);
    EXPECT_EQ(overlay.HitTest(60, 12), -1);
}

// Five lights of one shape in a row of cells, 20 pixels apart: two overlap, one reaches over the
// left edge and one over the bottom.
struct LitRow {
    std::vector<TStaticTiledata> Statics = std::vector<TStaticTiledata>(2);
    QImage Light{30, 20, QImage::Format_ARGB32};
    std::vector<std::unique_ptr<TStaticItem>> Items;
    TScreenBuffer Buffer;
    std::unique_ptr<TLightManager> Manager;

    explicit LitRow(TTextureFactory& AFactory) {
        Statics[1].Flags = TileDataFlagMask(TTileDataFlag::Lightsource);
        Statics[1].LightID = 4;
        // A round light of falling grey, 30 x 20, not centred in a power-of-two texture.
        for (int y = 0; y < Light.height(); ++y)
            for (int x = 0; x < Light.width(); ++x) {
                const int v = std::max(0, 31 - int(std::hypot(x - 15, y - 10) * 2.5));
                Light.setPixel(x, y, qRgba(v * 8 % 256, v * 8 % 256, v * 8 % 256, v > 0 ? 255 : 0));
            }
        TLightTileData tiles;
        tiles.StaticTiles = TStaticTileTable(Statics);
        tiles.LightShape = [this](int32_t) -> std::optional<QImage> { return Light; };
        static constexpr QPoint kCentres[] = {{3, 20}, {30, 30}, {40, 34}, {70, 75}, {90, 10}};
        Manager = std::make_unique<TLightManager>(
            [](uint16_t AX, uint16_t, int32_t& AScreenX, int32_t& AScreenY) {
                AScreenX = kCentres[AX].x();
                AScreenY = kCentres[AX].y() - 22;
            },
            AFactory, std::move(tiles));
        for (uint16_t x = 0; x < std::size(kCentres); ++x) {
            Items.push_back(std::make_unique<TStaticItem>());
            Items.back()->SetTileID(1);
            Items.back()->SetX(x);
            Buffer.Add(Items.back().get());
        }
        Manager->UpdateLightSources(0, 8, 0, 1, Buffer);
    }
    ~LitRow() {
        Manager.reset();
        Buffer.Clear();
    }
};

TEST_F(OverlayGLTest, TheFramebufferOverlayMatchesTheOneComposedInMemory) {
    LitRow row(Factory);
    TLightManager& manager = *row.Manager;
    manager.InitGL();
    if (!manager.UseFBO)
        GTEST_SKIP() << "no framebuffer objects";

    const TScreenRect rect{0, 0, kWidth, kHeight};
    const TLightFrameTarget target{Target->handle(), 1.0};
    for (const int level : {1, 13, 32}) {
        manager.SetLightLevel(uint8_t(level));
        const QImage reference = manager.ComposeOverlay(kWidth, kHeight);
        std::vector<QImage> frames;
        for (const bool useFBO : {true, false}) {
            manager.UseFBO = useFBO;
            manager.OverlayValid = false;
            Begin(qRgb(255, 255, 255));
            manager.Draw(rect, target);
            // The frame's framebuffer and viewport are back for what is drawn next.
            GLint bound = 0;
            glGetIntegerv(0x8CA6 /* GL_FRAMEBUFFER_BINDING */, &bound);
            EXPECT_EQ(GLuint(bound), Target->handle());
            GLint viewport[4] = {};
            glGetIntegerv(GL_VIEWPORT, viewport);
            EXPECT_EQ(viewport[2], kWidth);
            EXPECT_EQ(viewport[3], kHeight);
            frames.push_back(Read());
        }
        int worst = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (const QImage& frame : frames) {
                    const QRgb a = frame.pixel(x, y);
                    const QRgb b = reference.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
        EXPECT_LE(worst, 1) << "level " << level;
        // The lights show: between the overlapping pair the light adds up to white.
        EXPECT_EQ(qRed(frames[0].pixel(35, 32)), 255) << "level " << level;
    }
}

TEST_F(OverlayGLTest, ARebuildAfterTheViewChangedSizeDrawsTheOverlayAtTheNewSize) {
    LitRow row(Factory);
    TLightManager& manager = *row.Manager;
    manager.InitGL();
    manager.SetLightLevel(13);
    std::vector<bool> paths{false};
    if (manager.UseFBO)
        paths.push_back(true);
    for (const bool useFBO : paths) {
        manager.UseFBO = useFBO;
        // Grown and shrunk, with a second rebuild at one size that keeps what the first made.
        for (const QSize size :
             {QSize(kWidth, kHeight), QSize(kWidth, kHeight), QSize(50, 36), QSize(kWidth, kHeight)}) {
            QOpenGLFramebufferObject frame(size);
            frame.bind();
            glClearColor(1, 1, 1, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            SetupGLState();
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            SetupViewport(size.width(), size.height(), 1.0);
            manager.OverlayValid = false;
            manager.Draw({0, 0, size.width(), size.height()}, {frame.handle(), 1.0});
            glFinish();
            const QImage shown = frame.toImage().convertToFormat(QImage::Format_RGB32);
            const QImage reference = manager.ComposeOverlay(size.width(), size.height());
            int worst = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const QRgb a = shown.pixel(x, y);
                    const QRgb b = reference.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            EXPECT_LE(worst, 1) << (useFBO ? "framebuffer" : "memory") << " at " << size.width() << " x "
                                << size.height();
            if (!useFBO) {
                ASSERT_TRUE(manager.Overlay);
                EXPECT_EQ(manager.Overlay->size(), size);
            }
        }
    }
    Target->bind();
}

} // namespace
