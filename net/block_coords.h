#pragma once

#include <cstdint>
#include <vector>

// One block of the map in block coordinates (8 by 8 cells each).
struct TBlockCoords {
    uint16_t X = 0;
    uint16_t Y = 0;
};

// The blocks of one block request, in the order they are sent.
using TBlockCoordsArray = std::vector<TBlockCoords>;
