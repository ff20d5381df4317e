#pragma once

#include "gamedata/mul_block_changed.h"
#include "render/quad_hit_tester.h"
#include "render/screen_cell_index.h"
#include "render/screen_entry.h"
#include "render/screen_entry_grid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TMulBlock;
class TWorldBlock;
class TWorldItem;

// The draw list of the map view: a singly linked list of one entry per item on screen, kept in
// the draw order of CompareWorldItems. Every item shown is locked and has this list's destroy
// handler registered, or its block holds one reference for the list and has the handler, so a
// destroyed item removes its own entry. Jump pointers spread over the list shorten the walk of an
// ordered insertion.
class TScreenBuffer {
public:
    static constexpr int kJumpPointerCount = 11;

    // The diamond hit test of Find; the GL selection mode when none is given.
    explicit TScreenBuffer(std::unique_ptr<TQuadHitTester> AHitTester = nullptr);
    virtual ~TScreenBuffer();
    TScreenBuffer(const TScreenBuffer&) = delete;
    TScreenBuffer& operator=(const TScreenBuffer&) = delete;

    // Appends an entry for AItem without searching: the caller hands items in draw order, right
    // after Clear. The jump pointers are left alone.
    PScreenEntry Add(TWorldItem* AItem);
    // Add for an item of a block that WatchBlock named since the last Clear: neither locked nor
    // given a destroy handler, since the block's reference holds it and the block's destruction
    // removes the entry. Rebuilds list tens of thousands: Clear then need not reach them.
    PScreenEntry AddWatched(TWorldItem* AItem);
    // Registers the block destroy handler with ABlock and takes a reference on it until Clear
    // (null is ignored).
    void WatchBlock(TWorldBlock* ABlock);
    // Inserts an entry for AItem at its place in draw order: after every entry that sorts before
    // it or that a jump pointer passed over, before the first following entry that sorts equal or
    // after it.
    PScreenEntry Insert(TWorldItem* AItem);
    // Removes the first entry of AItem, releasing its materials, normals and label. For an item
    // about to be destroyed (it runs inside the item's destroy handlers): the item stays locked
    // and keeps the destroy handler, which may not be removed while it fires (a watched item has
    // neither; its block stays held until Clear). Nothing happens when no entry shows the item.
    void Delete(TWorldItem* AItem);
    // Frees every entry, unlocking its item and unregistering the destroy handler, and lets the
    // watched blocks go; the serial numbers restart at 0. Items that Delete left registered and
    // that still live are let go the same way.
    void Clear();

    // Walks the list: a null entry gives the head, any other its successor; false past the end.
    bool Iterate(PScreenEntry& AEntry) const;
    // The tie-break number for the next item, counting up from 0 after Clear.
    int32_t GetSerial();
    // Also lets Find index the entries' rectangles, at its first search, until the list or an
    // entry's geometry changes.
    void RebuildJumpPointers();
    // Moves the entry of AItem, whose draw-order fields changed, after every entry that sorts
    // before it or equal to it; null when no entry shows the item. Jump pointers are not rebuilt.
    PScreenEntry UpdateSortOrder(TWorldItem* AItem);
    // The terrain entries by cell, while it is built and the list allows one (TScreenCellIndex::Build);
    // null otherwise. The re-sort of a terrain cell builds it when the list has not changed since the
    // last one: a single change costs no more than before, a batch of changes walks the list once.
    const TScreenCellIndex* CellIndex() const {
        return FCellIndexValid && FCellIndex.Usable() ? &FCellIndex : nullptr;
    }
    // Off, terrain look-ups walk the list from its start: the reference the index is checked against.
    // Either way the index is dropped, as by a change of the list.
    void SetCellIndexEnabled(bool AValue) {
        FCellIndexEnabled = AValue;
        DropCellIndex();
    }
    // The entry under the view pixel APoint, the last hit in draw order (drawn on top): entries
    // shown (State 0) whose rectangle holds the point and whose diamond (CheckRealQuad) or
    // material's picture is hit there. The diamond test needs the map view's context current.
    // Searches the index of RebuildJumpPointers while it is current, otherwise the whole list; both
    // give the same entry.
    PScreenEntry Find(const QPoint& APoint) const;
    // Whether Find would search the index (built here when it is due).
    bool FindIndexed() const;

    // The destroy handler registered with every item shown.
    void OnItemDestroyed(TMulBlock* AItem);
    // The destroy handler of the watched blocks: their items are gone, and so go their entries.
    void OnBlockDestroyed(TMulBlock* ABlock);

    uint32_t Count() const { return FCount; }
    PScreenEntry Head() const { return FJumpPointers[0]; }
    PScreenEntry Last() const { return FLast; }
    // [0] is the head; [1..10] are entries spread evenly over the list, or null.
    const std::array<PScreenEntry, kJumpPointerCount>& JumpPointers() const { return FJumpPointers; }
    bool JumpPointersValid() const { return FJumpPointersValid; }
    // The memory the list holds: its entries, spare ones included, with their normals and grid
    // lines, and the indexes of Find and of the cells.
    size_t BytesHeld() const;

private:
    // A cleared entry for AItem: the item locked and the destroy handler registered unless its
    // block is watched.
    PScreenEntry NewEntry(TWorldItem* AItem, TWorldBlock* AWatchedBlock = nullptr);
    // A free entry, not yet cleared.
    PScreenEntry TakeEntry();
    void Append(PScreenEntry AEntry);
    void Unlink(PScreenEntry APrevious, PScreenEntry AEntry);
    // Back to the pool, with what it holds released; its fields are cleared when it is taken again.
    void FreeEntry(PScreenEntry AEntry);
    void SetJumpPointers();
    PScreenEntry FindByWalk(int32_t AX, int32_t AY) const;
    bool Hit(PScreenEntry AEntry, int32_t AX, int32_t AY) const;
    // Removes the first entry whose item is AItem; false when there is none. AWatched tells
    // whether the entry's block was watched.
    bool RemoveEntryOf(const TMulBlock* AItem, bool* AWatched = nullptr);
    // Unlocks AItem and removes one registration of the destroy handler.
    void Release(TWorldItem* AItem);

    uint32_t FCount = 0;
    PScreenEntry FLast = nullptr;
    std::array<PScreenEntry, kJumpPointerCount> FJumpPointers{};
    bool FJumpPointersValid = false;
    int32_t FSerial = 0;
    std::unique_ptr<TQuadHitTester> FHitTester;
    TMulBlockChanged FDestroyHandler;
    TMulBlockChanged FBlockDestroyHandler;
    std::vector<TWorldBlock*> FWatchedBlocks;
    // Items whose entry Delete removed while leaving them locked and registered, once per entry,
    // until they are destroyed. Meant to be destroyed at once, one might outlive the list: its
    // handler would then call a freed list.
    std::vector<TWorldItem*> FDeletedItems;
    // Entries are made in blocks and reused: a rebuild frees and makes tens of thousands, and
    // Find walks them all at every mouse move, which is faster through neighbouring memory.
    // The entries from place FUnused of the blocks on are free, and so are those in FSpareEntries,
    // all of which lie before it.
    std::vector<std::unique_ptr<TScreenEntry[]>> FEntryBlocks;
    size_t FUnused = 0;
    std::vector<PScreenEntry> FSpareEntries;
    // The index of Find and the entries' reshape count it stands for. It is built from FListed at
    // the first search after RebuildJumpPointers: most rebuilds are followed by another before
    // the mouse moves. FFindGridValid: the list is unchanged since, and the build, when done,
    // succeeded.
    mutable TScreenEntryGrid FFindGrid;
    mutable bool FFindGridValid = false;
    mutable bool FFindGridBuilt = false;
    uint64_t FFindGridReshapes = 0;
    // The entries in list order, kept while the list only grows at its end (as a rebuild fills
    // it), so that the jump pointers need no walk of the list; walked again after other changes.
    std::vector<PScreenEntry> FListed;
    // Builds the index when a terrain re-sort came since the list last changed (FCellIndexDemanded).
    const TScreenCellIndex* DemandCellIndex();
    // An entry joined or left the list other than at its end: the indexes and FListed no longer
    // stand for it.
    void EntriesMoved() {
        FFindGridValid = false;
        DropCellIndex();
        FListedInOrder = false;
    }
    // Drops the index: an entry joined or left the list.
    void DropCellIndex() {
        FCellIndexValid = false;
        FCellIndexDemanded = false;
    }

    TScreenCellIndex FCellIndex;
    bool FCellIndexValid = false;
    bool FCellIndexDemanded = false;
    bool FCellIndexEnabled = true;
    bool FListedInOrder = true;
};
