#pragma once

#include <cstddef>

// Storage for statics. A block packet brings over a hundred statics per block and the cache frees
// them block by block, so they come from slabs of equal slots kept on a free list rather than from
// one heap allocation each. Slabs are kept for reuse, never returned; the world lives on the GUI
// thread only. Under AddressSanitizer every slot is its own heap allocation, so that a use after
// free is still caught.
class TStaticItemPool {
public:
    // ASlotSize is the size of the one class that is pooled; every call passes the same value.
    static void* Allocate(size_t ASlotSize);
    static void Free(void* ASlot);
};
