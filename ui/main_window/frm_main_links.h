#pragma once

#include "net/packet_handlers.h"

#include <cstdint>

// A receiver in PacketHandlers for as long as the registration lives. The slot is cleared again
// only while it still holds this receiver, so a later registration of the id is left alone. As a
// member of a window, it keeps a window whose creation fails half way from leaving a receiver that
// points at freed memory.
class TPacketHandlerRegistration {
public:
    TPacketHandlerRegistration(uint8_t AID, uint32_t ALength, TPacketProcedure AProc);
    ~TPacketHandlerRegistration();
    TPacketHandlerRegistration(const TPacketHandlerRegistration&) = delete;
    TPacketHandlerRegistration& operator=(const TPacketHandlerRegistration&) = delete;

    uint8_t ID() const { return FID; }

private:
    uint8_t FID;
    const TPacketHandler* FHandler;
};
