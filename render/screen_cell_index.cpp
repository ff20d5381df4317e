#include "render/screen_cell_index.h"

#include "world/world_item.h"

#include <algorithm>

namespace {

// A full view shows some thousands of cells; a list spread much wider is left unindexed.
constexpr int64_t kMostCells = int64_t(1) << 20;
// How far back in cell order Before looks for a listed cell.
constexpr size_t kBeforeReach = 64;

uint32_t keyOf(const TWorldItem& AItem) {
    return uint32_t(AItem.X()) << 16 | AItem.Y();
}

} // namespace

void TScreenCellIndex::Build(PScreenEntry AHead) {
    FUsable = false;
    FTerrain.clear();
    // One pass over the items, which lie all over memory; the terrain found is placed from the
    // scratch list.
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    uint32_t previousKey = 0;
    for (PScreenEntry entry = AHead; entry; entry = entry->Next) {
        const TWorldItem* item = entry->Item;
        if (!item)
            return;
        const uint32_t key = keyOf(*item);
        if (key < previousKey)
            return;
        previousKey = key;
        if (item->Kind() != TWorldItemKind::MapCell)
            continue;
        FTerrain.push_back({entry, item->X(), item->Y()});
        left = std::min<int32_t>(left, item->X());
        right = std::max<int32_t>(right, item->X());
        top = std::min<int32_t>(top, item->Y());
        bottom = std::max<int32_t>(bottom, item->Y());
    }
    FLeft = FTop = FColumns = FRows = 0;
    FCells.clear();
    if (right >= 0) {
        if (int64_t(right - left + 1) * int64_t(bottom - top + 1) > kMostCells)
            return;
        FLeft = left;
        FTop = top;
        FColumns = right - left + 1;
        FRows = bottom - top + 1;
    }
    FCells.assign(size_t(FColumns) * size_t(FRows), nullptr);
    for (const TTerrain& terrain : FTerrain) {
        PScreenEntry& cell = FCells[CellOf(terrain.X, terrain.Y)];
        // Two terrain entries of one cell could swap places when re-sorted: the walk decides then.
        if (cell)
            return;
        cell = terrain.Entry;
    }
    FUsable = true;
}

PScreenEntry TScreenCellIndex::Terrain(int32_t AX, int32_t AY) const {
    return FUsable && Inside(AX, AY) ? FCells[CellOf(AX, AY)] : nullptr;
}

PScreenEntry TScreenCellIndex::Before(int32_t AX, int32_t AY) const {
    if (!FUsable || !Inside(AX, AY))
        return nullptr;
    const size_t cell = CellOf(AX, AY);
    for (size_t k = cell; k-- > cell - std::min(cell, kBeforeReach);)
        if (FCells[k])
            return FCells[k];
    return nullptr;
}
