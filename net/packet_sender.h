#pragma once

#include "net/packet.h"

#include <functional>
#include <memory>

// Where the landscape hands the packets it sends (block requests, freed blocks); it takes the
// packet over. The start-up wires it to the connection module (NetworkPacketSender); tests record
// the packets instead of sending.
using TPacketSender = std::function<void(std::unique_ptr<TPacket> APacket)>;
