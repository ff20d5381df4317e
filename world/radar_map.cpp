/*
 * Keeps the radar as an opaque 32-bit image and translates between its rows and column-major
 * colour words. LoadColors and Colors share one index formula, so a fully loaded map reads back in
 * the same order.
 */
#include "world/radar_map.h"

#include "gamedata/color_conversion.h"

#include <algorithm>

TRadarMap::TRadarMap(uint16_t AWidth, uint16_t AHeight)
    : FWidth(AWidth), FHeight(AHeight), FImage(AWidth, AHeight, QImage::Format_RGB32) {
    FImage.fill(0xFF000000u);
}

void TRadarMap::LoadColors(const std::vector<uint16_t>& AColors) {
    const size_t count = std::min(AColors.size(), BlockCount());
    if (count == 0)
        return;
    // Column-major input against a row-major image: walk the rows and stride through the input.
    for (uint32_t y = 0; y < FHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(FImage.scanLine(int(y)));
        for (uint32_t x = 0; x < FWidth; ++x) {
            // In a map 3 wide and 2 high, pixel (2, 1) takes word 2 * 2 + 1 = 5, the last of six.
            const size_t index = size_t(x) * FHeight + y;
            if (index < count)
                line[x] = 0xFF000000u | Color1555ToRGB(AColors[index]);
        }
    }
}

bool TRadarMap::SetColor(uint16_t AX, uint16_t AY, uint16_t AColor) {
    // The pixel write below indexes the row directly, so coordinates equal to the width or height
    // must stop here.
    if (AX >= FWidth || AY >= FHeight)
        return false;
    reinterpret_cast<QRgb*>(FImage.scanLine(AY))[AX] = 0xFF000000u | Color1555ToRGB(AColor);
    return true;
}

std::vector<uint16_t> TRadarMap::Colors() const {
    std::vector<uint16_t> colors(BlockCount());
    for (uint32_t y = 0; y < FHeight; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(FImage.constScanLine(int(y)));
        for (uint32_t x = 0; x < FWidth; ++x)
            colors[size_t(x) * FHeight + y] = RGBToColor1555(line[x]);
    }
    return colors;
}
