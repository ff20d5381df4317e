// Reads arbitrary payloads as the server's radar packet, with a small map and a large one.
#include "net/radar_packet.h"
#include "platform/enhanced_memory_stream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize) {
    for (const size_t maxColors : {size_t(4), size_t(768) * 512}) {
        TEnhancedMemoryStream stream;
        stream.Write(AData, int32_t(ASize));
        stream.SetPosition(0);
        const TRadarPacket packet = TRadarPacket::Read(stream, maxColors);
        if (packet.Colors.size() > maxColors || packet.Colors.size() * 2 > ASize)
            std::abort();
    }
    return 0;
}
