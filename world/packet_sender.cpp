/*
 * Looks up dmNetwork at each send, so a sender made before the connection works once it exists.
 */
#include "world/packet_sender.h"

#include "net/dm_network.h"

TPacketSender NetworkPacketSender() {
    return [](std::unique_ptr<TPacket> APacket) {
        if (dmNetwork)
            dmNetwork->Send(std::move(APacket));
    };
}
