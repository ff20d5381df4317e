#pragma once

#include <cstdint>

// The colour conversions of the user interface between the game's 16-bit colours (red in bits
// 10-14, green 5-9, blue 0-4; bit 15 ignored) and 24-bit colours. Unlike the picture decoders these
// shift a channel by 3 both ways, so 31 becomes 248, not 255: the hue, filter and radar windows
// show the colours this way. A toolkit colour is 0x00BBGGRR, an RGB colour 0x00RRGGBB; bits 24-31
// are ignored on input and 0 on output.

constexpr uint32_t Color1555ToColor(uint16_t AColor) {
    return (uint32_t((AColor >> 10) & 31) << 3) | (uint32_t((AColor >> 5) & 31) << 11) |
           (uint32_t(AColor & 31) << 19);
}

constexpr uint32_t Color1555ToRGB(uint16_t AColor) {
    return (uint32_t((AColor >> 10) & 31) << 19) | (uint32_t((AColor >> 5) & 31) << 11) |
           (uint32_t(AColor & 31) << 3);
}

constexpr uint16_t ColorToColor1555(uint32_t AColor) {
    const uint32_t red = AColor & 0xFF, green = (AColor >> 8) & 0xFF, blue = (AColor >> 16) & 0xFF;
    return static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

constexpr uint16_t RGBToColor1555(uint32_t AColor) {
    const uint32_t red = (AColor >> 16) & 0xFF, green = (AColor >> 8) & 0xFF, blue = AColor & 0xFF;
    return static_cast<uint16_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}
