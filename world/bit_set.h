#pragma once

#include <cstdint>
#include <vector>

// A fixed number of bits, addressed with 64-bit indices: the write map of a large map has more
// bits than a 32-bit index reaches. Runs of bits are set or cleared a word at a time. A read
// outside the set answers false, a write outside it changes nothing.
class TBitSet {
public:
    explicit TBitSet(uint64_t ASize = 0, bool AValue = false);

    uint64_t Size() const { return FSize; }

    bool Get(uint64_t AIndex) const {
        return AIndex < FSize && (FWords[AIndex >> 6] >> (AIndex & 63) & 1u) != 0;
    }
    void Set(uint64_t AIndex, bool AValue = true) {
        if (AIndex >= FSize)
            return;
        const uint64_t mask = uint64_t(1) << (AIndex & 63);
        AValue ? FWords[AIndex >> 6] |= mask : FWords[AIndex >> 6] &= ~mask;
    }

    void SetAll(bool AValue);
    // Bits AFirst to AFirst + ACount - 1, cut to the set.
    void SetRange(uint64_t AFirst, uint64_t ACount, bool AValue);
    // Whether bits AFirst to AFirst + ACount - 1 are all set; false when one lies outside the set.
    bool AllSet(uint64_t AFirst, uint64_t ACount) const;
    // The number of set bits.
    uint64_t CountSet() const;

private:
    // Calls AVisit(word index, mask of the run's bits in it) for each word of bits AFirst to
    // AFirst + ACount - 1, cut to the set, until it returns false; returns whether none did.
    template <class TVisit> bool VisitRange(uint64_t AFirst, uint64_t ACount, TVisit AVisit) const;
    // Bits past FSize in the last word stay clear, so that CountSet needs no mask.
    void ClearTail();

    uint64_t FSize;
    std::vector<uint64_t> FWords;
};
