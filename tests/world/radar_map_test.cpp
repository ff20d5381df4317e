/*
 * Checks how the radar image keeps 16-bit block colours: the pixels they become, the list order
 * LoadColors and Colors share, and the handling of lists and blocks that do not fit the map.
 */
#include "world/radar_map.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(RadarMap, ColoursAreColumnMajorAndComeBackUnchanged) {
    TRadarMap radar(3, 2);
    EXPECT_EQ(radar.Image().pixel(2, 1), 0xFF000000u);
    // Word x * 2 + y for block (x, y); bit 15 is not a colour bit.
    const std::vector<uint16_t> colors{0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0421, 0x5294};
    radar.LoadColors(colors);
    EXPECT_EQ(radar.Image().pixel(0, 0), 0xFFF80000u);
    EXPECT_EQ(radar.Image().pixel(0, 1), 0xFF00F800u);
    EXPECT_EQ(radar.Image().pixel(1, 0), 0xFF0000F8u);
    EXPECT_EQ(radar.Image().pixel(1, 1), 0xFFF8F8F8u);
    EXPECT_EQ(radar.Colors(), colors);

    radar.SetColor(2, 1, 0x8000 | 0x1234);
    EXPECT_EQ(radar.Colors()[5], 0x1234);
}

TEST(RadarMap, ShortOrLongColourListsStayInsideTheImage) {
    TRadarMap radar(2, 2);
    radar.LoadColors({0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF});
    radar.LoadColors({0x001F});
    EXPECT_EQ(radar.Colors(), (std::vector<uint16_t>{0x001F, 0x7FFF, 0x7FFF, 0x7FFF}));
    radar.LoadColors(std::vector<uint16_t>(100, 0x03E0));
    EXPECT_EQ(radar.Colors(), std::vector<uint16_t>(4, 0x03E0));
}

TEST(RadarMap, ABlockOutsideTheMapChangesNothing) {
    TRadarMap radar(2, 3);
    // Both coordinates need their own check: (0, 3) would give word 0 * 3 + 3 = 3, which is inside
    // the list but belongs to block (1, 0).
    for (const auto& [x, y] : {std::pair<uint16_t, uint16_t>{2, 0}, {0, 3}, {65535, 65535}})
        EXPECT_FALSE(radar.SetColor(x, y, 0x7FFF));
    EXPECT_EQ(radar.Colors(), std::vector<uint16_t>(6, 0));
    EXPECT_TRUE(radar.SetColor(1, 2, 0x7FFF));
    EXPECT_EQ(radar.Image().pixel(1, 2), 0xFFF8F8F8u);
}

} // namespace
