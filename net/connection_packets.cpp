/*
 * Builds the packets that open, keep alive and end a session, plus two server commands, by writing
 * sub-id and fields in wire order.
 */
#include "net/connection_packets.h"

#include "net/packet_string.h"

TLoginRequestPacket::TLoginRequestPacket(const QByteArray& AUsername, const QByteArray& APassword)
    : TPacket(0x02, 0) {
    FStream->WriteByte(0x03);
    FStream->WriteStringNull(CutPacketString(AUsername));
    FStream->WriteStringNull(CutPacketString(APassword));
}

TQuitPacket::TQuitPacket() : TPacket(0x02, 0) {
    FStream->WriteByte(0x05);
}

TFlushServerPacket::TFlushServerPacket() : TPacket(0x03, 0) {
    FStream->WriteByte(0x01);
}

TQuitServerPacket::TQuitServerPacket(const QByteArray& AReason) : TPacket(0x03, 0) {
    FStream->WriteByte(0x02);
    FStream->WriteStringNull(PacketString(AReason));
}

// Fixed length 1: the id is the whole packet, without length field or sub-id.
TNoOpPacket::TNoOpPacket() : TPacket(0xFF, 1) {}
