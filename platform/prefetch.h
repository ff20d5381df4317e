#pragma once

#include <cstddef>

// Asks the memory for every cache line of the ASize bytes at AObject, to be read soon (or written,
// with AForWrite), so that walks over data the caches no longer hold overlap their loads instead
// of waiting for each. Only a hint: nothing waits for it, and a wrong guess costs a load.
template <bool AForWrite = false> inline void PrefetchBytes(const void* AObject, size_t ASize) {
    constexpr size_t kCacheLine = 64;
    const char* first = static_cast<const char*>(AObject);
    for (size_t offset = 0; offset < ASize; offset += kCacheLine)
        __builtin_prefetch(first + offset, AForWrite ? 1 : 0);
    __builtin_prefetch(first + ASize - 1, AForWrite ? 1 : 0);
}
