#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Conversion between the game's 16-bit colours and 32-bit pixels.
//
// 16-bit layouts: bit 15 alpha (A1R5G5B5) or unused (X1R5G5B5), red in bits 10-14, green in 5-9,
// blue in 0-4. 32-bit layouts: 0xAARRGGBB (A8R8G8B8, the QRgb layout) or 0xFFRRGGBB (X8R8G8B8).
//
// A 5-bit channel v widens by bit replication, (v << 3) | (v >> 2): 0 -> 0 and 31 -> 255 exactly,
// within one step of v * 255 / 31 everywhere, and the same rule as Qt's own RGB555 conversion, so
// pictures made here and through QImage agree. Narrowing keeps each channel's top 5 bits, which
// undoes the widening for every 16-bit value.

inline constexpr std::array<uint8_t, 32> kExpand5To8 = [] {
    std::array<uint8_t, 32> table{};
    for (unsigned v = 0; v < 32; ++v)
        table[v] = static_cast<uint8_t>((v << 3) | (v >> 2));
    return table;
}();

// The three colour channels of a 16-bit value widened, without alpha: 0x00RRGGBB.
constexpr uint32_t Color16ToRGB(uint16_t AColor) {
    return (uint32_t(kExpand5To8[(AColor >> 10) & 31]) << 16) |
           (uint32_t(kExpand5To8[(AColor >> 5) & 31]) << 8) | uint32_t(kExpand5To8[AColor & 31]);
}

// Alpha bit set -> opaque (255), clear -> transparent (0); the colour channels are kept either way.
constexpr uint32_t A1R5G5B5ToA8R8G8B8(uint16_t AColor) {
    return ((AColor & 0x8000) ? 0xFF000000u : 0u) | Color16ToRGB(AColor);
}

// Bit 15 carries no alpha here: every pixel is opaque.
constexpr uint32_t X1R5G5B5ToX8R8G8B8(uint16_t AColor) {
    return 0xFF000000u | Color16ToRGB(AColor);
}

// Alpha keeps its top bit (>= 128 -> set), each colour channel its top 5 bits.
constexpr uint16_t A8R8G8B8ToA1R5G5B5(uint32_t APixel) {
    return static_cast<uint16_t>(((APixel >> 16) & 0x8000) | ((APixel >> 9) & 0x7C00) |
                                 ((APixel >> 6) & 0x03E0) | ((APixel >> 3) & 0x001F));
}

// The unused bit 15 is written as 0, as the game's own files hold it.
constexpr uint16_t X8R8G8B8ToX1R5G5B5(uint32_t APixel) {
    return static_cast<uint16_t>(A8R8G8B8ToA1R5G5B5(APixel) & 0x7FFF);
}

// Whole rows for the picture decoders: ACount pixels from ASource to ATarget.
void ConvertA1R5G5B5ToA8R8G8B8(const uint16_t* ASource, uint32_t* ATarget, size_t ACount);
void ConvertX1R5G5B5ToX8R8G8B8(const uint16_t* ASource, uint32_t* ATarget, size_t ACount);
