#pragma once

#include <array>
#include <cstddef>

// One vertex normal of the terrain surface.
struct TNormal {
    float X = 0;
    float Y = 0;
    float Z = 0;
    bool operator==(const TNormal&) const = default;
};

// The vertex normals of one map cell (x, y), at its corners (x, y), (x + 1, y), (x + 1, y + 1) and
// (x, y + 1), in that order: top, right, bottom and left of the drawn diamond.
struct TNormals {
    std::array<TNormal, 4> Corners{};

    TNormal& operator[](size_t AIndex) { return Corners[AIndex]; }
    const TNormal& operator[](size_t AIndex) const { return Corners[AIndex]; }
};
