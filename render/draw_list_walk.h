#pragma once

#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "world/map_cell.h"
#include "world/world_item.h"

#include <cstdint>

// What the passes over the whole draw list share: a walk that asks for the memory of the entries
// ahead before it reaches them, and the item reads without virtual calls.

// GetZ and GetTileID without the virtual call: only a terrain cell answers them with anything but
// the stored values (its preview).
inline int32_t DrawZ(const TWorldItem& AItem) {
    if (AItem.Kind() == TWorldItemKind::MapCell)
        return static_cast<const TMapCell&>(AItem).TMapCell::GetZ();
    return AItem.Z();
}

inline int32_t DrawTileID(const TWorldItem& AItem) {
    if (AItem.Kind() == TWorldItemKind::MapCell)
        return static_cast<const TMapCell&>(AItem).TMapCell::GetTileID();
    return AItem.TileID();
}

namespace draw_list_walk {

// How many entries ahead the walk asks for the items (the entries' own fields twice as far again):
// the reads of several entries then overlap instead of waiting one after the other.
inline constexpr int kReadAhead = 12;

// The lines of the fields that DrawZ, DrawTileID, X, Y and Kind read, which lie after the base
// class's first 64 bytes and end within a cell's size; the line of the table pointer is not needed
// without virtual calls.
inline void ReadItemAhead(const TWorldItem* AItem) {
    if (!AItem)
        return;
    const char* bytes = reinterpret_cast<const char*>(AItem);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + sizeof(TMapCell) - 1);
}

// The entries of a rebuild lie one after the other in the list's pool, in draw order, so the fields
// that the walk reads (the links, the item and the state, which may lie on another line) are asked
// for by address before it reaches them. Where the order differs the hint is wasted, never wrong.
inline void ReadEntriesAhead(PScreenEntry AEntry) {
    constexpr uintptr_t distance = 2 * kReadAhead * sizeof(TScreenEntry);
    const auto readAhead = [](const void* AField) {
        __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(AField) + distance));
    };
    readAhead(&AEntry->Next);
    readAhead(&AEntry->Item);
    readAhead(&AEntry->State);
}

} // namespace draw_list_walk

// Calls AVisit(PScreenEntry) for every entry of ABuffer in draw order. AVisit may change the
// entries' fields but not the list's links.
template <class TVisit> void WalkDrawList(const TScreenBuffer& ABuffer, TVisit&& AVisit) {
    using namespace draw_list_walk;
    PScreenEntry ahead = ABuffer.Head();
    for (int n = 0; n < kReadAhead && ahead; ++n)
        ahead = ahead->Next;
    for (PScreenEntry entry = ABuffer.Head(); entry; entry = entry->Next) {
        if (ahead) {
            ReadItemAhead(ahead->Item);
            ReadEntriesAhead(ahead);
            ahead = ahead->Next;
        }
        AVisit(entry);
    }
}
