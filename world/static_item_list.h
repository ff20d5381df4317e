#pragma once

#include "world/item_list.h"
#include "world/static_item.h"
#include "world/world_item_compare.h"

// A list of statics, owning or not, sorted in draw order.
class TStaticItemList : public TItemList<TStaticItem> {
public:
    using TItemList::Sort;
    using TItemList::TItemList;
    // Through a lambda, so that the inline comparison is inlined into the sort.
    void Sort() {
        TItemList::Sort([](const TStaticItem* A, const TStaticItem* B) { return CompareStaticItems(A, B); });
    }
};
