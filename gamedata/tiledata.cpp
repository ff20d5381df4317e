/*
 * Cuts the fixed-length name field out of a record and copies the shared tile properties between
 * two records.
 */
#include "gamedata/tiledata.h"

#include "gamedata/byte_reader.h"
#include "gamedata/mul_text.h"

QByteArray TTiledata::ReadTileName(TByteReader& AData) {
    char name[kNameLength];
    AData.ReadRaw(name, kNameLength);
    return TrimMulText(name, kNameLength);
}

void TTiledata::CopyTiledataTo(TTiledata& ATarget) const {
    ATarget.Flags = Flags;
    ATarget.TileName = TileName;
}
