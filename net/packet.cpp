/*
 * Starts each packet with its id and, for length 0, a 4-byte placeholder. Stream() fills that in
 * with the current size, so payload added later needs another call.
 */
#include "net/packet.h"

TPacket::TPacket(uint8_t APacketID, uint32_t ALength)
    : FStream(std::make_unique<TEnhancedMemoryStream>()), FPacketID(APacketID), FLength(ALength) {
    FStream->WriteByte(APacketID);
    if (ALength == 0)
        FStream->WriteCardinal(0);
}

TPacket::~TPacket() = default;

TEnhancedMemoryStream& TPacket::Stream() {
    if (FLength == 0) {
        // Position 1 is just behind the id byte.
        FStream->SetPosition(1);
        FStream->WriteCardinal(static_cast<uint32_t>(FStream->GetSize()));
    }
    FStream->SetPosition(0);
    return *FStream;
}
