/*
 * Shows what a tool would do under the pointer before anything is committed. Refresh is the
 * centre: it computes the rectangle from anchor to hover, removes previews that fell outside, adds
 * those for cells that are new, and updates the highlights. Previewed terrain is a flag and values
 * on the map cell itself, while previewed statics are TGhostTile items owned by the virtual tile
 * list and entered in the draw list. FGhostRect holds the rectangle of the last call, and both the
 * removal and the adding depend on it.
 */
#include "ui/tools/edit_preview.h"

#include "gamedata/static_tiledata.h"
#include "render/material.h"
#include "render/screen_buffer.h"
#include "world/edit_packets.h"
#include "world/ghost_tile.h"
#include "world/landscape.h"
#include "world/map_cell.h"
#include "world/world_item_list.h"

#include <algorithm>
#include <utility>

TEditPreview::TEditPreview(TLandscape& ALandscape, TScreenBuffer& ABuffer, TWorldItemList& AVirtualTiles,
                           std::mt19937& ARandom, TEditPreviewHooks AHooks)
    : FLandscape(ALandscape), FBuffer(ABuffer), FVirtualTiles(AVirtualTiles), FRandom(ARandom),
      FHooks(std::move(AHooks)) {}

// The distribution includes both ends, hence ACount - 1: a count of 4 gives 0 to 3. A count of 1
// or less, zero and negatives included, gives 0 without advancing the generator.
int32_t TEditPreview::RandomBelow(std::mt19937& ARandom, int32_t ACount) {
    if (ACount <= 1)
        return 0;
    return std::uniform_int_distribution<int32_t>(0, ACount - 1)(ARandom);
}

// Both corners belong to the rectangle, and the drag may run in any direction: anchor (12, 7) and
// hover (10, 9) give 10 to 12 by 7 to 9. Without an anchor it is the hovered cell alone.
TCellRect TEditPreview::DragRect(const TWorldItem& AHover, const TWorldItem* AAnchor) {
    const TWorldItem& anchor = AAnchor ? *AAnchor : AHover;
    return TCellRect{std::min<int32_t>(anchor.X(), AHover.X()), std::min<int32_t>(anchor.Y(), AHover.Y()),
                     std::max<int32_t>(anchor.X(), AHover.X()), std::max<int32_t>(anchor.Y(), AHover.Y())};
}

void TEditPreview::Refresh(TWorldItem* AHover, TWorldItem* AAnchor, TEditTool ATool) {
    // During a drag, a pointer that is over no item leaves the preview as it stands. With neither
    // item, the default rectangle below clears the preview tiles.
    if (AAnchor && !AHover)
        return;
    const TCellRect rect = AHover ? DragRect(*AHover, AAnchor) : TCellRect{};
    // Has to run while FGhostRect still holds the previous rectangle, which tells it which cells
    // to restore.
    RemoveOutside(rect);

    if (AHover && ATool != TEditTool::Select) {
        const bool draw = ATool == TEditTool::Draw;
        if (AAnchor && AAnchor != AHover) {
            if (draw) {
                const TDrawOptions options = FHooks.DrawOptions();
                // Cells already covered last time keep their preview, so random tiles and heights
                // don't flicker as the drag grows: going from columns 10 to 11 to columns 10 to 12
                // adds tiles in column 12 only.
                for (int32_t x = rect.Left; x <= rect.Right; ++x)
                    for (int32_t y = rect.Top; y <= rect.Bottom; ++y)
                        if (!FGhostRect.Contains(x, y))
                            AddPreviewTile(x, y, *AAnchor, options);
            }
            // The draw tool highlights nothing. If highlights are still shown, one pass with a
            // condition that is false for every entry switches them off, and later calls skip the
            // walk over the draw list.
            if (!draw || FHighlightsShown)
                HighlightEntries(ATool, [&](const TWorldItem& AItem) {
                    return !draw && rect.Contains(AItem.X(), AItem.Y());
                });
        } else {
            // Moving within the same cell keeps the tile that was picked for it.
            if (draw && !FGhostRect.Contains(AHover->X(), AHover->Y()))
                AddPreviewTile(AHover->X(), AHover->Y(), *AHover, FHooks.DrawOptions());
            if (!draw || FHighlightsShown)
                HighlightEntries(ATool, [&](const TWorldItem& AItem) { return !draw && &AItem == AHover; });
        }
    }
    FGhostRect = rect;
}

void TEditPreview::Clear() {
    RemoveOutside(TCellRect{});
    // Forgetting the rectangle makes the next Refresh treat every cell as new.
    FGhostRect = TCellRect{};
}

void TEditPreview::ClearHighlights() {
    PScreenEntry entry = nullptr;
    while (FBuffer.Iterate(entry))
        if (entry->State == 0)
            entry->Highlighted = false;
    FHighlightsShown = false;
}

void TEditPreview::RemoveOutside(const TCellRect& AKeep) {
    // From the last to the first, so that deleting keeps the indexes ahead valid.
    for (int32_t index = FVirtualTiles.Count() - 1; index >= 0; --index) {
        auto* ghost = dynamic_cast<TGhostTile*>(FVirtualTiles[index]);
        if (!ghost || AKeep.Contains(ghost->X(), ghost->Y()))
            continue;
        // The draw list refers to the item and the virtual tile list owns it, so the entry goes
        // before the item is destroyed.
        FBuffer.Delete(ghost);
        FVirtualTiles.Delete(index);
    }
    for (int32_t x = FGhostRect.Left; x <= FGhostRect.Right && FGhostRect.Left >= 0; ++x)
        for (int32_t y = FGhostRect.Top; y <= FGhostRect.Bottom; ++y) {
            if (AKeep.Contains(x, y))
                continue;
            TMapCell* cell = FLandscape.GetMapCell(uint16_t(x), uint16_t(y));
            if (!cell || !cell->IsGhost)
                continue;
            // The flag falls before the refresh, so that the hook sees the cell without its
            // preview.
            cell->IsGhost = false;
            FHooks.RefreshCell(*cell);
        }
}

void TEditPreview::AddPreviewTile(int32_t AX, int32_t AY, const TWorldItem& ARefItem,
                                  const TDrawOptions& AOptions) {
    const std::optional<int32_t> tile = PickTile(AOptions);
    if (!tile)
        return;
    // List ids hold terrain first and statics from kFirstStaticListID on. Terrain is previewed in
    // the cell itself, and its stored altitude is only read, so dropping the flag is enough to
    // undo it.
    if (*tile < kFirstStaticListID) {
        TMapCell* cell = FLandscape.GetMapCell(uint16_t(AX), uint16_t(AY));
        if (!cell)
            return;
        const int32_t z = (AOptions.ForceAltitude ? AOptions.ForcedZ : cell->Z()) + RandomHeight(AOptions);
        cell->IsGhost = true;
        cell->GhostID = *tile;
        cell->GhostZ = ClampAltitude(z);
        FHooks.RefreshCell(*cell);
        return;
    }

    auto ghost = std::make_unique<TGhostTile>();
    ghost->SetTileID(*tile - kFirstStaticListID);
    ghost->SetHue(FHooks.SelectedHue());
    ghost->SetX(uint16_t(AX));
    ghost->SetY(uint16_t(AY));
    int32_t z = AOptions.ForcedZ;
    if (!AOptions.ForceAltitude) {
        // On a static, the new one stands on top of it.
        z = ARefItem.GetZ();
        if (ARefItem.Kind() == TWorldItemKind::Static)
            z += FLandscape.StaticTiles().Get(ARefItem.GetTileID()).Height;
    }
    ghost->SetZ(ClampAltitude(z + RandomHeight(AOptions)));
    // After every real static of equal priority.
    ghost->UpdatePriorities(FLandscape.StaticTiles(), kGhostPrioritySolver);
    ghost->CanBeEdited = true;
    // Taken before the move below, which leaves the unique_ptr null.
    TGhostTile* item = ghost.get();
    FVirtualTiles.Add(std::move(ghost));
    TScreenEntry& entry = *FBuffer.Insert(item);
    // A preview entry before it is prepared: the hit test passes over it.
    entry.State = 2;
    FHooks.PrepareEntry(entry);
}

// No value means there is nothing to draw, and AddPreviewTile then leaves the cell alone. The
// random pick is even over positions, so an id listed twice among three entries comes up two times
// in three.
std::optional<int32_t> TEditPreview::PickTile(const TDrawOptions& AOptions) {
    if (!AOptions.RandomTile)
        return FHooks.SelectedTile();
    const std::vector<int32_t> tiles = FHooks.RandomTiles();
    if (tiles.empty())
        return std::nullopt;
    return tiles[size_t(RandomBelow(FRandom, int32_t(tiles.size())))];
}

int32_t TEditPreview::RandomHeight(const TDrawOptions& AOptions) {
    return AOptions.RandomHeight ? RandomBelow(FRandom, AOptions.RandomHeightRange) : 0;
}

// Asks AOn for each shown entry and applies the answer, whether on or off, so old highlights are
// cleared in the same pass. FHighlightsShown ends up true if at least one entry is on.
template <class TOn> void TEditPreview::HighlightEntries(TEditTool ATool, TOn AOn) {
    bool shown = false;
    PScreenEntry entry = nullptr;
    while (FBuffer.Iterate(entry))
        if (entry->State == 0) {
            const bool on = AOn(*entry->Item);
            SetEntryHighlight(*entry, on, ATool);
            shown = shown || on;
        }
    FHighlightsShown = shown;
}

void TEditPreview::SetEntryHighlight(TScreenEntry& AEntry, bool AOn, TEditTool ATool) {
    // The hue tool previews a static by swapping its material for the hued one; everything else
    // just takes the flag.
    if (ATool != TEditTool::Hue || AEntry.Item->Kind() != TWorldItemKind::Static) {
        AEntry.Highlighted = AOn;
        return;
    }
    // An unchanged state returns early, so that a material is requested and released only when the
    // state flips.
    if (AEntry.HueOverride == AOn)
        return;
    AEntry.HueOverride = AOn;
    const auto& item = static_cast<const TStaticItem&>(*AEntry.Item);
    // The new one first: both may be the same shared material.
    TMaterial* material = FHooks.StaticMaterial(item, AOn ? int32_t(FHooks.SelectedHue()) : -1);
    // The entry takes the new material and gives up its reference to the old one; an entry that
    // had none has nothing to release.
    TMaterial* previous = std::exchange(AEntry.Material, material);
    if (previous)
        previous->DelRef();
}
