/*
 * Reads, copies and writes one terrain tile record. ReadFrom and ToBytes must keep the same field
 * order: 8 bytes of flags, 2 of texture number and 20 of name, 30 in all.
 */
#include "gamedata/land_tiledata.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"

void TLandTiledata::ReadFrom(TByteReader& AData) {
    Flags = AData.ReadUInt64();
    TextureID = AData.ReadWord();
    TileName = ReadTileName(AData);
}

std::unique_ptr<TMulBlock> TLandTiledata::Clone() const {
    auto copy = std::make_unique<TLandTiledata>();
    copy->Assign(*this);
    return copy;
}

void TLandTiledata::Assign(const TLandTiledata& ASource) {
    // Copies the TTiledata part; TextureID is the one field added here.
    ASource.CopyTiledataTo(*this);
    TextureID = ASource.TextureID;
}

QByteArray TLandTiledata::ToBytes() const {
    TByteWriter writer;
    writer.WriteUInt64(Flags);
    writer.WriteWord(TextureID);
    writer.WriteFixedText(TileName, kNameLength);
    return writer.Bytes();
}

void TLandTiledata::Write(QIODevice& AData) const {
    WriteToDevice(AData, ToBytes());
}
