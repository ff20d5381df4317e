/*
 * Builds the program's resource file, PNG pictures and font metrics as byte arrays in memory, with
 * no state kept between calls.
 */
#include "support/program_resource_writer.h"

#include "support/game_data_writer.h"

#include <QBuffer>
#include <cstring>

namespace ProgramResources {

using namespace SyntheticGameData;

QByteArray ResourceFile(const std::vector<QByteArray>& AResources) {
    QByteArray bytes;
    AppendI32(bytes, int32_t(AResources.size()));
    // Offsets count from the file's start, and the first resource follows the table. Two resources
    // of 3 and 5 bytes get offsets 12 and 19, since each takes 4 more bytes for its size.
    uint32_t offset = uint32_t(4 + 4 * AResources.size());
    for (const QByteArray& resource : AResources) {
        AppendU32(bytes, offset);
        offset += uint32_t(4 + resource.size());
    }
    for (const QByteArray& resource : AResources) {
        AppendU32(bytes, uint32_t(resource.size()));
        bytes += resource;
    }
    return bytes;
}

QByteArray Png(const QImage& AImage) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return bytes;
}

QByteArray FontMetrics(uint16_t ASpaceWidth, const std::vector<Glyph>& AGlyphs) {
    QByteArray bytes;
    AppendU16(bytes, ASpaceWidth);
    for (const Glyph& glyph : AGlyphs) {
        AppendU8(bytes, glyph.Character);
        // The cast keeps the two's complement bits: -1 is passed on as 0xFFFF.
        AppendU16(bytes, uint16_t(glyph.LeftOffset));
        AppendU16(bytes, glyph.Advance);
        AppendU16(bytes, glyph.Width);
        AppendU16(bytes, glyph.Height);
        for (const float coordinate : {glyph.X1, glyph.Y1, glyph.X2, glyph.Y2}) {
            uint32_t bits = 0;
            // Copies the float's bit pattern, not its value: 1.0 becomes 0x3F800000.
            std::memcpy(&bits, &coordinate, sizeof bits);
            AppendU32(bytes, bits);
        }
    }
    return bytes;
}

} // namespace ProgramResources
