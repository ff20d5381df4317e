/*
 * Ties a slot of PacketHandlers to the lifetime of one object.
 */
#include "ui/main_window/frm_main_links.h"

#include <memory>
#include <utility>

TPacketHandlerRegistration::TPacketHandlerRegistration(uint8_t AID, uint32_t ALength, TPacketProcedure AProc)
    : FID(AID) {
    auto handler = std::make_unique<TPacketHandler>(ALength, std::move(AProc));
    // Read before the move below leaves handler empty; the destructor compares this pointer with
    // the slot.
    FHandler = handler.get();
    RegisterPacketHandler(AID, std::move(handler));
}

TPacketHandlerRegistration::~TPacketHandlerRegistration() {
    if (PacketHandlers[FID].get() == FHandler) RegisterPacketHandler(FID, nullptr);
}
