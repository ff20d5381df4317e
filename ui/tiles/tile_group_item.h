#pragma once

#include "world/tile_group_info.h"

#include <QTreeWidgetItem>

// A node of the group tree: one group, owning its record; its children are its sub-groups.
class TTileGroupItem : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 1;

    explicit TTileGroupItem(TTileGroupInfo AInfo = {}) : QTreeWidgetItem(kType), Info(std::move(AInfo)) {}

    // The record of a node, or null for a node that is no group.
    static const TTileGroupInfo* InfoOf(const QTreeWidgetItem* AItem) {
        return AItem && AItem->type() == kType ? &static_cast<const TTileGroupItem*>(AItem)->Info : nullptr;
    }

    TTileGroupInfo Info;
};
