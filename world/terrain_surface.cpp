/*
 * Derives a terrain cell's draw altitude and its corner normals from the four corner altitudes
 * alone, keeping no state.
 */
#include "world/terrain_surface.h"

#include "world/iso_projection.h"

#include <algorithm>
#include <cstdlib>

// With T = -5, B = -2, L = 0 and R = 10, the differences are 3 and 10, so the result is -5 + 1 =
// -4, the floor of -3.5.
int8_t AverageAltitude(const TCornerAltitudes& A) {
    const int tb = std::abs(A.T - A.B);
    const int lr = std::abs(A.L - A.R);
    // Both differences are not negative, so halving them is the floor division the result needs.
    if (tb < lr)
        return int8_t(std::min(A.T, A.B) + tb / 2);
    return int8_t(std::min(A.L, A.R) + lr / 2);
}

std::array<TVector3, 4> FacetNormals(const TCornerAltitudes& A) {
    if (A.T == A.L && A.T == A.B && A.T == A.R) {
        const TVector3 up{0, 0, 1};
        return {up, up, up, up};
    }
    constexpr float h = iso::kHalfCell;
    const TVector3 a{-h, h, float(iso::AltitudeLift(A.T - A.R))};
    const TVector3 b{-h, -h, float(iso::AltitudeLift(A.L - A.T))};
    const TVector3 c{h, h, float(iso::AltitudeLift(A.R - A.B))};
    const TVector3 d{h, -h, float(iso::AltitudeLift(A.B - A.L))};
    std::array<TVector3, 4> normals;
    TVector3 cross;
    // Each normal crosses the two edges that meet at its corner. The operand order gives every
    // product the same upward Z, 2 * h * h, whatever the altitudes, so normalizing does not divide
    // by zero.
    VectorCross(a, b, cross);
    normals[0] = VectorNormalize(cross);
    VectorCross(c, a, cross);
    normals[1] = VectorNormalize(cross);
    VectorCross(d, c, cross);
    normals[2] = VectorNormalize(cross);
    VectorCross(b, d, cross);
    normals[3] = VectorNormalize(cross);
    return normals;
}
