#pragma once

#include "net/packet.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The last 64 edits as groups of reverse packets, in slots 1 to 64 used round: the groups from the
// first slot to the current one, wrapping from 64 to 1, are the ones that can be undone. The
// 65th group overwrites the oldest. There is no redo: a new group reuses the slot after the
// current one.
class TUndoRing {
public:
    using TPacketList = std::vector<std::unique_ptr<TPacket>>;
    using TSend = std::function<void(std::unique_ptr<TPacket>)>;

    static constexpr uint16_t kGroupCount = 64;

    // Advances to the next slot, dropping what it held, and makes it the current group.
    TPacketList& BeginUndoGroup();
    // Sends the current group's packets, the last appended first, and steps back to the group
    // before it; true when that emptied the ring.
    bool Undo(const TSend& ASend);

    // The number of groups that can be undone.
    int Count() const;
    // "Отменить последнее действие (N).", the hint of the undo button.
    QString Hint() const;
    uint16_t First() const { return FUndoFirst; }
    uint16_t Current() const { return FUndoCurrent; }
    // The group an edit appends to; none before the first one. After the last undo it stays the
    // emptied slot.
    TPacketList* CurrentGroup() const { return FUndoList; }
    bool CurrentGroupHasPackets() const { return FUndoList && !FUndoList->empty(); }

private:
    // Slot n is FUndoLists[n - 1].
    std::array<TPacketList, kGroupCount> FUndoLists;
    uint16_t FUndoFirst = 0;
    uint16_t FUndoCurrent = 0;
    TPacketList* FUndoList = nullptr;
};
