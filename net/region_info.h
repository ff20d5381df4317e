#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// A rectangle of map cells as entered: Left may exceed Right and Top may exceed Bottom.
struct TRect32 {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TRect32&) const = default;
};

// The areas of a region, in order.
class TRectList {
public:
    void Add(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom);
    // A copy of item AIndex; an index outside 0 to Count() - 1 raises std::out_of_range.
    TRect32 Rects(int AIndex) const;
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }

    std::vector<TRect32>::const_iterator begin() const { return FItems.begin(); }
    std::vector<TRect32>::const_iterator end() const { return FItems.end(); }
    bool operator==(const TRectList&) const = default;

private:
    std::vector<TRect32> FItems;
};

// A region as the server keeps it. The name stays the server's bytes: it is converted only for
// display, so that what goes back names exactly the region the server knows.
struct TRegionInfo {
    QByteArray Name;
    TRectList Areas;
    bool operator==(const TRegionInfo&) const = default;
};
