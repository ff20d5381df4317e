/*
 * Ties a slot of the admin receiver table to an object's lifetime.
 */
#include "net/admin_packet_handler_registration.h"

#include <memory>
#include <utility>

TAdminPacketHandlerRegistration::TAdminPacketHandlerRegistration(uint8_t AID, TPacketProcedure AProc)
    : FID(AID) {
    auto handler = std::make_unique<TPacketHandler>(0, std::move(AProc));
    // Kept only for comparison in the destructor; the table owns the handler.
    FHandler = handler.get();
    AssignAdminPacketHandler(AID, std::move(handler));
}

TAdminPacketHandlerRegistration::~TAdminPacketHandlerRegistration() {
    if (AdminPacketHandlers[FID].get() == FHandler)
        AdminPacketHandlers[FID].reset();
}
