#pragma once

#include "platform/enhanced_memory_stream.h"

#include <cstdint>

// The 9 bytes by which client and server name one static in the static change packets: X, Y, Z,
// the static tile number (without the $4000 of the shared id space) and the hue.
struct TStaticIdentity {
    uint16_t X = 0;
    uint16_t Y = 0;
    int8_t Z = 0;
    uint16_t TileID = 0;
    uint16_t Hue = 0;
};

inline void WriteStaticIdentity(TEnhancedMemoryStream& AStream, const TStaticIdentity& AIdentity) {
    AStream.WriteWord(AIdentity.X);
    AStream.WriteWord(AIdentity.Y);
    AStream.WriteShortInt(AIdentity.Z);
    AStream.WriteWord(AIdentity.TileID);
    AStream.WriteWord(AIdentity.Hue);
}
