#include "render/draw_list_filter.h"

#include "gamedata/tiledata_flags.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "world/map_cell.h"
#include "world/static_item.h"

namespace {

constexpr int32_t kShown = 0;
constexpr int32_t kFilteredOut = 1;
constexpr int32_t kNoMark = 0;
constexpr int32_t kWalkable = 1;
constexpr int32_t kBlocked = 2;
// What stands this much above a walkable top no longer blocks it; a surface may rise by the step.
constexpr int32_t kHeadroom = 16;
constexpr int32_t kStep = 2;

// How many entries ahead the pass asks for the items (the entries' own fields twice as far again):
// the reads of several entries then overlap instead of waiting one after the other.
constexpr int kReadAhead = 12;

const TTileDataFlags kImpassable = TileDataFlagMask(TTileDataFlag::Impassable);
const TTileDataFlags kSurface = TileDataFlagMask(TTileDataFlag::Surface);

// The walkable entry that what follows on its cell may still block, with the top one walks on
// and its item's place, kept so that the item need not be read again.
struct TWalkCandidate {
    PScreenEntry Entry = nullptr;
    int32_t Top = 0;
    uint16_t X = 0;
    uint16_t Y = 0;
    int32_t Z = 0;
};

// GetZ and GetTileID without the virtual call: only a terrain cell answers them with anything but
// the stored values (its preview).
int32_t DrawZ(const TWorldItem& AItem) {
    if (AItem.Kind() == TWorldItemKind::MapCell)
        return static_cast<const TMapCell&>(AItem).TMapCell::GetZ();
    return AItem.Z();
}

int32_t DrawTileID(const TWorldItem& AItem) {
    if (AItem.Kind() == TWorldItemKind::MapCell)
        return static_cast<const TMapCell&>(AItem).TMapCell::GetTileID();
    return AItem.TileID();
}

// The lines of the fields that the pass reads, which lie after the base class's first 64 bytes and
// end within a cell's size; the line of the table pointer is not needed without virtual calls.
void ReadItemAhead(const TWorldItem* AItem) {
    if (!AItem)
        return;
    const char* bytes = reinterpret_cast<const char*>(AItem);
    __builtin_prefetch(bytes + 64);
    __builtin_prefetch(bytes + sizeof(TMapCell) - 1);
}

// The entries of a rebuild lie one after the other in the list's pool, in draw order, so the fields
// that the pass reads are asked for by address before the walk reaches them. Where the order
// differs the hint is wasted, never wrong.
void ReadEntriesAhead(PScreenEntry AEntry) {
    constexpr uintptr_t distance = 2 * kReadAhead * sizeof(TScreenEntry);
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(&AEntry->Item) + distance));
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(&AEntry->Next) + distance));
}

} // namespace

uint64_t TDrawListFilter::LandFlags(int32_t ATile) const {
    if (ATile < 0 || size_t(ATile) >= FLandTiles.size())
        return 0;
    return FLandTiles[size_t(ATile)].Flags;
}

void TDrawListFilter::ApplyFilters(const TScreenBuffer& ABuffer,
                                   const TDrawListFilterSettings& ASettings) const {
    TWalkCandidate candidate;
    PScreenEntry ahead = ABuffer.Head();
    for (int n = 0; n < kReadAhead && ahead; ++n)
        ahead = ahead->Next;
    for (PScreenEntry entry = ABuffer.Head(); entry; entry = entry->Next) {
        if (ahead) {
            ReadItemAhead(ahead->Item);
            ReadEntriesAhead(ahead);
            ahead = ahead->Next;
        }
        if ((entry->State != kShown && entry->State != kFilteredOut) || !entry->Item)
            continue;
        const TWorldItem& item = *entry->Item;
        const int32_t z = DrawZ(item);
        const bool isStatic = item.Kind() == TWorldItemKind::Static;
        if (z < ASettings.MinZ || z > ASettings.MaxZ)
            entry->State = kFilteredOut;
        else if (isStatic && ASettings.PassesFilter &&
                 !ASettings.PassesFilter(static_cast<const TStaticItem&>(item)))
            entry->State = kFilteredOut;
        else
            entry->State = kShown;
        entry->WalkRestriction = kNoMark;
        if (!ASettings.WalkMarks)
            continue;

        // Filtered-out entries take part too: hiding a roof does not make the floor under it free.
        if (item.Kind() == TWorldItemKind::MapCell) {
            if (LandFlags(DrawTileID(item)) & kImpassable) {
                entry->WalkRestriction = kBlocked;
                candidate = {};
            } else {
                entry->WalkRestriction = kWalkable;
                candidate = {entry, z, item.X(), item.Y(), z};
            }
            continue;
        }
        const TStaticTiledata& tile = FStaticTiles.Get(DrawTileID(item));
        const TTileDataFlags flags = tile.Flags;
        PScreenEntry below = candidate.Entry;
        if (below && below->WalkRestriction == kWalkable && candidate.X == item.X() &&
            candidate.Y == item.Y() && (flags & (kImpassable | kSurface)) && z < candidate.Top + kHeadroom) {
            if (z > candidate.Z + kStep || !(flags & kSurface))
                below->WalkRestriction = kBlocked;
        }
        if (!(flags & kSurface))
            continue;
        if (flags & kImpassable) {
            entry->WalkRestriction = kBlocked;
            candidate = {};
        } else {
            entry->WalkRestriction = kWalkable;
            candidate = {entry, z + tile.Height, item.X(), item.Y(), z};
        }
    }

    if (ASettings.MarkFiltered)
        ASettings.MarkFiltered();
    if (ASettings.LightLevel > 0 && !ASettings.FlatView && ASettings.UpdateLightSources)
        ASettings.UpdateLightSources();
}
