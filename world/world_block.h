#pragma once

#include "gamedata/mul_block.h"

#include <cstdint>

// The common base of the map's blocks of 8 by 8 cells. Its items keep the reference count (one per
// set hold flag) and mark it changed; nothing reads either yet, they are kept for the editor.
class TWorldBlock : public TMulBlock {
public:
    TWorldBlock() = default;

    void AddRef() { ++RefCount; }
    // Never below 0.
    void RemoveRef() {
        if (RefCount > 0)
            --RefCount;
    }

    // Block coordinates: the block covers cells X*8 .. X*8+7 and Y*8 .. Y*8+7.
    uint16_t X = 0;
    uint16_t Y = 0;
    int32_t RefCount = 0;
    bool Changed = false;
};
