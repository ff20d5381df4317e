/*
 * Checks the arithmetic between map cells and view pixels with tables of worked values, run as
 * parameterised tests. One table goes from a cell to the pixel of its diamond's top corner,
 * another from a pixel back to a cell, and a third derives the cell offsets and block numbers that
 * a view reaches before the map ends. Each row holds a name and a view written as width, height,
 * centre column and centre row. The last test walks the projection both ways without a view, which
 * separates an error there from one in the view's centring.
 */
#include "render/map_view_geometry.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct ScreenRow {
    const char* name;
    TMapViewGeometry view;
    uint16_t x;
    uint16_t y;
    int32_t sx;
    int32_t sy;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the
// struct's raw bytes.
std::ostream& operator<<(std::ostream& AStream, const ScreenRow& ARow) {
    return AStream << ARow.name;
}

class MapToScreenTest : public ::testing::TestWithParam<ScreenRow> {};

TEST_P(MapToScreenTest, PlacesTheTopCornerOfACell) {
    int32_t sx = 0;
    int32_t sy = 0;
    // Positions are measured from the centre cell, whose top corner lies at half the width and
    // half the height. A step in x moves 22 pixels right and 22 down, a step in y 22 left and 22
    // down.
    GetParam().view.MapToScreen(GetParam().x, GetParam().y, sx, sy);
    EXPECT_EQ(sx, GetParam().sx);
    EXPECT_EQ(sy, GetParam().sy);
}

// FarUpLeft works out to (620, -1680): the offsets -40 and -50 differ by 10 and sum to -90.
// LastCellOfABigMap expects y 2883728, which needs a 32-bit result.
const ScreenRow kScreenRows[] = {
    {"Centre", {800, 600, 40, 50}, 40, 50, 400, 300},
    {"NextColumn", {800, 600, 40, 50}, 41, 50, 422, 322},
    {"NextRow", {800, 600, 40, 50}, 40, 51, 378, 322},
    {"OddSizeHalvesDown", {801, 599, 40, 50}, 40, 50, 400, 299},
    {"FarUpLeft", {800, 600, 40, 50}, 0, 0, 400 + (-40 + 50) * 22, 300 + (-90) * 22},
    {"LastCellOfABigMap", {1920, 1080, 0, 0}, 65527, 65527, 960, 540 + 2 * 65527 * 22},
};

// The row's name becomes the test's suffix, so it must be unique in the table and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, MapToScreenTest, ::testing::ValuesIn(kScreenRows),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

struct RangeRow {
    const char* name;
    TMapViewGeometry view;
    int32_t cellWidth;
    int32_t cellHeight;
    TVisibleRange expected; // radius, low x, low y, high x, high y, range x, range y
    // First block x and y, then end x and y. A block is 8 cells wide and the end is one past the
    // last cell's block: centre 64 with offsets -22 and 22 gives 42 / 8 = 5 and 86 / 8 + 1 = 11.
    std::array<int32_t, 4> blocks;
};

std::ostream& operator<<(std::ostream& AStream, const RangeRow& ARow) {
    return AStream << ARow.name;
}

class VisibleRangeTest : public ::testing::TestWithParam<RangeRow> {};

TEST_P(VisibleRangeTest, CoversTheViewCutAtTheMapEdges) {
    const RangeRow& row = GetParam();
    const TVisibleRange range = TVisibleRange::Of(row.view, row.cellWidth, row.cellHeight);
    EXPECT_EQ(range.RangeRadius, row.expected.RangeRadius);
    EXPECT_EQ(range.LowOffsetX, row.expected.LowOffsetX);
    EXPECT_EQ(range.LowOffsetY, row.expected.LowOffsetY);
    EXPECT_EQ(range.HighOffsetX, row.expected.HighOffsetX);
    EXPECT_EQ(range.HighOffsetY, row.expected.HighOffsetY);
    EXPECT_EQ(range.RangeX, row.expected.RangeX);
    EXPECT_EQ(range.RangeY, row.expected.RangeY);
    // The offsets are relative, so the blocks must be asked for with the same centre the range was
    // made from.
    EXPECT_EQ((std::array<int32_t, 4>{range.BlockX1(row.view.CenterX), range.BlockY1(row.view.CenterY),
                                      range.BlockX2(row.view.CenterX), range.BlockY2(row.view.CenterY)}),
              row.blocks);
}

// The radius is cut so that centre plus offset stays between 0 and size - 1. LastRowOneInside has
// 127 - 106 = 21 rows below its centre, hence the range 21 + 22 = 43.
const RangeRow kRanges[] = {
    // sqrt(800^2 + 600^2) = 1000, / 44 truncated: 45 columns and rows away from the edges.
    {"Centre", {800, 600, 64, 64}, 128, 128, {22, -22, -22, 22, 22, 44, 44}, {5, 5, 11, 11}},
    {"MapCorner", {800, 600, 0, 0}, 128, 128, {22, 0, 0, 22, 22, 22, 22}, {0, 0, 3, 3}},
    {"LastColumn", {800, 600, 127, 64}, 128, 128, {22, -22, -22, 0, 22, 22, 44}, {13, 5, 16, 11}},
    {"LastRowOneInside", {800, 600, 64, 106}, 128, 128, {22, -22, -22, 22, 21, 44, 43}, {5, 10, 11, 16}},
    {"MapSmallerThanTheView", {800, 600, 3, 5}, 8, 8, {22, -3, -5, 4, 2, 7, 7}, {0, 0, 1, 1}},
    {"FullHD", {1920, 1080, 512, 512}, 1024, 1024, {50, -50, -50, 50, 50, 100, 100}, {57, 57, 71, 71}},
    {"Wqhd", {2560, 1440, 512, 512}, 1024, 1024, {66, -66, -66, 66, 66, 132, 132}, {55, 55, 73, 73}},
    {"Empty", {0, 0, 10, 10}, 128, 128, {0, 0, 0, 0, 0, 0, 0}, {1, 1, 2, 2}},
};

INSTANTIATE_TEST_SUITE_P(Rows, VisibleRangeTest, ::testing::ValuesIn(kRanges),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

struct PixelRow {
    const char* name;
    TMapViewGeometry view;
    int32_t sx;
    int32_t sy;
    int32_t x;
    int32_t y;
};

std::ostream& operator<<(std::ostream& AStream, const PixelRow& ARow) {
    return AStream << ARow.name;
}

class ScreenToMapTest : public ::testing::TestWithParam<PixelRow> {};

TEST_P(ScreenToMapTest, FindsTheCellWhoseDiamondHoldsThePixel) {
    int32_t x = 0;
    int32_t y = 0;
    // The division has to round down, not toward zero: one pixel above the top corner gives -1 /
    // 44, which must become -1. Cells beyond the map are returned unclamped, so 300 pixels above
    // cell (0, 0) gives -7.
    GetParam().view.ScreenToMap(GetParam().sx, GetParam().sy, x, y);
    EXPECT_EQ(x, GetParam().x);
    EXPECT_EQ(y, GetParam().y);
}

// The centre cell's diamond has its top corner at (400, 300) and its bottom corner at (400, 344).
const PixelRow kPixelRows[] = {
    {"TopCorner", {800, 600, 40, 50}, 400, 300, 40, 50},
    {"Middle", {800, 600, 40, 50}, 400, 322, 40, 50},
    {"JustAboveTheTopCorner", {800, 600, 40, 50}, 400, 299, 39, 49},
    {"RightCornerBelongsToTheNextColumn", {800, 600, 40, 50}, 422, 322, 41, 50},
    {"JustInsideTheRightCorner", {800, 600, 40, 50}, 421, 322, 40, 50},
    {"LeftCornerBelongsToTheNextRow", {800, 600, 40, 50}, 378, 322, 40, 51},
    {"BottomCornerBelongsToTheDiagonal", {800, 600, 40, 50}, 400, 344, 41, 51},
    {"BeyondTheMapsTopLeft", {800, 600, 0, 0}, 400, 0, -7, -7},
    {"OddSize", {801, 599, 40, 50}, 400, 299, 40, 50},
};

INSTANTIATE_TEST_SUITE_P(Rows, ScreenToMapTest, ::testing::ValuesIn(kPixelRows),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST(IsoProjection, ScreenToCellUndoesCellToScreenAcrossTheDiamond) {
    for (int32_t dx = -3; dx <= 3; ++dx)
        for (int32_t dy = -3; dy <= 3; ++dy) {
            const iso::TScreenOffset top = iso::CellToScreen(dx, dy);
            // Every pixel strictly inside the diamond, and its top corner.
            for (int32_t oy = 0; oy < iso::kCellSize; ++oy) {
                // Half the diamond's width in this pixel row: 10 at both oy 10 and oy 34, 22 in
                // the middle. At oy 0 the inner loop is empty, which is why the top corner has its
                // own check.
                const int32_t half = oy < iso::kHalfCell ? oy : iso::kCellSize - oy;
                for (int32_t ox = -half + 1; ox < half; ++ox)
                    ASSERT_EQ(iso::ScreenToCell({top.X + ox, top.Y + oy}), (iso::TCellOffset{dx, dy}))
                        << dx << "," << dy << " at " << ox << "," << oy;
            }
            EXPECT_EQ(iso::ScreenToCell(top), (iso::TCellOffset{dx, dy}));
        }
    // Four pixels for each step of altitude, with the sign kept.
    EXPECT_EQ(iso::AltitudeLift(-3), -12);
}

} // namespace
