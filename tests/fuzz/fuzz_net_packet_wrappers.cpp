// Feeds arbitrary payloads to the compressed and administrative wrappers with receivers that read
// everything they are given.
#include "net/packet_handlers.h"
#include "net/packet_size_limit.h"

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

void readAll(TEnhancedMemoryStream& stream) {
    while (stream.GetPosition() < stream.GetSize() + 2) {
        stream.ReadStringNull();
        stream.ReadCardinal();
    }
}

bool setUp() {
    InitializeAdminPacketHandlers();
    InitializePacketHandlers();
    SetMaxPacketSize(64 * 1024);
    RegisterPacketHandler(0x04, std::make_unique<TPacketHandler>(0, readAll));
    RegisterPacketHandler(0x06, std::make_unique<TPacketHandler>(8, readAll));
    for (uint8_t sub = 5; sub <= 10; ++sub)
        AssignAdminPacketHandler(sub, std::make_unique<TPacketHandler>(0, readAll));
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    (void)ready;
    if (size < 1)
        return 0;
    // The first byte picks the wrapper, the rest is its payload window.
    const uint8_t id = (data[0] & 1) ? 0x01 : 0x03;
    TEnhancedMemoryStream stream;
    stream.WriteByte(id);
    stream.WriteCardinal(uint32_t(size + 4));
    stream.Write(data + 1, int32_t(size - 1));
    stream.SetPosition(5);
    stream.Lock(5, int32_t(size - 1));
    try {
        PacketHandlers[id]->Process(stream);
    } catch (const std::exception&) {
    }
    return 0;
}
