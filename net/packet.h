#pragma once

#include "platform/enhanced_memory_stream.h"

#include <cstdint>
#include <memory>

// An outgoing packet: the id byte, for a variable-length packet (length 0) the 32-bit total
// length, then the payload written by the descendant's constructor.
class TPacket {
public:
    TPacket(uint8_t APacketID, uint32_t ALength);
    virtual ~TPacket();
    TPacket(const TPacket&) = delete;
    TPacket& operator=(const TPacket&) = delete;

    // The packet's bytes at position 0; a variable-length packet gets its length field filled in.
    TEnhancedMemoryStream& Stream();

    uint8_t PacketID() const { return FPacketID; }
    uint32_t PacketLength() const { return FLength; }

protected:
    std::unique_ptr<TEnhancedMemoryStream> FStream;
    uint8_t FPacketID;
    uint32_t FLength;
};
