#pragma once

#include "gamedata/mul_block.h"
#include "gamedata/tiledata_flags.h"

#include <QByteArray>

class TByteReader;
class TByteWriter;

// The properties that terrain and static tiles share: the 64 flag bits and the name (raw
// Windows-1251 bytes, trimmed). Only the two descendants are made.
class TTiledata : public TMulBlock {
public:
    static constexpr int kNameLength = 20;

    bool HasFlag(TTileDataFlag AFlag) const { return (Flags & TileDataFlagMask(AFlag)) != 0; }

    TTileDataFlags Flags = 0;
    QByteArray TileName;

protected:
    TTiledata() : TMulBlock(TWithoutDestroyList{}) {}
    // The 20 name bytes at the reader's position, trimmed.
    static QByteArray ReadTileName(TByteReader& AData);
    void CopyTiledataTo(TTiledata& ATarget) const;
};
