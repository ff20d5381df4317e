#pragma once

#include <cstdint>

// Answers whether the user may edit a cell; the landscape does, from its write map. A cell outside
// the map is never writable.
class ICellWriteAccess {
public:
    virtual ~ICellWriteAccess() = default;
    virtual bool CanWrite(uint16_t AX, uint16_t AY) const = 0;
};
