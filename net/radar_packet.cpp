/*
 * Turns a radar payload into a TRadarPacket: the first byte picks the kind, and the bytes left
 * decide whether or how much of its fields is read. Every early return hands back the defaults, so
 * Kind alone tells which fields hold data.
 */
#include "net/radar_packet.h"

#include "platform/enhanced_memory_stream.h"

#include <QtEndian>
#include <algorithm>

namespace {

// Clamped at 0 because the result is also cast to size_t, where a negative difference would become
// a huge count.
int32_t remainingBytes(TEnhancedMemoryStream& ABuffer) {
    return std::max(ABuffer.GetSize() - ABuffer.GetPosition(), 0);
}

} // namespace

TRadarPacket TRadarPacket::Read(TEnhancedMemoryStream& ABuffer, size_t AMaxColors) {
    TRadarPacket packet;
    if (remainingBytes(ABuffer) < 1)
        return packet;
    const uint8_t sub = ABuffer.ReadByte();
    // A checksum or a block cut short would read as zeros: ignored like an unknown sub-id.
    if ((sub == 0x01 && remainingBytes(ABuffer) < 4) || (sub == 0x03 && remainingBytes(ABuffer) < 6))
        return packet;
    switch (sub) {
    case 0x01:
        packet.Kind = TKind::Checksum;
        packet.Checksum = ABuffer.ReadCardinal();
        break;
    case 0x02: {
        packet.Kind = TKind::WholeMap;
        // The division rounds down: 7 bytes left give 3 colours, and an AMaxColors of 2 cuts that
        // to 2.
        const size_t count = std::min(size_t(remainingBytes(ABuffer)) / 2, AMaxColors);
        std::vector<uint8_t> bytes(count * 2);
        ABuffer.Read(bytes.data(), int32_t(bytes.size()));
        packet.Colors.resize(count);
        qFromLittleEndian<uint16_t>(bytes.data(), qsizetype(count), packet.Colors.data());
        break;
    }
    case 0x03:
        packet.Kind = TKind::OneBlock;
        packet.X = ABuffer.ReadWord();
        packet.Y = ABuffer.ReadWord();
        packet.Color = ABuffer.ReadWord();
        break;
    default:
        break;
    }
    return packet;
}
