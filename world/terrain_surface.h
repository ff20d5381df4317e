#pragma once

#include "world/vector3.h"

#include <array>
#include <cstdint>

// The altitudes at the four corners of a terrain cell (x, y): T its own, L of (x, y + 1), B of
// (x + 1, y + 1) and R of (x + 1, y).
struct TCornerAltitudes {
    int8_t T = 0;
    int8_t L = 0;
    int8_t B = 0;
    int8_t R = 0;
};

// The draw priority of a cell: of the two diagonals (T, B) and (L, R), the one that differs less
// (L, R on a tie) gives its lower altitude plus half the difference, rounded down.
int8_t AverageAltitude(const TCornerAltitudes& A);

// The unit facet normals at the corners (x, y), (x + 1, y), (x + 1, y + 1) and (x, y + 1), from
// the isometric cell's half width across and its altitude step; (0, 0, 1) each on a flat cell.
std::array<TVector3, 4> FacetNormals(const TCornerAltitudes& A);
