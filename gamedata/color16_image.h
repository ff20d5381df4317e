#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

// Pictures in the game's 16-bit colours as QImages: A1R5G5B5 becomes Format_ARGB32 (never the
// premultiplied format, so that transparent pixels keep their colour) and X1R5G5B5 becomes
// Format_RGB32. Channels widen and narrow through the shared tables of platform/color16.h.

// An AWidth x AHeight picture from ASize bytes of little-endian pixels, row by row. Pixels that
// the bytes do not hold are 0: transparent black, or black in the opaque form.
QImage ImageFromA1R5G5B5(const uint8_t* ABytes, int64_t ASize, int AWidth, int AHeight);
QImage ImageFromX1R5G5B5(const uint8_t* ABytes, int64_t ASize, int AWidth, int AHeight);

// The pixels of a picture of any format as 16-bit values, row by row. The opaque form writes bit
// 15 as 0.
std::vector<uint16_t> ImageToA1R5G5B5(const QImage& AImage);
std::vector<uint16_t> ImageToX1R5G5B5(const QImage& AImage);
