#include "render/screen_entry_grid.h"

#include <algorithm>

namespace {

// Cells of 64 pixels hold some dozens of entries of a full view; coarser when the rectangles spread
// wider, so that the grid has no more cells than about one per entry.
constexpr int32_t kFinestShift = 6;
constexpr int64_t kFewestCells = 1024;
constexpr int64_t kMostCells = int64_t(1) << 16;
// The cells listed per entry on average beyond which the grid would cost more than it saves.
constexpr int64_t kMaxCellsPerEntry = 64;

bool isEmpty(const TScreenRect& ARect) {
    return ARect.Left >= ARect.Right || ARect.Top >= ARect.Bottom;
}

} // namespace

void TScreenEntryGrid::Reset() {
    FColumns = 0;
    FRows = 0;
}

bool TScreenEntryGrid::Build(const std::vector<PScreenEntry>& AEntries) {
    Reset();
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const PScreenEntry entry : AEntries) {
        const TScreenRect& rect = entry->ScreenRect;
        if (isEmpty(rect))
            continue;
        left = std::min<int64_t>(left, rect.Left);
        top = std::min<int64_t>(top, rect.Top);
        right = std::max<int64_t>(right, rect.Right);
        bottom = std::max<int64_t>(bottom, rect.Bottom);
    }
    // No rectangle holds any point: an empty grid answers every point rightly.
    if (left > right)
        return true;

    int32_t shift = kFinestShift;
    const auto cellsAlong = [&shift](int64_t ALength) { return ((ALength - 1) >> shift) + 1; };
    const int64_t maxCells = std::clamp(int64_t(AEntries.size()), kFewestCells, kMostCells);
    while (cellsAlong(right - left) * cellsAlong(bottom - top) > maxCells)
        ++shift;
    const int64_t columns = cellsAlong(right - left);
    const int64_t rows = cellsAlong(bottom - top);

    // The cells of each entry, counted per cell first, then placed: each cell's entries stay in
    // list order. Fewer than 2^16 cells: every column and row number fits 16 bits.
    FSpans.resize(AEntries.size());
    FCellStarts.assign(size_t(columns * rows + 1), 0);
    int64_t listed = 0;
    const int64_t limit = std::min(kMaxCellsPerEntry * int64_t(AEntries.size()), int64_t(UINT32_MAX));
    for (size_t index = 0; index < AEntries.size(); ++index) {
        const TScreenRect& rect = AEntries[index]->ScreenRect;
        TSpan& span = FSpans[index];
        if (isEmpty(rect)) {
            span = TSpan{1, 0, 0, 0};
            continue;
        }
        span.C0 = uint16_t((rect.Left - left) >> shift);
        span.C1 = uint16_t((int64_t(rect.Right) - 1 - left) >> shift);
        span.R0 = uint16_t((rect.Top - top) >> shift);
        span.R1 = uint16_t((int64_t(rect.Bottom) - 1 - top) >> shift);
        listed += int64_t(span.C1 - span.C0 + 1) * int64_t(span.R1 - span.R0 + 1);
        if (listed > limit)
            return false;
        for (uint32_t r = span.R0; r <= span.R1; ++r) {
            uint32_t* counts = &FCellStarts[size_t(r) * size_t(columns) + 1];
            for (uint32_t c = span.C0; c <= span.C1; ++c)
                ++counts[c];
        }
    }
    for (size_t cell = 1; cell < FCellStarts.size(); ++cell)
        FCellStarts[cell] += FCellStarts[cell - 1];

    // Sized, not cleared: every slot up to listed is written below.
    if (FEntries.size() < size_t(listed))
        FEntries.resize(size_t(listed));
    FNext.assign(FCellStarts.begin(), FCellStarts.end() - 1);
    for (size_t index = 0; index < AEntries.size(); ++index) {
        const TSpan& span = FSpans[index];
        for (uint32_t r = span.R0; r <= span.R1 && span.C0 <= span.C1; ++r) {
            uint32_t* next = &FNext[size_t(r) * size_t(columns)];
            for (uint32_t c = span.C0; c <= span.C1; ++c)
                FEntries[next[c]++] = AEntries[index];
        }
    }
    FLeft = left;
    FTop = top;
    FShift = shift;
    FColumns = columns;
    FRows = rows;
    return true;
}
