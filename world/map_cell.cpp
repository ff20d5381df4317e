/*
 * Copies and serialises a terrain cell from its stored fields, bypassing the getters so that a
 * preview never reaches a clone or a record.
 */
#include "world/map_cell.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"

// Handlers fired here still meet a whole TMapCell, with its overrides in force.
TMapCell::~TMapCell() {
    FireDestroyHandlers();
}

std::unique_ptr<TMulBlock> TMapCell::Clone() const {
    auto clone = std::make_unique<TMapCell>(nullptr, nullptr, FX, FY);
    clone->FZ = FZ;
    clone->FTileID = FTileID;
    return clone;
}

void TMapCell::WriteRecord(TByteWriter& AData) const {
    AData.WriteWord(uint16_t(FTileID));
    AData.WriteByte(uint8_t(FZ));
}

void TMapCell::Write(QIODevice& AData) const {
    TByteWriter writer;
    WriteRecord(writer);
    WriteToDevice(AData, writer.Bytes());
}
