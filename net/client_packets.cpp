#include "net/client_packets.h"

#include "net/packet_string.h"

TUpdateClientPosPacket::TUpdateClientPosPacket(uint16_t AX, uint16_t AY) : TPacket(0x0C, 0) {
    FStream->WriteByte(0x04);
    FStream->WriteWord(AX);
    FStream->WriteWord(AY);
}

TChatMessagePacket::TChatMessagePacket(const QByteArray& AMessage) : TPacket(0x0C, 0) {
    FStream->WriteByte(0x05);
    FStream->WriteStringNull(CutPacketString(AMessage));
}

TGotoClientPosPacket::TGotoClientPosPacket(const QByteArray& AUsername) : TPacket(0x0C, 0) {
    FStream->WriteByte(0x06);
    FStream->WriteStringNull(CutPacketString(AUsername));
}

// The radar requests have a fixed length of 2: the sub-id follows the id without a length field.
TRequestRadarChecksumPacket::TRequestRadarChecksumPacket() : TPacket(0x0D, 2) {
    FStream->WriteByte(0x01);
}

TRequestRadarMapPacket::TRequestRadarMapPacket() : TPacket(0x0D, 2) {
    FStream->WriteByte(0x02);
}
