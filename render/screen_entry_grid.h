#pragma once

#include "render/screen_entry.h"
#include "render/screen_rect.h"

#include <cstdint>
#include <vector>

// A coarse grid over the rectangles of the draw list's entries: each cell lists, in list order, the
// entries whose rectangle reaches into it, so that the hit test of a point looks at the few entries
// around it instead of walking the whole list. It holds the rectangles as they were when it was
// built; the owner drops it when they may have changed.
class TScreenEntryGrid {
public:
    // Indexes AEntries, given in list order, by their current rectangles. False, leaving the grid
    // empty, when they lie too far apart or overlap too much for a grid of bounded size.
    bool Build(const std::vector<PScreenEntry>& AEntries);
    void Reset();
    size_t BytesHeld() const {
        return FCellStarts.capacity() * sizeof(uint32_t) + FEntries.capacity() * sizeof(PScreenEntry) +
               FSpans.capacity() * sizeof(TSpan) + FNext.capacity() * sizeof(uint32_t);
    }

    // The last entry in list order among those whose rectangle holds (AX, AY) and that AAccept
    // takes; null when there is none.
    template <class TAccept> PScreenEntry FindLast(int32_t AX, int32_t AY, TAccept&& AAccept) const {
        if (FColumns == 0 || int64_t(AX) < FLeft || int64_t(AY) < FTop)
            return nullptr;
        const int64_t column = (int64_t(AX) - FLeft) >> FShift;
        const int64_t row = (int64_t(AY) - FTop) >> FShift;
        if (column >= FColumns || row >= FRows)
            return nullptr;
        const size_t cell = size_t(row * FColumns + column);
        for (uint32_t k = FCellStarts[cell + 1]; k-- > FCellStarts[cell];) {
            const PScreenEntry entry = FEntries[k];
            if (entry->ScreenRect.Contains(AX, AY) && AAccept(entry))
                return entry;
        }
        return nullptr;
    }

private:
    int64_t FLeft = 0;
    int64_t FTop = 0;
    int32_t FShift = 0;
    int64_t FColumns = 0;
    int64_t FRows = 0;
    // Cell c lists FEntries[FCellStarts[c]] up to FEntries[FCellStarts[c + 1]]; FEntries may be
    // longer, from an earlier build.
    std::vector<uint32_t> FCellStarts;
    std::vector<PScreenEntry> FEntries;
    // Scratch of Build, kept for the next one: each entry's columns and rows (none when C0 > C1)
    // and the next free place of each cell.
    struct TSpan {
        uint16_t C0, C1, R0, R1;
    };
    std::vector<TSpan> FSpans;
    std::vector<uint32_t> FNext;
};
