#pragma once

#include "net/packet.h"

#include <memory>
#include <stdexcept>

// Raised for a compressed packet whose data is no valid zlib stream or announces more than the
// client accepts.
class ECompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Packet $01: the inner packet's size, then the whole inner packet as one zlib stream (level 9).
class TCompressedPacket : public TPacket {
public:
    explicit TCompressedPacket(std::unique_ptr<TPacket> APacket);
};

// Receiver of $01: inflates the payload and dispatches the one inner packet it holds.
void OnCompressedPacket(TEnhancedMemoryStream& ABuffer);
