#pragma once

#include "gamedata/mul_block_changed.h"

class TMulBlock;
class TWorldItem;

// The two items the editing tools work from: the hover item (under the mouse pointer) and the
// anchor (where the left button went down). Neither is owned; each reference keeps one
// registration of OnTileDestroyed with its item, so that a destroyed item is never referenced.
class THoverAnchor {
public:
    THoverAnchor() = default;
    // Drops both registrations.
    ~THoverAnchor();
    THoverAnchor(const THoverAnchor&) = delete;
    THoverAnchor& operator=(const THoverAnchor&) = delete;

    TWorldItem* CurrentTile() const { return FCurrentTile; }
    TWorldItem* SelectedTile() const { return FSelectedTile; }

    // Each moves its reference's registration to AItem (null clears); false when AItem is
    // already the item referenced, which changes nothing.
    bool SetHoverTile(TWorldItem* AItem);
    bool SetAnchorTile(TWorldItem* AItem);

    // The destroy handler of both references: an item that is both is told twice and clears both.
    void OnTileDestroyed(TMulBlock* AItem);

private:
    bool Move(TWorldItem*& AReference, TWorldItem* AItem);

    TWorldItem* FCurrentTile = nullptr;
    TWorldItem* FSelectedTile = nullptr;
    const TMulBlockChanged FOnTileDestroyed{this, &THoverAnchor::OnTileDestroyed};
};
