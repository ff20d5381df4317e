#pragma once

#include "gamedata/mul_block.h"

#include <cstdint>

class TWorldBlock;

// The classes the draw order tells apart. Every item has one; a ghost tile is a static.
enum class TWorldItemKind : uint8_t { MapCell, Static, Virtual };

// Everything the map view draws: a terrain cell, a static or a virtual-layer tile. It carries the
// fields of the draw order and maintains its owner block's reference count and changed flag.
// Sorting, comparing and drawing read the tile and altitude through GetTileID and GetZ (a previewed
// cell answers with its preview); the record operations read the stored values.
class TWorldItem : public TMulBlock {
public:
    ~TWorldItem() override;

    TWorldItemKind Kind() const { return FKind; }

    virtual int32_t GetTileID() const { return FTileID; }
    virtual int8_t GetZ() const { return FZ; }

    TWorldBlock* Owner() const { return FOwner; }
    // Moves one reference per set hold flag from the old owner to the new one; both get Changed.
    void SetOwner(TWorldBlock* ABlock);

    int32_t TileID() const { return FTileID; }
    uint16_t X() const { return FX; }
    uint16_t Y() const { return FY; }
    int8_t Z() const { return FZ; }
    // Each assigns and marks the owner changed only when the value differs.
    void SetTileID(int32_t AValue);
    void SetX(uint16_t AValue);
    void SetY(uint16_t AValue);
    void SetZ(int8_t AValue);

    // Hold flags: while one is set and the item has an owner, the owner counts a reference for it.
    bool Retained() const { return FRetained; }
    bool Locked() const { return FLocked; }
    void SetRetained(bool AValue);
    void SetLocked(bool AValue);

    // Drops both hold flags and marks the owner changed, before the item leaves its block.
    void Delete();

    bool CanBeEdited = false;
    int32_t Priority = 0;
    uint8_t PriorityBonus = 0;
    int32_t PrioritySolver = 0;

protected:
    // Owner is set without taking a reference; every other field is 0. Inline: a block packet
    // makes tens of thousands of cells and statics, each through this constructor.
    TWorldItem(TWorldItemKind AKind, TWorldBlock* AOwner) : FOwner(AOwner), FKind(AKind) {}

    void DoChanged();
    // Tells the destroy handlers while the item is still whole, so that they may read it and drop
    // its hold flags; each concrete class calls it first in its destructor.
    void FireDestroyHandlers();

    // The stored values; constructors fill them from a record without marking anything changed.
    TWorldBlock* FOwner;
    int32_t FTileID = 0;
    uint16_t FX = 0;
    uint16_t FY = 0;
    int8_t FZ = 0;

private:
    void MoveHoldReferences(TWorldBlock* ABlock, bool AAdd) const;

    const TWorldItemKind FKind;
    bool FRetained = false;
    bool FLocked = false;
};
