#include "render/entry_material_memo.h"

#include "render/material.h"
#include "world/static_item.h"

#include <algorithm>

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

TEntryMaterialMemo::TEntryMaterialMemo(TEntryMaterialSource& ASource, size_t AHuedGuess) : FSource(ASource) {
    // At most half full: twice the guess, a power of two.
    size_t size = kFirstSize;
    while (size < 2 * std::min<size_t>(AHuedGuess, size_t(1) << 24))
        size *= 2;
    FSlots.assign(size, TSlot{});
}

TEntryMaterialMemo::~TEntryMaterialMemo() {
    for (const TSlot& slot : FSlots)
        if (slot.Material)
            slot.Material->DelRef();
    for (const std::vector<TDirectSlot>* table : {&FArt, &FTextures, &FPlainStatics})
        for (const TDirectSlot& slot : *table)
            if (slot.Material)
                slot.Material->DelRef();
}

template <class TAsk>
TMaterial* TEntryMaterialMemo::Direct(std::vector<TDirectSlot>& ATable, uint32_t AIndex, TAsk&& AAsk) {
    if (AIndex >= ATable.size())
        ATable.resize(
            std::min<size_t>(std::max<size_t>(size_t(AIndex) + 1, ATable.size() * 2), kDirectLimit));
    TDirectSlot& slot = ATable[AIndex];
    if (!slot.Asked) {
        slot.Material = AAsk();
        slot.Asked = true;
    }
    if (slot.Material)
        slot.Material->AddRef();
    return slot.Material;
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
    const auto ask = [&] { return FSource.GetArtMaterial(AArtId); };
    return uint32_t(AArtId) < kDirectLimit ? Direct(FArt, uint32_t(AArtId), ask)
                                           : Shared(kArt | uint32_t(AArtId), ask);
}

TMaterial* TEntryMaterialMemo::GetTexMaterial(int32_t ATerrainTileId) {
    const auto ask = [&] { return FSource.GetTexMaterial(ATerrainTileId); };
    return uint32_t(ATerrainTileId) < kDirectLimit ? Direct(FTextures, uint32_t(ATerrainTileId), ask)
                                                   : Shared(kTexture | uint32_t(ATerrainTileId), ask);
}

TMaterial* TEntryMaterialMemo::GetStaticMaterial(const TStaticItem& AStatic) {
    // The source's answer depends on the tile and the hue alone.
    const int32_t tile = AStatic.GetTileID();
    const uint16_t hue = AStatic.Hue();
    const auto ask = [&] { return FSource.GetStaticMaterial(AStatic); };
    if (hue == 0 && uint32_t(tile) < kDirectLimit)
        return Direct(FPlainStatics, uint32_t(tile), ask);
    return Shared(kStatic | uint64_t(uint32_t(tile)) << 16 | hue, ask);
}
