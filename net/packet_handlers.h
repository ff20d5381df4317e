#pragma once

#include "platform/enhanced_memory_stream.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>

// A receiver's callback: it reads the packet's payload from the stream, whose window is the payload.
// A method of an object is bound into it by the registering object.
using TPacketProcedure = std::function<void(TEnhancedMemoryStream&)>;

// One entry of a handler table: the packet's total length (0 for variable length) and its receiver.
class TPacketHandler {
public:
    TPacketHandler(uint32_t ALength, TPacketProcedure AProc);

    void Process(TEnhancedMemoryStream& ABuffer) const;
    uint32_t PacketLength() const { return FPacketLength; }

private:
    uint32_t FPacketLength;
    TPacketProcedure FPacketProc;
};

using TPacketHandlerTable = std::array<std::unique_ptr<TPacketHandler>, 256>;

// Receivers by packet id and by the sub-id of the administrative packet $03.
extern TPacketHandlerTable PacketHandlers;
extern TPacketHandlerTable AdminPacketHandlers;

class TAdminHandlerAlreadyAssignedException : public std::runtime_error {
public:
    explicit TAdminHandlerAlreadyAssignedException(uint8_t AID);
};

// Frees the entry at AID and stores AHandler there; a null handler removes the receiver.
void RegisterPacketHandler(uint8_t AID, std::unique_ptr<TPacketHandler> AHandler);
// Stores AHandler at AID; raises TAdminHandlerAlreadyAssignedException when the slot is taken.
void AssignAdminPacketHandler(uint8_t AID, std::unique_ptr<TPacketHandler> AHandler);

void InitializePacketHandlers();
void FinalizePacketHandlers();
void InitializeAdminPacketHandlers();
void FinalizeAdminPacketHandlers();
