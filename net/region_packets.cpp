/*
 * Builds the region requests and reads the region fields of the replies. Each constructor appends
 * a sub-id byte and then its fields to FStream; the readers continue from the stream's current
 * position, so the caller keeps the wire order.
 */
#include "net/region_packets.h"

#include "net/packet_string.h"
#include "platform/enhanced_memory_stream.h"

#include <algorithm>

namespace {

constexpr uint8_t kAdminPacketID = 0x03;

} // namespace

TModifyRegionPacket::TModifyRegionPacket(const TRegionInfo& ARegionInfo) : TPacket(kAdminPacketID, 0) {
    FStream->WriteByte(TRegionPacketID::Modify);
    FStream->WriteStringNull(PacketString(ARegionInfo.Name));
    // Keeps the count byte equal to the number of areas written: 300 areas unclamped would
    // announce 44.
    const int count = std::min(ARegionInfo.Areas.Count(), kMaxRegionAreas);
    FStream->WriteByte(uint8_t(count));
    for (int i = 0; i < count; ++i) {
        const TRect32 area = ARegionInfo.Areas.Rects(i);
        // The cast wraps values outside 16 bits: -1 goes out as 65535.
        FStream->WriteWord(uint16_t(area.Left));
        FStream->WriteWord(uint16_t(area.Top));
        FStream->WriteWord(uint16_t(area.Right));
        FStream->WriteWord(uint16_t(area.Bottom));
    }
}

TDeleteRegionPacket::TDeleteRegionPacket(const QByteArray& AName) : TPacket(kAdminPacketID, 0) {
    FStream->WriteByte(TRegionPacketID::Delete);
    FStream->WriteStringNull(PacketString(AName));
}

TRequestRegionListPacket::TRequestRegionListPacket() : TPacket(kAdminPacketID, 0) {
    FStream->WriteByte(TRegionPacketID::List);
}

QByteArray ReadRegionName(TEnhancedMemoryStream& AStream) {
    return ReadPacketString(AStream);
}

// Appends to what AAreas already holds; nothing is cleared here.
void ReadRegionAreas(TEnhancedMemoryStream& AStream, TRectList& AAreas) {
    const uint8_t count = AStream.ReadByte();
    for (int i = 0; i < count; ++i) {
        // Separate locals fix the read order, which C++ leaves open between function arguments.
        const uint16_t left = AStream.ReadWord();
        const uint16_t top = AStream.ReadWord();
        const uint16_t right = AStream.ReadWord();
        const uint16_t bottom = AStream.ReadWord();
        AAreas.Add(left, top, right, bottom);
    }
}
