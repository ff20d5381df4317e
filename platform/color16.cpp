/*
 * Converts pixel rows through the header's inline functions, one target pixel per source pixel; a
 * zero count writes nothing.
 */
#include "platform/color16.h"

void ConvertA1R5G5B5ToA8R8G8B8(const uint16_t* ASource, uint32_t* ATarget, size_t ACount) {
    for (size_t i = 0; i < ACount; ++i)
        ATarget[i] = A1R5G5B5ToA8R8G8B8(ASource[i]);
}

void ConvertX1R5G5B5ToX8R8G8B8(const uint16_t* ASource, uint32_t* ATarget, size_t ACount) {
    for (size_t i = 0; i < ACount; ++i)
        ATarget[i] = X1R5G5B5ToX8R8G8B8(ASource[i]);
}
