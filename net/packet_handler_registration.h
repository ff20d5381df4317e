#pragma once

#include "net/packet_handlers.h"

#include <cstdint>

// A receiver in PacketHandlers for as long as the registration lives. By default the slot is
// cleared again only while it still holds this receiver, so a later registration of the id is left
// alone. As a member of a window, it keeps a window whose creation fails half way from leaving a
// receiver that points at freed memory.
class TPacketHandlerRegistration {
public:
    // What the destructor clears: only this receiver, or whatever receiver the id has by then (for
    // an owner of which one exists at a time, whose successor registers after it is gone).
    enum class TRelease { OwnReceiver, AnyReceiver };

    TPacketHandlerRegistration(uint8_t AID, uint32_t ALength, TPacketProcedure AProc,
                               TRelease ARelease = TRelease::OwnReceiver);
    ~TPacketHandlerRegistration();
    TPacketHandlerRegistration(const TPacketHandlerRegistration&) = delete;
    TPacketHandlerRegistration& operator=(const TPacketHandlerRegistration&) = delete;

    uint8_t ID() const { return FID; }

private:
    uint8_t FID;
    TRelease FRelease;
    const TPacketHandler* FHandler;
};
