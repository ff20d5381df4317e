#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

class TBitSet;

// What a tile-id list does to its bit set: which line kinds count, what is added to the numbers
// of 'S' lines, and the value a listed bit takes.
struct TTileIdListEffect {
    bool Terrain = true;
    bool Statics = true;
    int64_t StaticOffset = 0;
    bool Value = false;
};

// "nodraw.txt": terrain and statics by list id; a listed tile is not drawn.
inline constexpr TTileIdListEffect kNoDrawTilesEffect{true, true, 0x4000, false};
// "unused.txt": terrain and statics by list id; a listed tile is hidden from the tile browser.
inline constexpr TTileIdListEffect kUnusedTilesEffect{true, true, 0x4000, false};
// "vlight.txt": statics by static number; a listed static is a light source.
inline constexpr TTileIdListEffect kLightTilesEffect{false, true, 0, true};

// The whole file; one that exists but cannot be opened or read raises EDataFileError naming it.
QByteArray ReadTileIdListFile(const QString& AFileName);
// Applies the counting lines of AText to ASet. Ids outside the set change nothing.
void ApplyTileIdList(TBitSet& ASet, const QByteArray& AText, const TTileIdListEffect& AEffect);
void ApplyTileIdListFile(TBitSet& ASet, const QString& AFileName, const TTileIdListEffect& AEffect);
