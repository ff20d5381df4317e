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
    FEntries.clear();
    FCellStarts.clear();
    FColumns = 0;
    FRows = 0;
}

bool TScreenEntryGrid::Build(const std::vector<PScreenEntry>& AEntries) {
    Reset();
    FRects.clear();
    FRects.reserve(AEntries.size());
    int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
    for (const PScreenEntry entry : AEntries) {
        const TScreenRect& rect = entry->ScreenRect;
        FRects.push_back(rect);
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
    FLeft = left;
    FTop = top;
    FShift = shift;
    FColumns = cellsAlong(right - left);
    FRows = cellsAlong(bottom - top);

    // Counted first, then placed: each cell's entries stay in list order.
    FCellStarts.assign(size_t(FColumns * FRows + 1), 0);
    int64_t listed = 0;
    const int64_t limit = kMaxCellsPerEntry * int64_t(AEntries.size());
    for (const TScreenRect& rect : FRects) {
        if (isEmpty(rect))
            continue;
        const int64_t c0 = (rect.Left - left) >> shift, c1 = (int64_t(rect.Right) - 1 - left) >> shift;
        const int64_t r0 = (rect.Top - top) >> shift, r1 = (int64_t(rect.Bottom) - 1 - top) >> shift;
        listed += (c1 - c0 + 1) * (r1 - r0 + 1);
        if (listed > limit || listed > int64_t(UINT32_MAX)) {
            Reset();
            return false;
        }
        for (int64_t r = r0; r <= r1; ++r)
            for (int64_t c = c0; c <= c1; ++c)
                ++FCellStarts[size_t(r * FColumns + c + 1)];
    }
    for (size_t cell = 1; cell < FCellStarts.size(); ++cell)
        FCellStarts[cell] += FCellStarts[cell - 1];

    FEntries.resize(size_t(listed));
    FNext.assign(FCellStarts.begin(), FCellStarts.end() - 1);
    for (size_t index = 0; index < FRects.size(); ++index) {
        const TScreenRect& rect = FRects[index];
        if (isEmpty(rect))
            continue;
        const int64_t c0 = (rect.Left - left) >> shift, c1 = (int64_t(rect.Right) - 1 - left) >> shift;
        const int64_t r0 = (rect.Top - top) >> shift, r1 = (int64_t(rect.Bottom) - 1 - top) >> shift;
        for (int64_t r = r0; r <= r1; ++r)
            for (int64_t c = c0; c <= c1; ++c)
                FEntries[FNext[size_t(r * FColumns + c)]++] = AEntries[index];
    }
    return true;
}
