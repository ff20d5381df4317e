/*
 * Exercises materials, which pair a picture with a texture obtained from a factory, and the canvas
 * that adds light onto a picture. The fake factory records the pictures it was given and the
 * textures handed back, which lets the tests follow a texture's lifetime. A material starts with
 * one reference and gives up its texture with the last, so the tests create it with new and end by
 * dropping references instead of using delete. The canvas tests compare pixels after clipping and
 * saturation, first on tiny pictures and then on long rows.
 */
#include "render/light_material.h"
#include "render/simple_material.h"
#include "render_fakes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// ARGB32 stores colour and alpha independently, so a translucent colour reads back exactly as it
// was filled in.
QImage Picture(int AWidth, int AHeight, QRgb AColor) {
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(AColor);
    return image;
}

struct DimensionRow {
    bool NonPowerOfTwo;
    int32_t RealWidth, RealHeight;
    int32_t TextureWidth, TextureHeight;
};

class TextureDimensions : public ::testing::TestWithParam<DimensionRow> {};

TEST_P(TextureDimensions, RoundUpOnlyWithoutNonPowerOfTwo) {
    const DimensionRow& row = GetParam();
    // No row expects -1, so an output that was left unwritten fails, even where 0 is expected.
    int32_t width = -1;
    int32_t height = -1;
    TMaterial::CalculateTextureDimensions(row.NonPowerOfTwo, row.RealWidth, row.RealHeight, width, height);
    EXPECT_EQ(width, row.TextureWidth);
    EXPECT_EQ(height, row.TextureHeight);
}

// Zero and exact powers of two stay as they are; other sides go up to the next power, 65 to 128.
// Each side is rounded by itself, so 3 x 129 becomes 4 x 256 and not a square.
INSTANTIATE_TEST_SUITE_P(Sides, TextureDimensions,
                         ::testing::Values(DimensionRow{false, 44, 44, 64, 64},
                                           DimensionRow{true, 44, 44, 44, 44},
                                           DimensionRow{false, 0, 0, 0, 0}, DimensionRow{false, 1, 2, 1, 2},
                                           DimensionRow{false, 64, 65, 64, 128},
                                           DimensionRow{false, 3, 129, 4, 256},
                                           DimensionRow{false, 32767, 1, 32768, 1}));

TEST(SimpleMaterial, PowerOfTwoTextureHoldsThePictureTopLeftAndTransparencyElsewhere) {
    FakeTextureFactory factory(false);
    const QRgb colour = qRgba(10, 20, 30, 128);
    auto* material = new TSimpleMaterial(factory, Picture(44, 44, colour));
    EXPECT_EQ(material->RealWidth(), 44);
    EXPECT_EQ(material->TextureWidth(), 64);
    ASSERT_EQ(material->Graphic().size(), QSize(64, 64));
    EXPECT_EQ(material->Graphic().format(), QImage::Format_ARGB32);
    // Translucent pixels keep their colour: no premultiplication on the way.
    EXPECT_EQ(material->Graphic().pixel(0, 0), colour);
    // Column 43 is the picture's last and column 44 the first of the padding, where the value 0
    // means alpha 0 too.
    EXPECT_EQ(material->Graphic().pixel(43, 43), colour);
    EXPECT_EQ(material->Graphic().pixel(44, 0), 0u);
    EXPECT_EQ(material->Graphic().pixel(0, 63), 0u);
    EXPECT_TRUE(material->HitTest(43, 43));
    EXPECT_FALSE(material->HitTest(44, 10));
    material->DelRef();
}

TEST(SimpleMaterial, HitTestExcludesTheRightAndBottomEdgesAndTransparentPixels) {
    FakeTextureFactory factory;
    QImage picture = Picture(5, 3, qRgba(255, 0, 0, 255));
    // White but with alpha 0: a hit depends on alpha, not on colour.
    picture.setPixel(2, 1, qRgba(255, 255, 255, 0));
    auto* material = new TSimpleMaterial(factory, picture);
    struct Row {
        int X, Y;
        bool Hit;
    };
    // In a 5 x 3 picture (4, 2) is the last pixel that can be hit; x 5 and y 3 are already
    // outside, as are negative positions.
    for (const Row& row : {Row{0, 0, true}, Row{4, 2, true}, Row{5, 0, false}, Row{0, 3, false},
                           Row{-1, 0, false}, Row{0, -1, false}, Row{2, 1, false}})
        EXPECT_EQ(material->HitTest(row.X, row.Y), row.Hit) << row.X << "," << row.Y;
    material->DelRef();
}

TEST(SimpleMaterial, PictureWithoutPixelsGivesAnEmptyMaterialThatIsNeverHit) {
    FakeTextureFactory factory(false);
    // A null QImage measures 0 x 0, and rounding to powers of two must keep it at 0 rather than
    // raise it to 1.
    auto* material = new TSimpleMaterial(factory, QImage());
    EXPECT_EQ(material->RealWidth(), 0);
    EXPECT_EQ(material->TextureWidth(), 0);
    EXPECT_TRUE(material->Graphic().isNull());
    EXPECT_FALSE(material->HitTest(0, 0));
    material->DelRef();
}

TEST(SimpleMaterial, TextureIsMadeAtTheFirstDrawAndHandedBackWithTheLastReference) {
    FakeTextureFactory factory;
    auto* material = new TSimpleMaterial(factory, Picture(4, 4, qRgba(1, 2, 3, 255)));
    EXPECT_TRUE(factory.Created.empty());
    // Kept in a local because the material can no longer be asked once its last reference is
    // dropped.
    const GLuint texture = material->GetTexture();
    EXPECT_EQ(material->GetTexture(), texture);
    ASSERT_EQ(factory.Created.size(), 1u);
    EXPECT_EQ(factory.Created[0], material->Graphic());

    material->AddRef();
    EXPECT_EQ(material->RefCount(), 2);
    // Removal is allowed at one reference and refused at two, when somebody else still holds the
    // material.
    EXPECT_FALSE(material->CanBeRemoved());
    material->DelRef();
    EXPECT_TRUE(material->CanBeRemoved());
    EXPECT_TRUE(factory.Deleted.empty());
    material->DelRef();
    EXPECT_EQ(factory.Deleted, std::vector<GLuint>{texture});
}

TEST(SimpleMaterial, NeverDrawnMaterialHandsNoTextureBack) {
    // GetTexture is not called here, so the release has no texture to return and must not pass a
    // placeholder name to the factory.
    FakeTextureFactory factory;
    (new TSimpleMaterial(factory, Picture(4, 4, qRgba(1, 2, 3, 255))))->DelRef();
    EXPECT_TRUE(factory.Created.empty());
    EXPECT_TRUE(factory.Deleted.empty());
}

TEST(SimpleMaterial, RemoveFromCacheGivesUpOneReference) {
    FakeTextureFactory factory;
    auto* material = new TSimpleMaterial(factory, Picture(2, 2, qRgba(1, 2, 3, 255)));
    material->GetTexture();
    material->AddRef();
    // Works like DelRef on the count: 2 goes to 1, and the second call drops the last reference,
    // so no DelRef may follow it.
    material->RemoveFromCache();
    EXPECT_EQ(material->RefCount(), 1);
    material->RemoveFromCache();
    EXPECT_EQ(factory.Deleted.size(), 1u);
}

TEST(LightMaterial, CanvasAddsOntoThePictureSaturating) {
    FakeTextureFactory factory;
    auto* light = new TLightMaterial(factory, Picture(4, 4, qRgba(200, 100, 0, 255)));
    // Only the light's first pixel lands inside the 4 x 4 picture. Red 200 + 100 stops at 255
    // instead of wrapping to 44, and green reaches 200. The light's alpha of 0 does not weaken it,
    // since alpha is just a fourth channel to add.
    light->Canvas().DrawAdd(Picture(2, 2, qRgba(100, 100, 7, 0)), 3, 3);
    EXPECT_EQ(light->Graphic().pixel(3, 3), qRgba(255, 200, 7, 255));
    EXPECT_EQ(light->Graphic().pixel(2, 2), qRgba(200, 100, 0, 255));
    light->DelRef();
}

TEST(AdditiveCanvas, DrawAddClipsAtEveryEdge) {
    QImage target = Picture(3, 3, qRgba(0, 0, 0, 255));
    TAdditiveCanvas canvas(target);
    const QImage light = Picture(2, 2, qRgba(10, 10, 10, 10));
    // At (-1, -1) only the light's bottom right pixel lands, on (0, 0); at (2, 2) only its top
    // left one does. The middle pixel stays black.
    canvas.DrawAdd(light, -1, -1);
    canvas.DrawAdd(light, 2, 2);
    // Lies wholly outside, with an offset near the 32-bit limit, so the clipping has to cope with
    // extreme values without touching a pixel.
    canvas.DrawAdd(light, 1000000, -2000000000);
    EXPECT_EQ(target.pixel(0, 0), qRgba(10, 10, 10, 255));
    EXPECT_EQ(target.pixel(1, 1), qRgba(0, 0, 0, 255));
    EXPECT_EQ(target.pixel(2, 2), qRgba(10, 10, 10, 255));
}

} // namespace

TEST(AdditiveCanvas, WideRowsAddEveryChannelSaturatingWhereverTheyAreCut) {
    // Rows far longer than any vector step, with values that saturate in some channels only.
    const auto patterned = [](int AWidth, int AHeight, int ASeed) {
        // The channels follow different formulas so that they saturate independently. With the
        // light at (0, 0), pixel (10, 0) adds red 171 + 127 and green 231 + 187, both cut to 255,
        // while blue and alpha give 101 + 57 = 158.
        QImage picture(AWidth, AHeight, QImage::Format_ARGB32);
        for (int y = 0; y < AHeight; ++y)
            for (int x = 0; x < AWidth; ++x)
                picture.setPixel(x, y,
                                 qRgba((x * 7 + y * 3 + ASeed) % 256, (x * 13 + ASeed) % 256,
                                       (y * 29 + ASeed) % 256, (x * y + ASeed) % 256));
        return picture;
    };
    const QImage light = patterned(45, 9, 101);
    // These places leave rows of 45, 38, 45, 33 and 1 pixels of the light, cut at the left, top,
    // right and bottom edges. The last one leaves just the light's pixel (44, 8), on (0, 0).
    const struct { int x, y; } kPlaces[] = {{0, 0}, {-7, 2}, {30, -3}, {50, 6}, {-44, -8}};
    for (const auto& place : kPlaces) {
        const QImage before = patterned(83, 12, 57);
        // QImage shares its data until one copy is written to, so the drawing detaches target and
        // before keeps the old pixels for the comparison.
        QImage target = before;
        TAdditiveCanvas(target).DrawAdd(light, place.x, place.y);
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x) {
                const int lx = x - place.x;
                const int ly = y - place.y;
                QRgb expected = before.pixel(x, y);
                // Pixels outside the light must keep their old value, which also catches writes
                // past the end of a cut row.
                if (lx >= 0 && ly >= 0 && lx < light.width() && ly < light.height()) {
                    const QRgb a = expected;
                    const QRgb b = light.pixel(lx, ly);
                    expected =
                        qRgba(std::min(qRed(a) + qRed(b), 255), std::min(qGreen(a) + qGreen(b), 255),
                              std::min(qBlue(a) + qBlue(b), 255), std::min(qAlpha(a) + qAlpha(b), 255));
                }
                // ASSERT stops at the first wrong pixel, so a broken row does not flood the log
                // with hundreds of failures.
                ASSERT_EQ(target.pixel(x, y), expected)
                    << place.x << ", " << place.y << " at " << x << ", " << y;
            }
    }
}
