#pragma once

#include <QFlags>

class TScreenBuffer;

enum class TScreenBufferFlag { Built = 0x1, Sorted = 0x2, Filtered = 0x4 };
Q_DECLARE_FLAGS(TScreenBufferState, TScreenBufferFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TScreenBufferState)

// What the owner of a draw list does for the two steps that need more than the list itself.
class TDrawListSteps {
public:
    virtual ~TDrawListSteps() = default;
    // Fills and prepares the draw list, then calls MarkBuilt.
    virtual void BuildScreenEntries() = 0;
    // Boundaries, tile filter, walk marks and light sources, then MarkFiltered.
    virtual void ApplyFilters() = 0;
};

// The three steps that bring the draw list of the map view up to date, each with a flag that is
// set once it has run: built (filled and prepared), sorted (jump pointers valid after entries
// moved) and filtered. What changes what is shown clears the flag of the first step that must run
// again; Complete runs the missing steps in order.
class TDrawListPipeline {
public:
    TScreenBufferState State() const { return FState; }

    void MarkScreenStale() { FState &= ~TScreenBufferState(TScreenBufferFlag::Built); }
    void ClearSorted() { FState &= ~TScreenBufferState(TScreenBufferFlag::Sorted); }
    void MarkFilterStale() { FState &= ~TScreenBufferState(TScreenBufferFlag::Filtered); }
    // A rebuild leaves the list sorted, and its new entries not yet filtered.
    void MarkBuilt() { FState = TScreenBufferFlag::Built | TScreenBufferFlag::Sorted; }
    void MarkFiltered() { FState |= TScreenBufferFlag::Filtered; }

    // The flags are read afresh before each step, since a rebuild also leaves the list sorted.
    void Complete(TScreenBuffer& ABuffer, TDrawListSteps& ASteps);

private:
    TScreenBufferState FState;
};
