/*
 * Reads the sub-id byte and dispatches on it; empty slots are ignored.
 */
#include "net/admin_packet.h"

#include "net/packet_handlers.h"

void OnAdminHandlerPacket(TEnhancedMemoryStream& ABuffer) {
    const uint8_t subId = ABuffer.ReadByte();
    if (const auto& handler = AdminPacketHandlers[subId])
        handler->Process(ABuffer);
}
