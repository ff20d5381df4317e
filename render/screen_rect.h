#pragma once

#include <cstdint>

// A rectangle of view pixels that holds the points Left <= x < Right and Top <= y < Bottom: its
// right and bottom edges lie outside it (QRect counts them in, so it is not used here).
struct TScreenRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    bool Contains(int32_t AX, int32_t AY) const {
        return Left <= AX && AX < Right && Top <= AY && AY < Bottom;
    }
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    friend bool operator==(const TScreenRect&, const TScreenRect&) = default;
};
