#include "render/screen_buffer.h"

#include "gamedata/mul_block_event_handler.h"
#include "platform/prefetch.h"
#include "render/gl_selection_hit_tester.h"
#include "render/material.h"
#include "world/world_block.h"
#include "world/world_item.h"
#include "world/world_item_compare.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t kEntryBlockSize = 1024;
// How many entries ahead the walks of a rebuild ask the memory for the next ones: a large view's
// list is many times the caches, and its entries would otherwise be waited for one by one.
constexpr size_t kEntriesAhead = 8;

} // namespace

TScreenBuffer::TScreenBuffer(std::unique_ptr<TQuadHitTester> AHitTester)
    : FHitTester(AHitTester ? std::move(AHitTester) : std::make_unique<TGLSelectionHitTester>()),
      FDestroyHandler(this, &TScreenBuffer::OnItemDestroyed),
      FBlockDestroyHandler(this, &TScreenBuffer::OnBlockDestroyed) {
    RebuildJumpPointers();
}

TScreenBuffer::~TScreenBuffer() {
    Clear();
}

PScreenEntry TScreenBuffer::NewEntry(TWorldItem* AItem, TWorldBlock* AWatchedBlock) {
    // A watched block holds the list's one reference for all its items.
    if (!AWatchedBlock) {
        if (AItem->OnDestroy)
            AItem->OnDestroy->RegisterEvent(FDestroyHandler);
        AItem->SetLocked(true);
    }
    PScreenEntry entry = TakeEntry();
    // Cleared here rather than when it was freed: the entry is written now anyway.
    entry->Reset();
    entry->Item = AItem;
    entry->WatchedBlock = AWatchedBlock;
    return entry;
}

PScreenEntry TScreenBuffer::TakeEntry() {
    if (!FSpareEntries.empty()) {
        PScreenEntry entry = FSpareEntries.back();
        FSpareEntries.pop_back();
        return entry;
    }
    if (FUnused == FEntryBlocks.size() * kEntryBlockSize) {
        FEntryBlocks.push_back(std::make_unique<TScreenEntry[]>(kEntryBlockSize));
        FSpareEntries.reserve(FEntryBlocks.size() * kEntryBlockSize);
    }
    const auto at = [this](size_t AIndex) {
        return &FEntryBlocks[AIndex / kEntryBlockSize][AIndex % kEntryBlockSize];
    };
    if (FUnused + kEntriesAhead < FEntryBlocks.size() * kEntryBlockSize)
        PrefetchBytes<true>(at(FUnused + kEntriesAhead), sizeof(TScreenEntry));
    return at(FUnused++);
}

void TScreenBuffer::FreeEntry(PScreenEntry AEntry) {
    AEntry->ReleaseHeld();
    // Cannot throw: the spare list holds room for every entry of every block.
    FSpareEntries.push_back(AEntry);
}

void TScreenBuffer::Append(PScreenEntry AEntry) {
    if (FLast)
        FLast->Next = AEntry;
    else
        FJumpPointers[0] = AEntry;
    FLast = AEntry;
    ++FCount;
    FFindGridValid = false;
    DropCellIndex();
    if (FListedInOrder)
        FListed.push_back(AEntry);
}

PScreenEntry TScreenBuffer::Add(TWorldItem* AItem) {
    PScreenEntry entry = NewEntry(AItem);
    Append(entry);
    return entry;
}

PScreenEntry TScreenBuffer::AddWatched(TWorldItem* AItem) {
    // An item without a block has nothing to watch it.
    if (!AItem->Owner())
        return Add(AItem);
    PScreenEntry entry = NewEntry(AItem, AItem->Owner());
    Append(entry);
    return entry;
}

void TScreenBuffer::WatchBlock(TWorldBlock* ABlock) {
    if (!ABlock || !ABlock->OnDestroy)
        return;
    ABlock->OnDestroy->RegisterEvent(FBlockDestroyHandler);
    ABlock->AddRef();
    FWatchedBlocks.push_back(ABlock);
}

void TScreenBuffer::OnBlockDestroyed(TMulBlock* ABlock) {
    // Its items are freed already: entries are matched by the block's pointer alone. Its
    // reference goes with it.
    PScreenEntry previous = nullptr;
    for (PScreenEntry entry = FJumpPointers[0]; entry;) {
        PScreenEntry next = entry->Next;
        if (static_cast<const TMulBlock*>(entry->WatchedBlock) == ABlock)
            Unlink(previous, entry);
        else
            previous = entry;
        entry = next;
    }
    std::erase_if(FWatchedBlocks, [ABlock](const TWorldBlock* AWatched) {
        return static_cast<const TMulBlock*>(AWatched) == ABlock;
    });
}

void TScreenBuffer::Unlink(PScreenEntry APrevious, PScreenEntry AEntry) {
    if (APrevious)
        APrevious->Next = AEntry->Next;
    else
        FJumpPointers[0] = AEntry->Next;
    if (FLast == AEntry)
        FLast = APrevious;
    FreeEntry(AEntry);
    --FCount;
    FJumpPointersValid = false;
    EntriesMoved();
}

PScreenEntry TScreenBuffer::Insert(TWorldItem* AItem) {
    // The pointers alone: the index of Find would be dropped again right away.
    if (!FJumpPointersValid)
        SetJumpPointers();
    EntriesMoved();
    PScreenEntry entry = NewEntry(AItem);
    PScreenEntry head = FJumpPointers[0];
    if (!head || CompareWorldItems(AItem, head->Item) < 0) {
        entry->Next = head;
        FJumpPointers[0] = entry;
        if (!head)
            FLast = entry;
    } else {
        PScreenEntry current = head;
        for (int k = 1; k < kJumpPointerCount && FJumpPointers[size_t(k)] &&
                        CompareWorldItems(AItem, FJumpPointers[size_t(k)]->Item) >= 0;
             ++k)
            current = FJumpPointers[size_t(k)];
        while (current->Next && CompareWorldItems(AItem, current->Next->Item) > 0)
            current = current->Next;
        entry->Next = current->Next;
        current->Next = entry;
        if (!entry->Next)
            FLast = entry;
    }
    ++FCount;
    return entry;
}

bool TScreenBuffer::RemoveEntryOf(const TMulBlock* AItem, bool* AWatched) {
    PScreenEntry previous = nullptr;
    PScreenEntry entry = FJumpPointers[0];
    // The item is compared only as a pointer: inside its destroy handlers it is no longer whole.
    while (entry && static_cast<const TMulBlock*>(entry->Item) != AItem) {
        previous = entry;
        entry = entry->Next;
    }
    if (!entry)
        return false;
    if (AWatched)
        *AWatched = entry->WatchedBlock != nullptr;
    Unlink(previous, entry);
    return true;
}

void TScreenBuffer::Delete(TWorldItem* AItem) {
    // A watched item has no handler to keep: its block's watch ends with Clear.
    bool watched = false;
    if (RemoveEntryOf(AItem, &watched) && !watched)
        FDeletedItems.push_back(AItem);
}

void TScreenBuffer::OnItemDestroyed(TMulBlock* AItem) {
    RemoveEntryOf(AItem);
    std::erase_if(FDeletedItems, [AItem](const TWorldItem* ADeleted) {
        return static_cast<const TMulBlock*>(ADeleted) == AItem;
    });
}

void TScreenBuffer::Release(TWorldItem* AItem) {
    AItem->SetLocked(false);
    if (AItem->OnDestroy)
        AItem->OnDestroy->UnregisterEvent(FDestroyHandler);
}

void TScreenBuffer::Clear() {
    // In list order while the list has only grown at its end, as after a rebuild.
    const std::vector<PScreenEntry>* ordered =
        FListedInOrder && FListed.size() == FCount ? &FListed : nullptr;
    size_t position = 0;
    PScreenEntry entry = FJumpPointers[0];
    while (entry) {
        if (ordered && ++position + kEntriesAhead < ordered->size())
            PrefetchBytes<true>((*ordered)[position + kEntriesAhead], sizeof(TScreenEntry));
        PScreenEntry next = entry->Next;
        // A watched item is not reached: its block's watch and reference end below.
        if (!entry->WatchedBlock)
            Release(entry->Item);
        entry->ReleaseHeld();
        entry = next;
    }
    // Every entry is free again: the next fill takes them in memory order, which its walks and
    // the render pass then read as a stream.
    FSpareEntries.clear();
    FUnused = 0;
    for (TWorldItem* item : std::exchange(FDeletedItems, {}))
        Release(item);
    for (TWorldBlock* block : std::exchange(FWatchedBlocks, {})) {
        block->OnDestroy->UnregisterEvent(FBlockDestroyHandler);
        block->RemoveRef();
    }
    FJumpPointers[0] = nullptr;
    FLast = nullptr;
    FCount = 0;
    FSerial = 0;
    DropCellIndex();
    FListed.clear();
    FListedInOrder = true;
    RebuildJumpPointers();
}

size_t TScreenBuffer::BytesHeld() const {
    size_t bytes = FSpareEntries.capacity() * sizeof(PScreenEntry) +
                   FListed.capacity() * sizeof(PScreenEntry) + FFindGrid.BytesHeld() + FCellIndex.BytesHeld();
    for (const auto& block : FEntryBlocks)
        for (size_t i = 0; i < kEntryBlockSize; ++i)
            bytes += sizeof(TScreenEntry) + block[i].SideBytesHeld();
    return bytes;
}

bool TScreenBuffer::Iterate(PScreenEntry& AEntry) const {
    AEntry = AEntry ? AEntry->Next : FJumpPointers[0];
    return AEntry != nullptr;
}

int32_t TScreenBuffer::GetSerial() {
    const int32_t serial = FSerial;
    // Wraps like the 32-bit counter it is instead of overflowing.
    FSerial = static_cast<int32_t>(static_cast<uint32_t>(FSerial) + 1u);
    return serial;
}

void TScreenBuffer::SetJumpPointers() {
    if (!FListedInOrder) {
        FListed.clear();
        FListed.reserve(FCount);
        for (PScreenEntry entry = FJumpPointers[0]; entry; entry = entry->Next)
            FListed.push_back(entry);
        FListedInOrder = true;
    }
    for (size_t k = 1; k < FJumpPointers.size(); ++k)
        FJumpPointers[k] = nullptr;
    if (FCount >= 10) {
        const size_t step = FCount / 10;
        for (size_t k = 1; k < FJumpPointers.size() && k * step < FListed.size(); ++k)
            FJumpPointers[k] = FListed[k * step];
        FLast = FListed.empty() ? nullptr : FListed.back();
    }
    FJumpPointersValid = true;
}

void TScreenBuffer::RebuildJumpPointers() {
    SetJumpPointers();
    FFindGridValid = true;
    FFindGridBuilt = false;
    FFindGridReshapes = TScreenEntry::ReshapeCount();
}

const TScreenCellIndex* TScreenBuffer::DemandCellIndex() {
    if (!FCellIndexEnabled)
        return nullptr;
    if (!FCellIndexValid) {
        if (!std::exchange(FCellIndexDemanded, true))
            return nullptr;
        FCellIndex.Build(FJumpPointers[0]);
        FCellIndexValid = true;
    }
    return CellIndex();
}

PScreenEntry TScreenBuffer::UpdateSortOrder(TWorldItem* AItem) {
    // A terrain cell's walks may start at the index's entry ahead of its cell: every entry up to it
    // lies in an earlier cell and sorts before the item, so neither walk could stop sooner.
    PScreenEntry start = nullptr;
    if (AItem->Kind() == TWorldItemKind::MapCell)
        if (const TScreenCellIndex* index = DemandCellIndex())
            start = index->Before(AItem->X(), AItem->Y());
    PScreenEntry previous = start;
    PScreenEntry entry = start ? start->Next : FJumpPointers[0];
    while (entry && entry->Item != AItem) {
        previous = entry;
        entry = entry->Next;
    }
    if (!entry)
        return nullptr;
    FFindGridValid = false;
    FListedInOrder = false;

    // The new place is searched with the entry taken out: searched in place, an entry that is
    // second and must now precede the head finds itself as the head's successor, compares equal
    // to itself and stays where it is, which leaves the list unsorted.
    PScreenEntry following = entry->Next;
    if (previous)
        previous->Next = following;
    else
        FJumpPointers[0] = following;

    PScreenEntry head = FJumpPointers[0];
    if (!start && (!head || CompareWorldItems(AItem, head->Item) < 0)) {
        entry->Next = head;
        FJumpPointers[0] = entry;
    } else {
        PScreenEntry target = start ? start : head;
        while (target->Next && CompareWorldItems(AItem, target->Next->Item) >= 0)
            target = target->Next;
        entry->Next = target->Next;
        target->Next = entry;
    }
    if (!entry->Next)
        FLast = entry;
    else if (FLast == entry)
        FLast = previous;
    return entry;
}

bool TScreenBuffer::Hit(PScreenEntry AEntry, int32_t AX, int32_t AY) const {
    return AEntry->CheckRealQuad ? FHitTester->QuadContains(AEntry->RealQuad, AX, AY)
                                 : AEntry->Material && AEntry->Material->HitTest(AX - AEntry->ScreenRect.Left,
                                                                                 AY - AEntry->ScreenRect.Top);
}

PScreenEntry TScreenBuffer::FindByWalk(int32_t AX, int32_t AY) const {
    PScreenEntry result = nullptr;
    for (PScreenEntry entry = FJumpPointers[0]; entry; entry = entry->Next)
        if (entry->State == 0 && entry->ScreenRect.Contains(AX, AY) && Hit(entry, AX, AY))
            result = entry;
    return result;
}

bool TScreenBuffer::FindIndexed() const {
    if (!FFindGridValid || FFindGridReshapes != TScreenEntry::ReshapeCount())
        return false;
    if (!FFindGridBuilt) {
        // FListed is the list as it was at RebuildJumpPointers, since nothing changed it since.
        FFindGridValid = FFindGrid.Build(FListed);
        FFindGridBuilt = true;
    }
    return FFindGridValid;
}

PScreenEntry TScreenBuffer::Find(const QPoint& APoint) const {
    const int32_t x = APoint.x();
    const int32_t y = APoint.y();
    if (!FindIndexed())
        return FindByWalk(x, y);
    // From the top of the drawing down: the first hit is the last the walk would find.
    return FFindGrid.FindLast(
        x, y, [this, x, y](PScreenEntry AEntry) { return AEntry->State == 0 && Hit(AEntry, x, y); });
}
