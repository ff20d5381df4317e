#pragma once

#include <cstdint>
#include <vector>

// One tile group of the group tree: its list ids in file order, and how many levels of sub-groups
// a selection of it takes in (0: its own tiles only; 65535: every level).
struct TTileGroupInfo {
    int32_t Count = 0;
    uint16_t Nodes = 0;
    std::vector<int32_t> Tiles;
};
