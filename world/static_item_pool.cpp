#include "world/static_item_pool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VELLMAR_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLMAR_POOL_OFF 1
#endif
#endif

#ifndef VELLMAR_POOL_OFF
namespace {

struct TFreeSlot {
    TFreeSlot* Next;
};

// A slab starts with this header, padded to a slot, and holds kSlotsPerSlab slots after it. The
// chain keeps every slab reachable, so leak checkers see the kept slabs as still in use.
struct TSlab {
    TSlab* Next;
};

constexpr size_t kSlotsPerSlab = 512;
constexpr size_t kAlignment = alignof(std::max_align_t);

TFreeSlot* gFreeSlots = nullptr;
TSlab* gSlabs = nullptr;

size_t roundedSlot(size_t ASize) {
    const size_t size = ASize < sizeof(TFreeSlot) ? sizeof(TFreeSlot) : ASize;
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

void addSlab(size_t ASlotSize) {
    const size_t slot = roundedSlot(ASlotSize);
    const size_t header = roundedSlot(sizeof(TSlab));
    auto* memory = static_cast<unsigned char*>(::operator new(header + slot * kSlotsPerSlab));
    auto* slab = new (memory) TSlab{gSlabs};
    gSlabs = slab;
    // Pushed from the last slot down, so that allocation walks the slab upwards.
    for (size_t i = kSlotsPerSlab; i-- > 0;)
        gFreeSlots = new (memory + header + i * slot) TFreeSlot{gFreeSlots};
}

} // namespace
#endif

void* TStaticItemPool::Allocate(size_t ASlotSize) {
#ifdef VELLMAR_POOL_OFF
    return ::operator new(ASlotSize);
#else
    if (!gFreeSlots)
        addSlab(ASlotSize);
    TFreeSlot* slot = gFreeSlots;
    gFreeSlots = slot->Next;
    return slot;
#endif
}

void TStaticItemPool::Free(void* ASlot) {
    if (!ASlot)
        return;
#ifdef VELLMAR_POOL_OFF
    ::operator delete(ASlot);
#else
    gFreeSlots = new (ASlot) TFreeSlot{gFreeSlots};
#endif
}
