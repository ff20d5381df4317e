#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class TEnhancedMemoryStream;

// The server's radar packet $0D (variable length), read from its payload: the checksum of the
// radar colours ($01), the whole map ($02: colour words in column-major order, x * height + y) or
// one block ($03). Any other sub-id, and a checksum or block cut short, is ignored (TKind::Other).
struct TRadarPacket {
    static constexpr uint8_t kID = 0x0D;

    enum class TKind : uint8_t { Other, Checksum = 0x01, WholeMap = 0x02, OneBlock = 0x03 };

    TKind Kind = TKind::Other;
    uint32_t Checksum = 0;
    std::vector<uint16_t> Colors;
    uint16_t X = 0;
    uint16_t Y = 0;
    uint16_t Color = 0;

    // Reads the payload. Of a whole map at most AMaxColors words are taken (the map's block count),
    // so a payload longer than the map costs no memory beyond it; an odd last byte is ignored.
    static TRadarPacket Read(TEnhancedMemoryStream& ABuffer, size_t AMaxColors);
};
