#pragma once

#include <cstdint>
#include <vector>

class TBlock;

// The blocks of one rectangle (block coordinates, both corners included), looked up once: the
// draw-list rebuild reads tens of thousands of cells, and a cache look-up for each (a hash find
// and a move to the front) costs more than the cell. A slot holds null for a block not cached.
class TBlockTable {
public:
    void Assign(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
        FX1 = AX1;
        FY1 = AY1;
        FWidth = AX2 - AX1 + 1;
        FHeight = AY2 - AY1 + 1;
        FBlocks.assign(size_t(FWidth) * size_t(FHeight), nullptr);
    }
    void Forget() {
        FWidth = 0;
        FHeight = 0;
        FBlocks.clear();
    }
    bool Covers(int32_t AX, int32_t AY) const {
        return uint32_t(AX - FX1) < uint32_t(FWidth) && uint32_t(AY - FY1) < uint32_t(FHeight);
    }
    TBlock*& At(int32_t AX, int32_t AY) {
        return FBlocks[size_t(AX - FX1) * size_t(FHeight) + size_t(AY - FY1)];
    }

private:
    int32_t FX1 = 0;
    int32_t FY1 = 0;
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    std::vector<TBlock*> FBlocks;
};
