#pragma once

#include "net/packet_handlers.h"

#include <cstdint>

// A receiver in AdminPacketHandlers for as long as the registration lives. Taking a slot that is
// already taken raises TAdminHandlerAlreadyAssignedException; the slot is cleared again only while
// it still holds this receiver. As members of a window, the registrations made before a failed
// step of its creation are undone, so the next login can take the sub-ids again.
class TAdminPacketHandlerRegistration {
public:
    TAdminPacketHandlerRegistration(uint8_t AID, TPacketProcedure AProc);
    ~TAdminPacketHandlerRegistration();
    TAdminPacketHandlerRegistration(const TAdminPacketHandlerRegistration&) = delete;
    TAdminPacketHandlerRegistration& operator=(const TAdminPacketHandlerRegistration&) = delete;

    uint8_t ID() const { return FID; }

private:
    uint8_t FID;
    const TPacketHandler* FHandler;
};
