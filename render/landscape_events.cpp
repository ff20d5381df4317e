/*
 * Patches single entries of the draw list in place. An entry is first put where it belongs in draw
 * order and only then handed to APrepare. Moves and insertions rely on the buffer's sorting, while
 * a hue change leaves the order alone and just searches for the entry. A false result means that
 * APrepare was not called.
 */
#include "render/landscape_events.h"

#include "render/map_view_geometry.h"
#include "render/screen_buffer.h"
#include "render/screen_cell_index.h"
#include "render/screen_entry.h"
#include "world/map_cell.h"
#include "world/static_item.h"

#include <array>

bool RefreshCellEntries(TScreenBuffer& ABuffer, TMapCell& ACell, const TPrepareEntry& APrepare) {
    const PScreenEntry entry = ABuffer.UpdateSortOrder(&ACell);
    if (!entry)
        return false;
    APrepare(*entry);

    // Signed, so that a neighbour left of column 0 or above row 0 (a wrapped 65535) never matches.
    const int32_t x = ACell.X();
    const int32_t y = ACell.Y();
    struct TNeighbour {
        int32_t X;
        int32_t Y;
        PScreenEntry Entry;
    };
    std::array<TNeighbour, 7> neighbours{{{x - 1, y - 1, nullptr},
                                          {x, y - 1, nullptr},
                                          {x - 1, y, nullptr},
                                          {x, y + 1, nullptr},
                                          {x + 1, y, nullptr},
                                          {x - 1, y + 1, nullptr},
                                          {x + 1, y - 1, nullptr}}};
    // Counts the neighbours not found yet, so that the walk below can stop early.
    size_t missing = neighbours.size();
    if (const TScreenCellIndex* index = ABuffer.CellIndex()) {
        for (TNeighbour& neighbour : neighbours)
            neighbour.Entry = index->Terrain(neighbour.X, neighbour.Y);
        // The index has answered for all seven, so the walk is skipped even if some of them have
        // no entry.
        missing = 0;
    }
    PScreenEntry current = nullptr;
    while (missing > 0 && ABuffer.Iterate(current)) {
        const TWorldItem* item = current->Item;
        // Statics share coordinates with the terrain under them; only terrain entries count as
        // neighbours.
        if (!item || item->Kind() != TWorldItemKind::MapCell)
            continue;
        for (TNeighbour& neighbour : neighbours)
            if (!neighbour.Entry && int32_t(item->X()) == neighbour.X && int32_t(item->Y()) == neighbour.Y) {
                neighbour.Entry = current;
                --missing;
                break;
            }
    }
    // Neighbours without an entry, such as those beyond the map's edge, are passed over.
    for (const TNeighbour& neighbour : neighbours)
        if (neighbour.Entry)
            APrepare(*neighbour.Entry);
    return true;
}

bool ElevateStaticEntry(TScreenBuffer& ABuffer, TStaticItem& AStatic, const TPrepareEntry& APrepare) {
    // The tie-break number goes first: the move places the entry by it.
    AStatic.PrioritySolver = ABuffer.GetSerial();
    const PScreenEntry entry = ABuffer.UpdateSortOrder(&AStatic);
    if (!entry)
        return false;
    APrepare(*entry);
    return true;
}

bool RefreshStaticEntry(TScreenBuffer& ABuffer, TStaticItem& AStatic, const TPrepareEntry& APrepare) {
    PScreenEntry entry = nullptr;
    // The static is matched by address, so another one with the same tile and position is not
    // mistaken for it.
    while (ABuffer.Iterate(entry))
        if (entry->Item == &AStatic) {
            APrepare(*entry);
            return true;
        }
    return false;
}

bool InVisibleRange(const TVisibleRange& ARange, int32_t ACenterX, int32_t ACenterY, uint16_t AX,
                    uint16_t AY) {
    // The bounds are signed and may fall below 0 near the map's edge: centre 5 with a low offset
    // of -10 gives -5, and column 0 is inside.
    return AX >= ACenterX + ARange.LowOffsetX && AX <= ACenterX + ARange.HighOffsetX &&
           AY >= ACenterY + ARange.LowOffsetY && AY <= ACenterY + ARange.HighOffsetY;
}

bool InsertStaticEntry(TScreenBuffer& ABuffer, TStaticItem& AStatic, const TVisibleRange& ARange,
                       int32_t ACenterX, int32_t ACenterY, const TPrepareEntry& APrepare) {
    // Tested before a serial is drawn, so a static outside the range keeps its old tie-break
    // number.
    if (!InVisibleRange(ARange, ACenterX, ACenterY, AStatic.X(), AStatic.Y()))
        return false;
    // The tie-break number goes first: the insertion places the entry by it.
    AStatic.PrioritySolver = ABuffer.GetSerial();
    const PScreenEntry entry = ABuffer.Insert(&AStatic);
    if (entry)
        APrepare(*entry);
    return entry != nullptr;
}
