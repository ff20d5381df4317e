/*
 * Converts a static tile record between its fields and its file form. ReadFrom and ToBytes must go
 * through the same fields in the same order and widths, since nothing else fixes the offsets;
 * Write sends what ToBytes builds.
 */
#include "gamedata/static_tiledata.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"

void TStaticTiledata::ReadFrom(TByteReader& AData) {
    Flags = AData.ReadUInt64();
    Kept8 = AData.ReadByte();
    LightID = AData.ReadByte();
    Kept10 = AData.ReadWord();
    Kept12 = AData.ReadByte();
    Kept13 = AData.ReadByte();
    Kept14 = AData.ReadWord();
    Kept16 = AData.ReadByte();
    Kept17 = AData.ReadByte();
    Kept18 = AData.ReadWord();
    Height = AData.ReadByte();
    // The fields before the name take 8+1+1+2+1+1+2+1+1+2+1 = 21 bytes, so the name starts at
    // offset 21.
    TileName = ReadTileName(AData);
}

std::unique_ptr<TMulBlock> TStaticTiledata::Clone() const {
    auto copy = std::make_unique<TStaticTiledata>();
    copy->Assign(*this);
    return copy;
}

void TStaticTiledata::Assign(const TStaticTiledata& ASource) {
    // The base class copies its own part; a field added to this class must be added below, or
    // Clone loses it.
    ASource.CopyTiledataTo(*this);
    Kept8 = ASource.Kept8;
    LightID = ASource.LightID;
    Kept10 = ASource.Kept10;
    Kept12 = ASource.Kept12;
    Kept13 = ASource.Kept13;
    Kept14 = ASource.Kept14;
    Kept16 = ASource.Kept16;
    Kept17 = ASource.Kept17;
    Kept18 = ASource.Kept18;
    Height = ASource.Height;
}

QByteArray TStaticTiledata::ToBytes() const {
    TByteWriter writer;
    writer.WriteUInt64(Flags);
    writer.WriteByte(Kept8);
    writer.WriteByte(LightID);
    writer.WriteWord(Kept10);
    writer.WriteByte(Kept12);
    writer.WriteByte(Kept13);
    writer.WriteWord(Kept14);
    writer.WriteByte(Kept16);
    writer.WriteByte(Kept17);
    writer.WriteWord(Kept18);
    writer.WriteByte(Height);
    writer.WriteFixedText(TileName, kNameLength);
    return writer.Bytes();
}

void TStaticTiledata::Write(QIODevice& AData) const {
    WriteToDevice(AData, ToBytes());
}
