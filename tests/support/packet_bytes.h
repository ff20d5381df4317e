#pragma once

#include <QByteArray>
#include <cstdint>

// A packet of variable length as it goes over the wire, written from the framing: the id, the
// 32-bit little-endian total length (these five bytes included), then the payload.
inline QByteArray VariablePacket(uint8_t AId, const QByteArray& APayload) {
    QByteArray packet(1, char(AId));
    const uint32_t length = uint32_t(APayload.size()) + 5;
    for (int i = 0; i < 4; ++i)
        packet.append(char((length >> (8 * i)) & 0xFF));
    return packet + APayload;
}
