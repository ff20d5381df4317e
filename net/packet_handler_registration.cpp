/*
 * Registers a handler on construction and clears its slot on destruction, subject to the release
 * mode.
 */
#include "net/packet_handler_registration.h"

#include <memory>
#include <utility>

TPacketHandlerRegistration::TPacketHandlerRegistration(uint8_t AID, uint32_t ALength, TPacketProcedure AProc,
                                                       TRelease ARelease)
    : FID(AID), FRelease(ARelease) {
    auto handler = std::make_unique<TPacketHandler>(ALength, std::move(AProc));
    FHandler = handler.get();
    RegisterPacketHandler(AID, std::move(handler));
}

TPacketHandlerRegistration::~TPacketHandlerRegistration() {
    // FHandler is only compared, never dereferenced: a later registration may already have freed
    // the handler it points to.
    if (FRelease == TRelease::AnyReceiver || PacketHandlers[FID].get() == FHandler)
        RegisterPacketHandler(FID, nullptr);
}
