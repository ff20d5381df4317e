#pragma once

#include "world/normals.h"

#include <cmath>

// A vector of the terrain lighting, on 32-bit floating-point components like the normals it makes.
struct TVector3 {
    float X = 0;
    float Y = 0;
    float Z = 0;

    static TVector3 Init(float AX, float AY, float AZ) { return TVector3{AX, AY, AZ}; }
};

inline void VectorAdd(const TVector3& A, const TVector3& B, TVector3& R) {
    R = TVector3{A.X + B.X, A.Y + B.Y, A.Z + B.Z};
}

inline void VectorCross(const TVector3& A, const TVector3& B, TVector3& R) {
    R = TVector3{A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}

// The squares are summed in extended precision; only the result is rounded to 32 bits.
inline float VectorLength(const TVector3& A) {
    const long double x = A.X, y = A.Y, z = A.Z;
    return float(std::sqrt(x * x + y * y + z * z));
}

inline void VectorDivide(const TVector3& A, TVector3& R, float S) {
    R = TVector3{A.X / S, A.Y / S, A.Z / S};
}

inline void VectorToNormal(const TVector3& A, TNormal& N) {
    N = TNormal{A.X, A.Y, A.Z};
}

inline TVector3 VectorNormalize(const TVector3& A) {
    TVector3 result;
    VectorDivide(A, result, VectorLength(A));
    return result;
}
