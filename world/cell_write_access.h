#pragma once

#include <cstdint>

// Answers whether the user may edit a cell; the landscape does, from its write map. A cell outside
// the map is never writable.
class ICellWriteAccess {
public:
    virtual ~ICellWriteAccess() = default;
    virtual bool CanWrite(uint16_t AX, uint16_t AY) const = 0;
    // Whether every cell of block (ABlockX, ABlockY) is writable, so that its cells need not be
    // asked one by one. False means: ask each cell.
    virtual bool CanWriteBlock(uint16_t /*ABlockX*/, uint16_t /*ABlockY*/) const { return false; }
};
