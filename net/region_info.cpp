/*
 * Keeps a region's rectangles in insertion order, corners unsorted and duplicates included, and
 * returns them by checked index.
 */
#include "net/region_info.h"

#include <stdexcept>
#include <string>

void TRectList::Add(int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom) {
    FItems.push_back({ALeft, ATop, ARight, ABottom});
}

TRect32 TRectList::Rects(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(AIndex) + ")");
    return FItems[size_t(AIndex)];
}
