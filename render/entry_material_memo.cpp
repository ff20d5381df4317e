#include "render/entry_material_memo.h"

#include "render/material.h"
#include "world/static_item.h"

namespace {

constexpr uint64_t kArt = uint64_t(1) << 62;
constexpr uint64_t kTexture = uint64_t(2) << 62;
constexpr uint64_t kStatic = uint64_t(3) << 62;
// Room for the few thousand pictures of a large view without growing.
constexpr size_t kFirstSize = 8192;

size_t slotOf(uint64_t AKey, size_t ASize) {
    return size_t((AKey * 0x9E3779B97F4A7C15ull) >> 32) & (ASize - 1);
}

} // namespace

TEntryMaterialMemo::~TEntryMaterialMemo() {
    for (const TSlot& slot : FSlots)
        if (slot.Material)
            slot.Material->DelRef();
}

void TEntryMaterialMemo::Grow() {
    std::vector<TSlot> old = std::move(FSlots);
    FSlots.assign(old.empty() ? kFirstSize : old.size() * 2, TSlot{});
    for (const TSlot& slot : old) {
        if (!slot.Key)
            continue;
        size_t index = slotOf(slot.Key, FSlots.size());
        while (FSlots[index].Key)
            index = (index + 1) & (FSlots.size() - 1);
        FSlots[index] = slot;
    }
}

template <class TAsk> TMaterial* TEntryMaterialMemo::Shared(uint64_t AKey, TAsk&& AAsk) {
    if (2 * (FUsed + 1) > FSlots.size())
        Grow();
    size_t index = slotOf(AKey, FSlots.size());
    while (FSlots[index].Key && FSlots[index].Key != AKey)
        index = (index + 1) & (FSlots.size() - 1);
    TSlot& slot = FSlots[index];
    if (!slot.Key) {
        slot.Key = AKey;
        slot.Material = AAsk();
        ++FUsed;
    }
    if (slot.Material)
        slot.Material->AddRef();
    return slot.Material;
}

TMaterial* TEntryMaterialMemo::GetArtMaterial(int32_t AArtId) {
    return Shared(kArt | uint32_t(AArtId), [&] { return FSource.GetArtMaterial(AArtId); });
}

TMaterial* TEntryMaterialMemo::GetTexMaterial(int32_t ATerrainTileId) {
    return Shared(kTexture | uint32_t(ATerrainTileId),
                  [&] { return FSource.GetTexMaterial(ATerrainTileId); });
}

TMaterial* TEntryMaterialMemo::GetStaticMaterial(const TStaticItem& AStatic) {
    // The source's answer depends on the tile and the hue alone.
    const uint64_t key = kStatic | uint64_t(uint32_t(AStatic.GetTileID())) << 16 | AStatic.Hue();
    return Shared(key, [&] { return FSource.GetStaticMaterial(AStatic); });
}
