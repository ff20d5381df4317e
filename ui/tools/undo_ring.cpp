/*
 * Stores groups of packets in a fixed ring and sends them back newest first. A first slot of 0
 * means the ring is empty.
 */
#include "ui/tools/undo_ring.h"

TUndoRing::TPacketList& TUndoRing::BeginUndoGroup() {
    // With slots 1 to 64 full, current goes from 64 to 1, meets first and pushes it to 2.
    if (++FUndoCurrent > kGroupCount)
        FUndoCurrent = 1;
    // A full ring loses its oldest group; an empty one starts at the new slot.
    if (FUndoFirst == FUndoCurrent || FUndoFirst == 0)
        ++FUndoFirst;
    if (FUndoFirst > kGroupCount)
        FUndoFirst = 1;
    FUndoList = &FUndoLists[FUndoCurrent - 1];
    FUndoList->clear();
    return *FUndoList;
}

bool TUndoRing::Undo(const TSend& ASend) {
    if (FUndoList) {
        while (!FUndoList->empty()) {
            // The packet leaves the group before it is sent; without a sender it is simply
            // dropped.
            std::unique_ptr<TPacket> packet = std::move(FUndoList->back());
            FUndoList->pop_back();
            if (ASend)
                ASend(std::move(packet));
        }
    }
    if (FUndoFirst == 0)
        return true;
    if (FUndoCurrent == FUndoFirst) {
        FUndoFirst = 0;
        FUndoCurrent = 0;
        return true;
    }
    if (--FUndoCurrent == 0)
        FUndoCurrent = kGroupCount;
    FUndoList = &FUndoLists[FUndoCurrent - 1];
    return false;
}

int TUndoRing::Count() const {
    if (FUndoFirst == 0)
        return 0;
    if (FUndoFirst <= FUndoCurrent)
        return FUndoCurrent - FUndoFirst + 1;
    // With first at 60 and current at 3, this gives 3 + 64 - 60 + 1 = 8.
    return FUndoCurrent + kGroupCount - FUndoFirst + 1;
}

QString TUndoRing::Hint() const {
    return QStringLiteral("Отменить последнее действие (%1).").arg(Count());
}
