/*
 * Builds the client's map requests, each complete once its constructor returns. The block request
 * has a variable length; the others pass TPacket a fixed total that counts the id byte and must
 * match the bytes written here. Packets about an existing static write its identity first and the
 * new value after it.
 */
#include "net/map_packets.h"

// Length 0 reserves the length field. Each block adds 4 bytes, so three blocks make 5 + 12 = 17
// bytes, and the reader derives the number of entries from that total.
TRequestBlocksPacket::TRequestBlocksPacket(const TBlockCoordsArray& ACoords) : TPacket(0x04, 0) {
    for (const TBlockCoords& coords : ACoords) {
        FStream->WriteWord(coords.X);
        FStream->WriteWord(coords.Y);
    }
}

TFreeBlockPacket::TFreeBlockPacket(uint16_t AX, uint16_t AY) : TPacket(0x05, 5) {
    FStream->WriteWord(AX);
    FStream->WriteWord(AY);
}

// The total of 8 is 1 for the id, 2 + 2 for the cell, 1 for the altitude and 2 for the tile.
TDrawMapPacket::TDrawMapPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID) : TPacket(0x06, 8) {
    FStream->WriteWord(AX);
    FStream->WriteWord(AY);
    FStream->WriteShortInt(AZ);
    FStream->WriteWord(ATileID);
}

TInsertStaticPacket::TInsertStaticPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID, uint16_t AHue)
    : TPacket(0x07, 10) {
    WriteStaticIdentity(*FStream, {AX, AY, AZ, ATileID, AHue});
}

void TStaticPacket::WriteStaticItem(const TStaticIdentity& AStaticItem) {
    WriteStaticIdentity(*FStream, AStaticItem);
}

TDeleteStaticPacket::TDeleteStaticPacket(const TStaticIdentity& AStaticItem) : TStaticPacket(0x08, 10) {
    WriteStaticItem(AStaticItem);
}

// One byte more than the 10 of id and identity, for the new altitude. The identity carries the old
// altitude, by which the static is found.
TElevateStaticPacket::TElevateStaticPacket(const TStaticIdentity& AStaticItem, int8_t ANewZ)
    : TStaticPacket(0x09, 11) {
    WriteStaticItem(AStaticItem);
    FStream->WriteShortInt(ANewZ);
}

// Delegates to the identity form, so the byte layout is kept in one place.
TElevateStaticPacket::TElevateStaticPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID,
                                           uint16_t AHue, int8_t ANewZ)
    : TElevateStaticPacket(TStaticIdentity{AX, AY, AZ, ATileID, AHue}, ANewZ) {}

// 10 bytes of id and identity plus two 16-bit coordinates make 14.
TMoveStaticPacket::TMoveStaticPacket(const TStaticIdentity& AStaticItem, uint16_t ANewX, uint16_t ANewY)
    : TStaticPacket(0x0A, 14) {
    WriteStaticItem(AStaticItem);
    FStream->WriteWord(ANewX);
    FStream->WriteWord(ANewY);
}

TMoveStaticPacket::TMoveStaticPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID, uint16_t AHue,
                                     uint16_t ANewX, uint16_t ANewY)
    : TMoveStaticPacket(TStaticIdentity{AX, AY, AZ, ATileID, AHue}, ANewX, ANewY) {}

THueStaticPacket::THueStaticPacket(const TStaticIdentity& AStaticItem, uint16_t ANewHue)
    : TStaticPacket(0x0B, 12) {
    WriteStaticItem(AStaticItem);
    FStream->WriteWord(ANewHue);
}

THueStaticPacket::THueStaticPacket(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATileID, uint16_t AHue,
                                   uint16_t ANewHue)
    : THueStaticPacket(TStaticIdentity{AX, AY, AZ, ATileID, AHue}, ANewHue) {}
