#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>
#include <vector>

class QMimeData;

// The one drag-and-drop format of the tile lists: their list ids, packed as little-endian 32-bit
// integers in the lists' top-down order.
inline constexpr char kTileIdMimeType[] = "application/x-vellmar-tile-ids";

QByteArray EncodeTileIds(std::span<const int32_t> AIds);
// Empty for data whose length is not a whole number of ids (a drop from elsewhere).
std::vector<int32_t> DecodeTileIds(const QByteArray& ABytes);
// The ids of a drag, or empty when it carries none.
std::vector<int32_t> TileIdsOf(const QMimeData& AData);
