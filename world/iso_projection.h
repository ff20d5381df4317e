#pragma once

#include <cstdint>

// The isometric projection of the map: a cell is a diamond kCellSize pixels wide and high, its
// neighbours lie kHalfCell pixels across and down, and every altitude step lifts a point by
// kAltitudeStep pixels. Offsets are relative to the view centre, which lies on the top corner of
// the centre cell.
namespace iso {

constexpr int32_t kCellSize = 44;
constexpr int32_t kHalfCell = kCellSize / 2;
constexpr int32_t kAltitudeStep = 4;

struct TScreenOffset {
    int32_t X;
    int32_t Y;
    friend bool operator==(const TScreenOffset&, const TScreenOffset&) = default;
};

struct TCellOffset {
    int32_t DX;
    int32_t DY;
    friend bool operator==(const TCellOffset&, const TCellOffset&) = default;
};

// The top corner of the cell ADX columns and ADY rows from the centre cell, at altitude 0.
constexpr TScreenOffset CellToScreen(int32_t ADX, int32_t ADY) {
    return {(ADX - ADY) * kHalfCell, (ADX + ADY) * kHalfCell};
}

// The pixels a point at altitude AZ is drawn above the same point at altitude 0.
constexpr int32_t AltitudeLift(int32_t AZ) {
    return kAltitudeStep * AZ;
}

// The cell at altitude 0 whose diamond holds the pixel AOffset from the centre: the inverse of
// CellToScreen. A pixel on a diamond's lower edges belongs to the next cell.
constexpr TCellOffset ScreenToCell(TScreenOffset AOffset) {
    // Floor division: pixels left of or above the centre cell give negative cells.
    const auto floorDiv = [](int32_t AValue, int32_t ADivisor) {
        const int32_t quotient = AValue / ADivisor;
        return (AValue % ADivisor != 0 && AValue < 0) ? quotient - 1 : quotient;
    };
    return {floorDiv(AOffset.Y + AOffset.X, kCellSize), floorDiv(AOffset.Y - AOffset.X, kCellSize)};
}

} // namespace iso
