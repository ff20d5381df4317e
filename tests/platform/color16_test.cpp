/*
 * Checks the conversions between 16-bit colours (a top bit and three 5-bit channels) and 32-bit
 * pixels, in both directions. Tables pin single values first, loops over the whole 16-bit range
 * then check the functions against each other, and one test takes QImage as an outside reference.
 * The row conversions are compared with the single-pixel functions, so they are only as right as
 * those. The alpha variants carry the top bit over as alpha, while the opaque ones ignore it and
 * write 0xFF when widening.
 */
#include "platform/color16.h"

#include <QImage>
#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(Color16, ExpandTableIsBitReplication) {
    // Bit replication is v << 3 | v >> 2: 4 becomes 32 + 1 = 33, and 31 becomes 248 + 7 = 255,
    // where a plain shift would stop at 248.
    const std::array<uint8_t, 32> expected = {0,   8,   16,  24,  33,  41,  49,  57,  66,  74,  82,
                                              90,  99,  107, 115, 123, 132, 140, 148, 156, 165, 173,
                                              181, 189, 198, 206, 214, 222, 231, 239, 247, 255};
    EXPECT_EQ(kExpand5To8, expected);
    // Never more than one step away from the exact scaling v * 255 / 31.
    for (int v = 0; v < 32; ++v)
        EXPECT_LE(std::abs(kExpand5To8[size_t(v)] * 31 - v * 255), 31) << v;
}

struct PixelRow {
    uint16_t color;
    uint32_t alphaPixel;  // A1R5G5B5 -> A8R8G8B8
    uint32_t opaquePixel; // X1R5G5B5 -> X8R8G8B8
};

class Color16Pixels : public testing::TestWithParam<PixelRow> {};

TEST_P(Color16Pixels, WidenTheChannelsInPlace) {
    const PixelRow& row = GetParam();
    EXPECT_EQ(A1R5G5B5ToA8R8G8B8(row.color), row.alphaPixel);
    EXPECT_EQ(X1R5G5B5ToX8R8G8B8(row.color), row.opaquePixel);
}

// In 0x8C63 the top bit is set and each channel holds 3, which widens to 24 (0x18). In 0x4210 the
// top bit is clear, so the same channels come out with alpha 0 in one column and 0xFF in the
// other.
INSTANTIATE_TEST_SUITE_P(Table, Color16Pixels,
                         testing::Values(PixelRow{0x0000, 0x00000000, 0xFF000000}, //
                                         PixelRow{0x8000, 0xFF000000, 0xFF000000},
                                         PixelRow{0x7FFF, 0x00FFFFFF, 0xFFFFFFFF},
                                         PixelRow{0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
                                         PixelRow{0xFC00, 0xFFFF0000, 0xFFFF0000}, // red only
                                         PixelRow{0x83E0, 0xFF00FF00, 0xFF00FF00}, // green only
                                         PixelRow{0x001F, 0x000000FF, 0xFF0000FF}, // blue only
                                         PixelRow{0x8C63, 0xFF181818, 0xFF181818}, // 3, 3, 3
                                         PixelRow{0x4210, 0x00848484, 0xFF848484}, // 16, 16, 16
                                         PixelRow{0xE318, 0xFFC6C6C6, 0xFFC6C6C6}, // 24, 24, 24
                                         PixelRow{0x0421, 0x00080808, 0xFF080808}));

struct NarrowRow {
    uint32_t pixel;
    uint16_t alphaColor;  // A8R8G8B8 -> A1R5G5B5
    uint16_t opaqueColor; // X8R8G8B8 -> X1R5G5B5
};

class Color16Narrow : public testing::TestWithParam<NarrowRow> {};

TEST_P(Color16Narrow, KeepsTheTopBitsOfEachChannel) {
    const NarrowRow& row = GetParam();
    EXPECT_EQ(A8R8G8B8ToA1R5G5B5(row.pixel), row.alphaColor);
    EXPECT_EQ(X8R8G8B8ToX1R5G5B5(row.pixel), row.opaqueColor);
}

// For 0x12345678 the channels 0x34, 0x56 and 0x78 shifted right by 3 give 6, 10 and 15, and 6 <<
// 10 | 10 << 5 | 15 is 0x194F. Alpha 0x12 lies below 128, so the top bit stays clear.
INSTANTIATE_TEST_SUITE_P(Table, Color16Narrow,
                         testing::Values(NarrowRow{0xFFFFFFFF, 0xFFFF, 0x7FFF}, //
                                         NarrowRow{0x00000000, 0x0000, 0x0000},
                                         NarrowRow{0x80000000, 0x8000, 0x0000}, // alpha 128 is set
                                         NarrowRow{0x7F000000, 0x0000, 0x0000}, // alpha 127 is clear
                                         NarrowRow{0x00F80000, 0x7C00, 0x7C00},
                                         NarrowRow{0x0007F800, 0x03E0, 0x03E0}, // low red bits drop
                                         NarrowRow{0x000000F8, 0x001F, 0x001F},
                                         NarrowRow{0xFF070707, 0x8000, 0x0000}, // all below one step
                                         NarrowRow{0x12345678, 0x194F, 0x194F}));

TEST(Color16, EveryValueRoundTrips) {
    // The counter is wider than the colour because a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (uint32_t value = 0; value <= 0xFFFF; ++value) {
        const auto color = uint16_t(value);
        const uint32_t pixel = A1R5G5B5ToA8R8G8B8(color);
        ASSERT_EQ(pixel >> 24, (color & 0x8000) ? 0xFFu : 0u) << value;
        // Nothing is lost on the way back: widening keeps the five bits at the top of the byte,
        // and narrowing takes just those.
        ASSERT_EQ(A8R8G8B8ToA1R5G5B5(pixel), color) << value;

        const uint32_t opaque = X1R5G5B5ToX8R8G8B8(color);
        ASSERT_EQ(opaque & 0x00FFFFFF, pixel & 0x00FFFFFF) << value;
        ASSERT_EQ(opaque >> 24, 0xFFu) << value;
        ASSERT_EQ(X8R8G8B8ToX1R5G5B5(opaque), color & 0x7FFF) << value;
    }
}

TEST(Color16, MatchesQtsOwnRgb555Conversion) {
    // Pictures built here and pictures converted by QImage must agree pixel for pixel.
    QImage image(256, 128, QImage::Format_RGB555);
    // 256 * 128 = 32768 pixels, so each 15-bit colour appears exactly once, with the top bit
    // clear.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<uint16_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = uint16_t(y * image.width() + x);
    }
    const QImage converted = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < converted.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(converted.constScanLine(y));
        for (int x = 0; x < converted.width(); ++x) {
            const auto color = uint16_t(y * image.width() + x);
            // Format_RGB32 holds 0xFF in the top byte, so whole pixels can be compared and not
            // just their colour bits.
            ASSERT_EQ(line[x], X1R5G5B5ToX8R8G8B8(color)) << color;
        }
    }
}

TEST(Color16, RowConversionsMatchThePixelFunctions) {
    std::vector<uint16_t> colors(0x10000);
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = uint16_t(i);
    std::vector<uint32_t> withAlpha(colors.size()), opaque(colors.size());
    // The last argument counts pixels, not bytes, and the outputs must already have room for that
    // many.
    ConvertA1R5G5B5ToA8R8G8B8(colors.data(), withAlpha.data(), colors.size());
    ConvertX1R5G5B5ToX8R8G8B8(colors.data(), opaque.data(), colors.size());
    for (size_t i = 0; i < colors.size(); ++i) {
        ASSERT_EQ(withAlpha[i], A1R5G5B5ToA8R8G8B8(colors[i])) << i;
        ASSERT_EQ(opaque[i], X1R5G5B5ToX8R8G8B8(colors[i])) << i;
    }
}

} // namespace
