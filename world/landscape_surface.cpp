#include "world/landscape.h"
#include "world/map_cell.h"
#include "world/terrain_surface.h"

#include <array>

int8_t TLandscape::GetCellAltitude(uint16_t AX, uint16_t AY, int8_t ADefault) {
    const TMapCell* cell = GetMapCell(AX, AY);
    return cell ? cell->GetZ() : ADefault;
}

int8_t TLandscape::GetAverageAltitude(const TMapCell& ACell) {
    const uint16_t x = ACell.X();
    const uint16_t y = ACell.Y();
    TCornerAltitudes corners;
    corners.T = ACell.GetZ();
    corners.L = GetCellAltitude(x, uint16_t(y + 1), corners.T);
    corners.B = GetCellAltitude(uint16_t(x + 1), uint16_t(y + 1), corners.T);
    corners.R = GetCellAltitude(uint16_t(x + 1), y, corners.T);
    return AverageAltitude(corners);
}

void TLandscape::GetNormals(uint16_t AX, uint16_t AY, TNormals& ANormals) {
    // The nine cells around (AX, AY) and their lower neighbours lie in the 4 x 4 cells from
    // (AX - 1, AY - 1) on: each is looked up once instead of up to four times.
    struct TAltitude {
        bool Present = false;
        int8_t Z = 0;
    };
    std::array<std::array<TAltitude, 4>, 4> window; // [i][j]: cell (AX - 1 + i, AY - 1 + j)
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (const TMapCell* cell = GetMapCell(uint16_t(AX - 1 + i), uint16_t(AY - 1 + j)))
                window[size_t(i)][size_t(j)] = TAltitude{true, cell->GetZ()};

    std::array<std::array<std::array<TVector3, 4>, 3>, 3> facets; // [i][j]: cell (AX - 1 + i, AY - 1 + j)
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j) {
            TCornerAltitudes corners;
            // A missing cell is flat at 0; a missing neighbour of a present one counts with its T.
            if (window[i][j].Present) {
                corners.T = window[i][j].Z;
                const TAltitude& l = window[i][j + 1];
                const TAltitude& b = window[i + 1][j + 1];
                const TAltitude& r = window[i + 1][j];
                corners.L = l.Present ? l.Z : corners.T;
                corners.B = b.Present ? b.Z : corners.T;
                corners.R = r.Present ? r.Z : corners.T;
            }
            facets[i][j] = FacetNormals(corners);
        }

    // Each vertex sums the four facets meeting there, left to right in 32-bit floating point.
    auto vertex = [&](const TVector3& A, const TVector3& B, const TVector3& C, const TVector3& D,
                      TNormal& ANormal) {
        TVector3 sum;
        VectorAdd(A, B, sum);
        VectorAdd(sum, C, sum);
        VectorAdd(sum, D, sum);
        VectorToNormal(VectorNormalize(sum), ANormal);
    };
    vertex(facets[0][0][2], facets[0][1][1], facets[1][0][3], facets[1][1][0], ANormals[0]);
    vertex(facets[1][0][2], facets[1][1][1], facets[2][0][3], facets[2][1][0], ANormals[1]);
    vertex(facets[1][1][2], facets[1][2][1], facets[2][1][3], facets[2][2][0], ANormals[2]);
    vertex(facets[0][1][2], facets[0][2][1], facets[1][1][3], facets[1][2][0], ANormals[3]);
}
