/*
 * Checks the conversion between 16-bit colours, with five bits a channel, and 32-bit colours in
 * two channel orders, first for single values and then for whole images. Widening shifts a channel
 * left by three and narrowing drops its low three bits, so a trip from 16 bits to 32 and back
 * loses only bit 15. In images, bit 15 stands for alpha in one form and is ignored in the other.
 */
#include "gamedata/color16_image.h"
#include "gamedata/color_conversion.h"

#include <gtest/gtest.h>

namespace {

struct ConversionRow {
    uint16_t color;
    uint32_t toolkit; // 0x00BBGGRR
    uint32_t rgb;     // 0x00RRGGBB
};

TEST(ColorConversion, ShiftsEachChannelByThree) {
    // Red sits in bits 10 to 14, green in 5 to 9 and blue in 0 to 4. 0x4210 holds 16 in each, and
    // 16 << 3 is 0x80; a full channel of 31 gives 0xF8, not 0xFF.
    const ConversionRow rows[] = {{0x7FFF, 0x00F8F8F8, 0x00F8F8F8},
                                  {0x7C00, 0x000000F8, 0x00F80000},
                                  {0x001F, 0x00F80000, 0x000000F8},
                                  {0x03E0, 0x0000F800, 0x0000F800},
                                  {0x8000, 0, 0},
                                  {0xFFFF, 0x00F8F8F8, 0x00F8F8F8},
                                  {0x0421, 0x00080808, 0x00080808},
                                  {0x4210, 0x00808080, 0x00808080}};
    for (const ConversionRow& row : rows) {
        EXPECT_EQ(Color1555ToColor(row.color), row.toolkit) << std::hex << row.color;
        EXPECT_EQ(Color1555ToRGB(row.color), row.rgb) << std::hex << row.color;
    }
    struct BackRow {
        uint32_t toolkit, rgb;
        uint16_t color;
    };
    // A channel of 0x07 is lost in the shift and becomes 0. The top byte has no effect: 0xFF0000FF
    // gives the same 0x7C00 as 0x000000FF.
    const BackRow back[] = {{0x000000FF, 0x00FF0000, 0x7C00}, {0x00F8F8F8, 0x00F8F8F8, 0x7FFF},
                            {0x00070707, 0x00070707, 0x0000}, {0xFF0000FF, 0xFFFF0000, 0x7C00},
                            {0x00FF0000, 0x000000FF, 0x001F}, {0x0000FF00, 0x0000FF00, 0x03E0}};
    for (const BackRow& row : back) {
        EXPECT_EQ(ColorToColor1555(row.toolkit), row.color) << std::hex << row.toolkit;
        EXPECT_EQ(RGBToColor1555(row.rgb), row.color) << std::hex << row.rgb;
    }
}

TEST(ColorConversion, EveryGameColourRoundTripsWithBit15Clear) {
    // The counter is wider than the colour because a uint16_t would wrap after 0xFFFF and the loop
    // would never end.
    for (uint32_t value = 0; value <= 0xFFFF; ++value) {
        const auto color = uint16_t(value);
        ASSERT_EQ(ColorToColor1555(Color1555ToColor(color)), color & 0x7FFF) << value;
        ASSERT_EQ(RGBToColor1555(Color1555ToRGB(color)), color & 0x7FFF) << value;
        ASSERT_EQ(Color1555ToColor(color) >> 24, 0u);
        // The two layouts hold the same channels in swapped places.
        const uint32_t rgb = Color1555ToRGB(color);
        ASSERT_EQ(Color1555ToColor(color), ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
    }
}

TEST(Color16Image, ShortPixelDataLeavesZeroAndBothFormsKeepTheirChannels) {
    // A 2 by 2 picture needs eight bytes and gets five: 0xFC00 is red with bit 15 set, 0x001F is
    // blue with it clear, and the lone 0xFF is dropped.
    const uint8_t bytes[] = {0x00, 0xFC, 0x1F, 0x00, 0xFF};
    const QImage withAlpha = ImageFromA1R5G5B5(bytes, sizeof bytes, 2, 2);
    ASSERT_EQ(withAlpha.format(), QImage::Format_ARGB32);
    EXPECT_EQ(withAlpha.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(withAlpha.pixel(1, 0), 0x000000FFu) << "transparent, and the colour is kept";
    EXPECT_EQ(withAlpha.pixel(0, 1), 0x00000000u) << "half a pixel reads as 0";
    const QImage opaque = ImageFromX1R5G5B5(bytes, sizeof bytes, 2, 2);
    ASSERT_EQ(opaque.format(), QImage::Format_RGB32);
    EXPECT_EQ(opaque.pixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(opaque.pixel(1, 1), 0xFF000000u);
    EXPECT_TRUE(ImageFromA1R5G5B5(bytes, sizeof bytes, 0, 5).isNull());

    EXPECT_EQ(ImageToA1R5G5B5(withAlpha), (std::vector<uint16_t>{0xFC00, 0x001F, 0, 0}));
    EXPECT_EQ(ImageToX1R5G5B5(withAlpha), (std::vector<uint16_t>{0x7C00, 0x001F, 0, 0}));
    // A premultiplied picture is read back with its colours, not its premultiplied values.
    QImage premultiplied(1, 1, QImage::Format_ARGB32_Premultiplied);
    // Dividing by alpha turns red 0x80 back into 0xFF, which narrows to 31. Using the stored 0x80
    // would give 16 and a result of 0xC000.
    premultiplied.setPixel(0, 0, qRgba(0x80, 0, 0, 0x80)); // full red at half alpha
    EXPECT_EQ(ImageToA1R5G5B5(premultiplied), (std::vector<uint16_t>{0xFC00}));
}

} // namespace
