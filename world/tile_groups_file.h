#pragma once

#include "world/tile_group_info.h"

#include <QString>
#include <stdexcept>
#include <vector>

class QIODevice;

// One group of "gtiles.xml" with its sub-groups in file order.
struct TTileGroupNode {
    QString Name;
    TTileGroupInfo Info;
    std::vector<TTileGroupNode> Children;
};

// A groups file that the XML reader rejects, with where it stopped.
class TTileGroupsError : public std::runtime_error {
public:
    TTileGroupsError(const QString& AMessage, qint64 ALine, qint64 AColumn);
    QString Message;
    qint64 Line;
    qint64 Column;
};

// Groups nested deeper than this are passed over with everything inside them: the tree and its
// selection walk the nesting level by level.
inline constexpr int kMaxTileGroupDepth = 256;

// Reads the groups of a "gtiles.xml" document. Element and attribute names ignore the case of
// ASCII letters and the root's name is not looked at; "genericnode" elements directly under the
// root or under a group are groups, and a group's "tile" and "land" elements (terrain) and "item"
// elements (statics, +$4000) with a valid "id" are its tiles. Throws TTileGroupsError.
std::vector<TTileGroupNode> ReadTileGroups(QIODevice& ADevice);

// A group's "nodes" attribute as its sub-group depth: -1 is every level, other negatives and
// text that is no integer 0, larger values their low 16 bits.
uint16_t TileGroupDepth(const QString& AText);
