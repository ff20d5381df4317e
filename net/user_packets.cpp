/*
 * Builds the account requests and reads an account's details from a reply. Strings go out
 * NUL-terminated after the sub-id byte, and lists are preceded by a count byte, so writer and
 * reader must agree on field order.
 */
#include "net/user_packets.h"

#include "net/packet_string.h"
#include "platform/enhanced_memory_stream.h"

#include <algorithm>

namespace {

constexpr uint8_t kAdminPacketID = 0x03;

} // namespace

TModifyUserPacket::TModifyUserPacket(const QByteArray& AUsername, const QByteArray& APassword,
                                     TAccessLevel AAccessLevel, const QList<QByteArray>& ARegions)
    : TPacket(kAdminPacketID, 0) {
    FStream->WriteByte(TUserPacketID::Modify);
    FStream->WriteStringNull(PacketString(AUsername));
    FStream->WriteStringNull(PacketString(APassword));
    FStream->WriteByte(static_cast<uint8_t>(AAccessLevel));
    // The same clamped count drives the byte and the loop; 256 regions unclamped would announce 0
    // and still send 256 names.
    const qsizetype count = std::min<qsizetype>(ARegions.size(), kMaxUserRegions);
    FStream->WriteByte(uint8_t(count));
    for (qsizetype i = 0; i < count; ++i)
        FStream->WriteStringNull(PacketString(ARegions[i]));
}

TDeleteUserPacket::TDeleteUserPacket(const QByteArray& AUsername) : TPacket(kAdminPacketID, 0) {
    FStream->WriteByte(TUserPacketID::Delete);
    FStream->WriteStringNull(PacketString(AUsername));
}

TRequestUserListPacket::TRequestUserListPacket() : TPacket(kAdminPacketID, 0) {
    FStream->WriteByte(TUserPacketID::List);
}

// Leaves AAccount.Name alone: the stream must already stand past the name, at the level byte.
void ReadUserAccountDetails(TEnhancedMemoryStream& AStream, TUserAccount& AAccount) {
    AAccount.AccessLevel = static_cast<TAccessLevel>(AStream.ReadByte());
    const uint8_t count = AStream.ReadByte();
    // A reused account would otherwise keep its earlier regions in front of the new ones.
    AAccount.Regions.clear();
    for (int i = 0; i < count; ++i)
        AAccount.Regions.append(ReadPacketString(AStream));
}
