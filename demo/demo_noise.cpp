/*
 * Lattice points are hashed to 32 bits, and ValueNoise blends the hashes of the four corners
 * around a point into a smooth field, with no state kept between calls.
 */
#include "demo/demo_noise.h"

#include <algorithm>
#include <cmath>

namespace DemoNoise {

uint32_t Hash(int32_t AX, int32_t AY, uint32_t ASeed) {
    uint32_t value = uint32_t(AX) * 0x8DA6B343u ^ uint32_t(AY) * 0xD8163841u ^ ASeed * 0xCB1AB31Fu;
    value ^= value >> 15;
    value *= 0x2C1B3C6Du;
    value ^= value >> 12;
    value *= 0x297A2D39u;
    value ^= value >> 15;
    return value;
}

double Unit(uint32_t AHash) {
    return (AHash & 0xFFFFFF) / double(0x1000000);
}

double Smoothstep(double AEdge0, double AEdge1, double AX) {
    // The edges must differ, as their difference is the divisor.
    const double t = std::clamp((AX - AEdge0) / (AEdge1 - AEdge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double ValueNoise(double AX, double AY, double APeriod, uint32_t ASeed, int AWrap) {
    const double x = AX / APeriod;
    const double y = AY / APeriod;
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double sx = Smoothstep(0, 1, x - x0);
    const double sy = Smoothstep(0, 1, y - y0);
    const auto at = [&](int AI, int AJ) {
        if (AWrap > 0) {
            // A C++ remainder keeps the dividend's sign, so AWrap is added and the remainder taken
            // again: with AWrap 4, -1 stays -1, then becomes 3.
            AI = ((AI % AWrap) + AWrap) % AWrap;
            AJ = ((AJ % AWrap) + AWrap) % AWrap;
        }
        return Unit(Hash(AI, AJ, ASeed));
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

} // namespace DemoNoise
