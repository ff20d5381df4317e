#pragma once

#include "world/tile_groups_file.h"

#include <QStringList>
#include <vector>

class QTreeWidget;

// Replaces the nodes of ATree by AGroups, one TTileGroupItem per group, sub-groups as children.
// The tree's selection signal stays quiet: dropping the selection here refills nothing.
void FillTileGroupTree(QTreeWidget& ATree, const std::vector<TTileGroupNode>& AGroups);

// Reads the first of APlaces that exists into ATree; none leaves it empty. A file that cannot be
// read or parsed leaves the tree empty and is reported with its name, line and column; the file
// is left where it is, since nothing here ever writes it.
void LoadTileGroupTree(QTreeWidget& ATree, const QStringList& APlaces);
