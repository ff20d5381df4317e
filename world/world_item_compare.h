#pragma once

#include "world/static_item.h"
#include "world/world_item.h"

#include <cstdint>

namespace world_item_compare_detail {

// -1, 0 or 1: the sign of A - B without computing it, since priorities and solvers use the whole
// 32-bit range (a preview's solver is $7FFFFFFF).
template <class T> constexpr int32_t Sign(T A, T B) {
    return (A > B) - (A < B);
}

} // namespace world_item_compare_detail

// The one draw order of the map: X, then Y, then Priority, then a map cell before a static or a
// virtual tile, then PrioritySolver. Negative when A is drawn first, positive when B is, 0 when
// neither is. Statics and virtual tiles rank alike, so the order is a strict weak order.
inline int32_t CompareWorldItems(const TWorldItem* A, const TWorldItem* B) {
    using world_item_compare_detail::Sign;
    if (A->X() != B->X())
        return Sign(A->X(), B->X());
    if (A->Y() != B->Y())
        return Sign(A->Y(), B->Y());
    if (A->Priority != B->Priority)
        return Sign(A->Priority, B->Priority);
    const bool aIsCell = A->Kind() == TWorldItemKind::MapCell;
    const bool bIsCell = B->Kind() == TWorldItemKind::MapCell;
    if (aIsCell != bIsCell)
        return aIsCell ? -1 : 1;
    return Sign(A->PrioritySolver, B->PrioritySolver);
}

// The draw order in the form the static lists sort with.
inline int32_t CompareStaticItems(const TStaticItem* A, const TStaticItem* B) {
    return CompareWorldItems(A, B);
}
