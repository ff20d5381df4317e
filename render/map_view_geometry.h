#pragma once

#include "world/iso_projection.h"

#include <cstdint>

// The size of the map view in logical pixels and the view centre in cells: enough to place a cell
// on screen. The mouse, the projection and the visible range all work in these pixels; only the
// GL viewport is in device pixels.
struct TMapViewGeometry {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t CenterX = 0;
    int32_t CenterY = 0;

    // The top corner of cell (AX, AY) at altitude 0. C++ division truncates toward zero, as the
    // halves of an odd view size need.
    void MapToScreen(uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) const {
        const iso::TScreenOffset offset = iso::CellToScreen(int32_t(AX) - CenterX, int32_t(AY) - CenterY);
        AScreenX = Width / 2 + offset.X;
        AScreenY = Height / 2 + offset.Y;
    }

    // The cell at altitude 0 under the view pixel (AScreenX, AScreenY); signed, since a pixel may
    // lie beyond the map's edges.
    void ScreenToMap(int32_t AScreenX, int32_t AScreenY, int32_t& AX, int32_t& AY) const {
        const iso::TCellOffset cell = iso::ScreenToCell({AScreenX - Width / 2, AScreenY - Height / 2});
        AX = CenterX + cell.DX;
        AY = CenterY + cell.DY;
    }
};

// The cells around the view centre that a rebuild of the draw list covers: a square of the
// radius that reaches the view's corners, cut at the map's edges. The offsets are relative to the
// centre; both corners are included.
struct TVisibleRange {
    int32_t RangeRadius = 0;
    int32_t LowOffsetX = 0;
    int32_t LowOffsetY = 0;
    int32_t HighOffsetX = 0;
    int32_t HighOffsetY = 0;
    // High minus low offset: one less than the number of visible columns (rows).
    int32_t RangeX = 0;
    int32_t RangeY = 0;

    // For a view of AGeometry on a map of ACellWidth x ACellHeight cells.
    static TVisibleRange Of(const TMapViewGeometry& AGeometry, int32_t ACellWidth, int32_t ACellHeight);

    // The block rectangle to ask the server for (both corners included): the blocks of the range
    // and one more column and row on the high side.
    int32_t BlockX1(int32_t ACenterX) const { return (ACenterX + LowOffsetX) / 8; }
    int32_t BlockY1(int32_t ACenterY) const { return (ACenterY + LowOffsetY) / 8; }
    int32_t BlockX2(int32_t ACenterX) const { return (ACenterX + HighOffsetX) / 8 + 1; }
    int32_t BlockY2(int32_t ACenterY) const { return (ACenterY + HighOffsetY) / 8 + 1; }
};
