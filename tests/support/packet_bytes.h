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

// The client's position packet $0C $04 for a cell, written byte by byte.
inline QByteArray PositionPacket(uint16_t AX, uint16_t AY) {
    QByteArray bytes("\x0C\x0A\x00\x00\x00\x04", 6);
    for (const uint16_t value : {AX, AY}) {
        bytes += char(value & 0xFF);
        bytes += char(value >> 8);
    }
    return bytes;
}
