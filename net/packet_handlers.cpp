/*
 * Owns the two receiver tables, indexed by packet id and by administrative sub-id, and the rules
 * for filling them. Main entries may be replaced freely, while an administrative slot must be
 * empty before it is assigned. The Initialize functions empty their table first, so other
 * receivers have to be registered after them.
 */
#include "net/packet_handlers.h"

#include "net/admin_packet.h"
#include "net/compressed_packet.h"

#include <QString>

TPacketHandlerTable PacketHandlers;
TPacketHandlerTable AdminPacketHandlers;

TPacketHandler::TPacketHandler(uint32_t ALength, TPacketProcedure AProc)
    : FPacketLength(ALength), FPacketProc(std::move(AProc)) {}

void TPacketHandler::Process(TEnhancedMemoryStream& ABuffer) const {
    // Calling an empty std::function would throw, so an entry without a procedure ignores its
    // packet.
    if (!FPacketProc)
        return;
    // A receiver may replace its own entry while it runs, which frees this object: call a copy.
    const TPacketProcedure proc = FPacketProc;
    proc(ABuffer);
}

TAdminHandlerAlreadyAssignedException::TAdminHandlerAlreadyAssignedException(uint8_t AID)
    : std::runtime_error(
          QString::asprintf("The AdminPacketHandler $%.2X is already assigned!", AID).toStdString()) {}

void RegisterPacketHandler(uint8_t AID, std::unique_ptr<TPacketHandler> AHandler) {
    PacketHandlers[AID] = std::move(AHandler);
}

void AssignAdminPacketHandler(uint8_t AID, std::unique_ptr<TPacketHandler> AHandler) {
    // Throws before the table is touched, so the earlier receiver stays in place and the new
    // handler is freed with the parameter.
    if (AdminPacketHandlers[AID])
        throw TAdminHandlerAlreadyAssignedException(AID);
    AdminPacketHandlers[AID] = std::move(AHandler);
}

namespace {

void clearTable(TPacketHandlerTable& table) {
    for (auto& entry : table)
        entry.reset();
}

} // namespace

void InitializePacketHandlers() {
    clearTable(PacketHandlers);
    // Both built-in receivers have length 0, meaning their packets carry their own length field.
    PacketHandlers[0x01] = std::make_unique<TPacketHandler>(0, &OnCompressedPacket);
    PacketHandlers[0x03] = std::make_unique<TPacketHandler>(0, &OnAdminHandlerPacket);
}

void FinalizePacketHandlers() {
    clearTable(PacketHandlers);
}

void InitializeAdminPacketHandlers() {
    clearTable(AdminPacketHandlers);
}

void FinalizeAdminPacketHandlers() {
    clearTable(AdminPacketHandlers);
}
