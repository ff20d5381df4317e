#include "render/draw_list_filter.h"

#include "gamedata/tiledata_flags.h"
#include "render/draw_list_walk.h"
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

} // namespace

uint64_t TDrawListFilter::LandFlags(int32_t ATile) const {
    if (ATile < 0 || size_t(ATile) >= FLandTiles.size())
        return 0;
    return FLandTiles[size_t(ATile)].Flags;
}

void TDrawListFilter::ApplyFilters(const TScreenBuffer& ABuffer,
                                   const TDrawListFilterSettings& ASettings) const {
    TWalkCandidate candidate;
    WalkDrawList(ABuffer, [&](PScreenEntry entry) {
        if ((entry->State != kShown && entry->State != kFilteredOut) || !entry->Item)
            return;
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
            return;

        // Filtered-out entries take part too: hiding a roof does not make the floor under it free.
        if (item.Kind() == TWorldItemKind::MapCell) {
            if (LandFlags(DrawTileID(item)) & kImpassable) {
                entry->WalkRestriction = kBlocked;
                candidate = {};
            } else {
                entry->WalkRestriction = kWalkable;
                candidate = {entry, z, item.X(), item.Y(), z};
            }
            return;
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
            return;
        if (flags & kImpassable) {
            entry->WalkRestriction = kBlocked;
            candidate = {};
        } else {
            entry->WalkRestriction = kWalkable;
            candidate = {entry, z + tile.Height, item.X(), item.Y(), z};
        }
    });

    if (ASettings.MarkFiltered)
        ASettings.MarkFiltered();
    if (ASettings.LightLevel > 0 && !ASettings.FlatView && ASettings.UpdateLightSources)
        ASettings.UpdateLightSources();
}
