#pragma once

#include "net/block_coords.h"
#include "net/packet.h"
#include "net/static_identity.h"

#include <cstdint>

// $04: asks for the listed blocks; the entries follow the length field without a count.
class TRequestBlocksPacket : public TPacket {
public:
    explicit TRequestBlocksPacket(const TBlockCoordsArray& ACoords);
};

// $05: tells the server that the client no longer holds a block.
class TFreeBlockPacket : public TPacket {
public:
    TFreeBlockPacket(uint16_t AX, uint16_t AY);
};

// $06: sets the altitude and terrain tile of one cell.
class TDrawMapPacket : public TPacket {
public:
    TDrawMapPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID);
};

// $07: places a new static.
class TInsertStaticPacket : public TPacket {
public:
    TInsertStaticPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID, uint16_t AHue);
};

// The base of the packets that change one existing static, which they name by its identity.
class TStaticPacket : public TPacket {
public:
    using TPacket::TPacket;
    void WriteStaticItem(const TStaticIdentity& AStaticItem);
};

// $08: removes a static.
class TDeleteStaticPacket : public TStaticPacket {
public:
    explicit TDeleteStaticPacket(const TStaticIdentity& AStaticItem);
};

// $09: gives a static a new altitude. The value form builds undo packets.
class TElevateStaticPacket : public TStaticPacket {
public:
    TElevateStaticPacket(const TStaticIdentity& AStaticItem, int8_t ANewZ);
    TElevateStaticPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID, uint16_t AHue, int8_t ANewZ);
};

// $0A: moves a static to another cell.
class TMoveStaticPacket : public TStaticPacket {
public:
    TMoveStaticPacket(const TStaticIdentity& AStaticItem, uint16_t ANewX, uint16_t ANewY);
    TMoveStaticPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID, uint16_t AHue, uint16_t ANewX,
                      uint16_t ANewY);
};

// $0B: gives a static another hue.
class THueStaticPacket : public TStaticPacket {
public:
    THueStaticPacket(const TStaticIdentity& AStaticItem, uint16_t ANewHue);
    THueStaticPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID, uint16_t AHue, uint16_t ANewHue);
};
