#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class TWorldItem;

// List ids, the one id space of the tile lists: a terrain tile keeps its number, a static tile is
// $4000 + its static number.

// The list id of a map item: its tile id, plus $4000 for a static.
int32_t TileListID(const TWorldItem& AItem);

// The list id that the id search of a tile list looks for. AText is the number in the notation of
// the tile-id lists, optionally followed by 'S' or 'T' (counted only when the text is longer than
// one character); without a letter, ATerrain chooses the kind. No value when the number does not
// read. In 64 bits: a static number near the top of the 32-bit range does not wrap into a valid id.
std::optional<int64_t> ParseTileSearch(const QString& AText, bool ATerrain);
