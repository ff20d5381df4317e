#pragma once

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

// The program's own resource file and its font metrics, written by hand from their byte layouts.
namespace ProgramResources {

// A count (i32), that many absolute offsets (u32), then each resource as its size (u32) and bytes.
QByteArray ResourceFile(const std::vector<QByteArray>& AResources);
// A picture as PNG bytes.
QByteArray Png(const QImage& AImage);

// One 25-byte glyph record: Character u8, LeftOffset i16, Advance, Width, Height u16, then the
// texture rectangle X1, Y1, X2, Y2 as float32.
struct Glyph {
    uint8_t Character = 0;
    int16_t LeftOffset = 0;
    uint16_t Advance = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
// The space advance (u16), then the records.
QByteArray FontMetrics(uint16_t ASpaceWidth, const std::vector<Glyph>& AGlyphs);

} // namespace ProgramResources
