/*
 * Keeps an item's owner block in step with the item: field setters mark the block changed, hold
 * flags add or drop its references, and SetOwner carries those references along. All of it is
 * skipped while there is no owner.
 */
#include "world/world_item.h"

#include "gamedata/mul_block_event_handler.h"
#include "world/world_block.h"

// Does nothing when a derived destructor has already fired the handlers, as the list is then gone.
TWorldItem::~TWorldItem() {
    FireDestroyHandlers();
}

void TWorldItem::FireDestroyHandlers() {
    if (!OnDestroy)
        return;
    // The list stays in place while it fires, since a handler may unregister itself; it goes
    // afterwards so that the base destructor does not fire it a second time.
    OnDestroy->FireEvents(this);
    OnDestroy.reset();
}

void TWorldItem::DoChanged() {
    if (FOwner)
        FOwner->Changed = true;
}

void TWorldItem::SetTileID(int32_t AValue) {
    if (FTileID == AValue)
        return;
    FTileID = AValue;
    DoChanged();
}

void TWorldItem::SetX(uint16_t AValue) {
    if (FX == AValue)
        return;
    FX = AValue;
    DoChanged();
}

void TWorldItem::SetY(uint16_t AValue) {
    if (FY == AValue)
        return;
    FY = AValue;
    DoChanged();
}

void TWorldItem::SetZ(int8_t AValue) {
    if (FZ == AValue)
        return;
    FZ = AValue;
    DoChanged();
}

// The equality test keeps the count exact: setting a flag twice adds one reference, not two.
void TWorldItem::SetRetained(bool AValue) {
    if (FRetained == AValue)
        return;
    FRetained = AValue;
    if (FOwner)
        AValue ? FOwner->AddRef() : FOwner->RemoveRef();
}

void TWorldItem::SetLocked(bool AValue) {
    if (FLocked == AValue)
        return;
    FLocked = AValue;
    if (FOwner)
        AValue ? FOwner->AddRef() : FOwner->RemoveRef();
}

// The flags themselves stay as they are. An item both retained and locked moves two references.
void TWorldItem::MoveHoldReferences(TWorldBlock* ABlock, bool AAdd) const {
    const int count = int(FRetained) + int(FLocked);
    for (int i = 0; i < count; ++i)
        AAdd ? ABlock->AddRef() : ABlock->RemoveRef();
}

void TWorldItem::SetOwner(TWorldBlock* ABlock) {
    if (FOwner == ABlock)
        return;
    if (FOwner) {
        FOwner->Changed = true;
        // The old block must give up its references before FOwner is replaced, or it would keep
        // counting an item it no longer has.
        MoveHoldReferences(FOwner, false);
    }
    FOwner = ABlock;
    if (FOwner) {
        FOwner->Changed = true;
        MoveHoldReferences(FOwner, true);
    }
}

// The owner stays set. With both flags cleared, a later SetOwner moves no references.
void TWorldItem::Delete() {
    SetRetained(false);
    SetLocked(false);
    DoChanged();
}
