// The scroll arrows without GL: the eight pictures and their turns, texture sizes, places and hits.
#include "render/overlay_ui.h"

#include "render_fakes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int kSide = 32;

// A transparent square picture with one opaque pixel at (AX, AY).
QImage dot(int AX, int AY, int ASide = kSide) {
    QImage picture(ASide, ASide, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(AX, AY, qRgba(255, 255, 255, 255));
    return picture;
}

bool onlyHitAt(const TGLArrow& AArrow, int AX, int AY) {
    for (int y = 0; y < AArrow.Height; ++y)
        for (int x = 0; x < AArrow.Width; ++x)
            if (AArrow.HitTest(x, y) != (x == AX && y == AY))
                return false;
    return true;
}

struct TurnRow {
    int arrow;
    int x, y;
};

class OverlayTurnTest : public ::testing::TestWithParam<TurnRow> {};

// The corner picture's dot at (3, 1) and the edge picture's at (16, 0), each turned clockwise in
// quarters: (x, y) goes to (31 - y, x).
TEST_P(OverlayTurnTest, EachArrowIsAQuarterTurnClockwiseFromTheOneTwoBefore) {
    FakeTextureFactory factory;
    const TOverlayUI overlay(factory, dot(3, 1), dot(16, 0));
    const TurnRow& row = GetParam();
    EXPECT_TRUE(onlyHitAt(*overlay.Arrows[size_t(row.arrow)], row.x, row.y));
}

const TurnRow kTurns[] = {{0, 3, 1},  {2, 30, 3},  {4, 28, 30}, {6, 1, 28},
                          {1, 16, 0}, {3, 31, 16}, {5, 15, 31}, {7, 0, 15}};

INSTANTIATE_TEST_SUITE_P(Rows, OverlayTurnTest, ::testing::ValuesIn(kTurns),
                         [](const auto& AInfo) { return "Arrow" + std::to_string(AInfo.param.arrow); });

TEST(OverlayArrow, ThePictureSitsInAPowerOfTwoTextureAndOnlyItsOwnOpaquePixelsHit) {
    // A GL without other sizes: 20 x 12 goes into 32 x 16.
    FakeTextureFactory factory(false);
    QImage picture(20, 12, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 255));
    picture.setPixel(5, 5, qRgba(0, 0, 0, 0));
    const TGLArrow arrow(factory, picture);
    EXPECT_EQ(arrow.RealWidth, 20);
    EXPECT_EQ(arrow.RealHeight, 12);
    EXPECT_EQ(arrow.Width, 32);
    EXPECT_EQ(arrow.Height, 16);
    EXPECT_EQ(arrow.Graphic.size(), QSize(32, 16));
    EXPECT_EQ(arrow.Graphic.pixel(19, 11), qRgba(10, 20, 30, 255));
    EXPECT_EQ(qAlpha(arrow.Graphic.pixel(20, 0)), 0);
    EXPECT_TRUE(arrow.HitTest(0, 0));
    EXPECT_TRUE(arrow.HitTest(19, 11));
    EXPECT_FALSE(arrow.HitTest(5, 5)) << "transparent";
    EXPECT_FALSE(arrow.HitTest(20, 0)) << "inside the quad, outside the picture";
    EXPECT_FALSE(arrow.HitTest(-1, 3));
    EXPECT_FALSE(arrow.HitTest(3, 12));

    const TGLArrow empty(factory, QImage());
    EXPECT_EQ(empty.Width, 0);
    EXPECT_FALSE(empty.HitTest(0, 0));
}

TEST(OverlayArrow, AnEmptyPictureGetsNoTexture) {
    FakeTextureFactory factory;
    TGLArrow arrow(factory, QImage());
    arrow.UpdateTexture();
    EXPECT_EQ(arrow.Texture, 0u);
    EXPECT_TRUE(factory.Created.empty());
}

TEST(OverlayHits, TheLastDrawnPlacesCountAndTheLowerIndexWins) {
    FakeTextureFactory factory;
    QImage solid(kSide, kSide, QImage::Format_ARGB32);
    solid.fill(qRgba(255, 255, 255, 255));
    TOverlayUI overlay(factory, solid, dot(16, 0));
    EXPECT_EQ(overlay.ActiveArrow, -1);
    EXPECT_FALSE(overlay.Visible);
    // Before a draw every arrow sits at (0, 0): the corner arrows overlap and 0 wins.
    EXPECT_EQ(overlay.HitTest(16, 0), 0);
    EXPECT_EQ(overlay.HitTest(32, 0), -1);

    overlay.Arrows[0]->CurrentX = 100;
    overlay.Arrows[0]->CurrentY = 100;
    EXPECT_EQ(overlay.HitTest(16, 0), 1);
    EXPECT_EQ(overlay.HitTest(5, 5), 2);
    EXPECT_EQ(overlay.HitTest(131, 131), 0);
    EXPECT_EQ(overlay.HitTest(132, 100), -1);
}

struct PlaceRow {
    int arrow;
    int x, y;
};

class OverlayPlaceTest : public ::testing::TestWithParam<PlaceRow> {};

// A 401 x 301 view and 33 x 31 arrows: halves round toward zero.
TEST_P(OverlayPlaceTest, ArrowsSitTenPixelsInsideTheCornersAndTheMiddlesOfTheEdges) {
    const PlaceRow& row = GetParam();
    EXPECT_EQ(TOverlayUI::ArrowPosition(row.arrow, 401, 301, 33, 31), QPoint(row.x, row.y));
}

const PlaceRow kPlaces[] = {{0, 10, 10},   {1, 184, 10},  {2, 358, 10}, {3, 358, 135},
                            {4, 358, 260}, {5, 184, 260}, {6, 10, 260}, {7, 10, 135}};

INSTANTIATE_TEST_SUITE_P(Rows, OverlayPlaceTest, ::testing::ValuesIn(kPlaces),
                         [](const auto& AInfo) { return "Arrow" + std::to_string(AInfo.param.arrow); });

} // namespace
