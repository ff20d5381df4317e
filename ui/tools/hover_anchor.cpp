/*
 * Tracks two items without owning them by moving a destroy registration along with each reference.
 * Both setters and the destructor go through Move(), which keeps reference and registration in
 * step.
 */
#include "ui/tools/hover_anchor.h"

#include "gamedata/mul_block_event_handler.h"
#include "world/world_item.h"

THoverAnchor::~THoverAnchor() {
    Move(FCurrentTile, nullptr);
    Move(FSelectedTile, nullptr);
}

bool THoverAnchor::SetHoverTile(TWorldItem* AItem) {
    return Move(FCurrentTile, AItem);
}

bool THoverAnchor::SetAnchorTile(TWorldItem* AItem) {
    return Move(FSelectedTile, AItem);
}

bool THoverAnchor::Move(TWorldItem*& AReference, TWorldItem* AItem) {
    // Leaving early avoids a second registration for the same reference.
    if (AReference == AItem)
        return false;
    // The old item must be unregistered before the reference is overwritten, while it can still be
    // reached.
    if (AReference && AReference->OnDestroy)
        AReference->OnDestroy->UnregisterEvent(FOnTileDestroyed);
    AReference = AItem;
    if (AReference && AReference->OnDestroy)
        AReference->OnDestroy->RegisterEvent(FOnTileDestroyed);
    return true;
}

void THoverAnchor::OnTileDestroyed(TMulBlock* AItem) {
    // Only the reference goes: the item is being destroyed and its handler list is firing.
    if (AItem == FCurrentTile)
        FCurrentTile = nullptr;
    else if (AItem == FSelectedTile)
        FSelectedTile = nullptr;
}
