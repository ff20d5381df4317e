#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

// The radar image of a map: one pixel per block of 8 by 8 cells, $00RRGGBB, black until the
// server's colours arrive. The server's 16-bit colours are column-major (index x * height + y);
// they go in and out through the colour conversion of the user interface, which keeps all 15
// colour bits and clears bit 15.
class TRadarMap {
public:
    TRadarMap(uint16_t AWidth, uint16_t AHeight);

    uint16_t Width() const { return FWidth; }
    uint16_t Height() const { return FHeight; }
    size_t BlockCount() const { return size_t(FWidth) * FHeight; }
    const QImage& Image() const { return FImage; }

    // Fills the pixels from colour words in column-major order, as far as AColors reaches and no
    // further than the map; the rest keep what they show.
    void LoadColors(const std::vector<uint16_t>& AColors);
    // One block's colour; false, with nothing changed, for a block outside the map.
    bool SetColor(uint16_t AX, uint16_t AY, uint16_t AColor);
    // Every block's colour in column-major order, as the cache file holds them.
    std::vector<uint16_t> Colors() const;

private:
    uint16_t FWidth;
    uint16_t FHeight;
    QImage FImage;
};
