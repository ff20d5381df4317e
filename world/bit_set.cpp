/*
 * Packs bits into 64-bit words and splits a run of them into word-and-mask pairs, which SetRange
 * writes and AllSet tests. The constructor and SetAll fill whole words and then trim the last one.
 */
#include "world/bit_set.h"

#include <algorithm>
#include <bit>

TBitSet::TBitSet(uint64_t ASize, bool AValue)
    : FSize(ASize), FWords(size_t((ASize + 63) / 64), AValue ? ~0ull : 0) {
    ClearTail();
}

void TBitSet::SetAll(bool AValue) {
    std::fill(FWords.begin(), FWords.end(), AValue ? ~0ull : 0);
    ClearTail();
}

template <class TVisit> bool TBitSet::VisitRange(uint64_t AFirst, uint64_t ACount, TVisit AVisit) const {
    if (AFirst >= FSize || ACount == 0)
        return true;
    // ACount is cut before the addition, so a huge one cannot wrap around. Bits 60 to 69 give
    // words 0 and 1, a headMask of bits 60 to 63 and a tailMask of bits 0 to 5.
    const uint64_t last = AFirst + std::min(ACount, FSize - AFirst) - 1;
    const uint64_t firstWord = AFirst >> 6;
    const uint64_t lastWord = last >> 6;
    const uint64_t headMask = ~0ull << (AFirst & 63);
    const uint64_t tailMask = ~0ull >> (63 - (last & 63));
    if (firstWord == lastWord)
        return AVisit(firstWord, headMask & tailMask);
    if (!AVisit(firstWord, headMask))
        return false;
    for (uint64_t word = firstWord + 1; word < lastWord; ++word)
        if (!AVisit(word, ~0ull))
            return false;
    return AVisit(lastWord, tailMask);
}

void TBitSet::SetRange(uint64_t AFirst, uint64_t ACount, bool AValue) {
    VisitRange(AFirst, ACount, [&](uint64_t AWord, uint64_t AMask) {
        AValue ? FWords[AWord] |= AMask : FWords[AWord] &= ~AMask;
        return true;
    });
}

bool TBitSet::AllSet(uint64_t AFirst, uint64_t ACount) const {
    if (AFirst >= FSize || ACount > FSize - AFirst)
        return false;
    return VisitRange(AFirst, ACount,
                      [&](uint64_t AWord, uint64_t AMask) { return (FWords[AWord] & AMask) == AMask; });
}

uint64_t TBitSet::CountSet() const {
    uint64_t count = 0;
    for (uint64_t word : FWords)
        count += uint64_t(std::popcount(word));
    return count;
}

void TBitSet::ClearTail() {
    // With 70 bits the shift is 58 and the low 6 bits survive. A multiple of 64 is skipped: a
    // shift by 64 is undefined, and an empty set has no last word.
    if (FSize % 64 != 0)
        FWords.back() &= ~0ull >> (64 - FSize % 64);
}
