#pragma once

#include "net/packet.h"

#include <QByteArray>
#include <cstdint>

// $0C $04: the cell in the middle of this client's view, for the other users' lists.
class TUpdateClientPosPacket : public TPacket {
public:
    TUpdateClientPosPacket(uint16_t AX, uint16_t AY);
};

// $0C $05: one chat line, cut to 255 bytes.
class TChatMessagePacket : public TPacket {
public:
    explicit TChatMessagePacket(const QByteArray& AMessage);
};

// $0C $06: asks for the position of another user, named by account (cut to 255 bytes).
class TGotoClientPosPacket : public TPacket {
public:
    explicit TGotoClientPosPacket(const QByteArray& AUsername);
};

// $0D $01: asks for the checksum of the radar map.
class TRequestRadarChecksumPacket : public TPacket {
public:
    TRequestRadarChecksumPacket();
};

// $0D $02: asks for the whole radar map.
class TRequestRadarMapPacket : public TPacket {
public:
    TRequestRadarMapPacket();
};
