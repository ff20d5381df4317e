#pragma once

#include "net/packet.h"

#include <functional>
#include <memory>

// Where the landscape hands the packets it sends (block requests, freed blocks); it takes the
// packet over. Tests record them instead of sending.
using TPacketSender = std::function<void(std::unique_ptr<TPacket> APacket)>;

// Hands each packet to the connection module while it exists; without one the packet is dropped.
TPacketSender NetworkPacketSender();
