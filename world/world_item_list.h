#pragma once

#include "world/item_list.h"
#include "world/world_item.h"
#include "world/world_item_compare.h"

// A list of world items of any kind, owning or not, sorted in draw order.
class TWorldItemList : public TItemList<TWorldItem> {
public:
    using TItemList::Sort;
    using TItemList::TItemList;
    // Through a lambda, so that the inline comparison is inlined into the sort.
    void Sort() {
        TItemList::Sort([](const TWorldItem* A, const TWorldItem* B) { return CompareWorldItems(A, B); });
    }
};
