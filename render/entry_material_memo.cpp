/*
 * Answers material requests from memory and passes only the first request for each key to the
 * source. Small tile numbers index a table directly; hued statics and large or negative numbers go
 * through one hash table. Both kinds of slot carry the number of the pass that last used them,
 * which EndPass compares with the current one to drop stale answers. BeginPass must come before
 * the requests of each later pass, since it advances that number and checks the source's revision.
 */
#include "render/entry_material_memo.h"

#include "platform/prefetch.h"
#include "render/material.h"
#include "world/map_cell.h"
#include "world/static_item.h"

#include <algorithm>
#include <utility>

namespace {

constexpr uint64_t kArt = uint64_t(1) << 62;
constexpr uint64_t kTexture = uint64_t(2) << 62;
constexpr uint64_t kStatic = uint64_t(3) << 62;
// Room for the few thousand pictures of a large view without growing.
constexpr size_t kFirstSize = 8192;

// ASize must be a power of two, since the mask ASize - 1 replaces a modulo.
size_t slotOf(uint64_t AKey, size_t ASize) {
    return size_t((AKey * 0x9E3779B97F4A7C15ull) >> 32) & (ASize - 1);
}

void release(TMaterial* AMaterial) {
    if (AMaterial)
        AMaterial->DelRef();
}

} // namespace

TEntryMaterialMemo::TEntryMaterialMemo(TEntryMaterialSource& ASource, size_t AHuedGuess)
    : FSource(ASource), FRevision(ASource.Revision()) {
    // At most half full: twice the guess, a power of two.
    size_t size = kFirstSize;
    // A guess of 5000 needs 10000 slots, so 8192 doubles once to 16384. The cap on the guess
    // bounds the table at 2^25 slots.
    while (size < 2 * std::min<size_t>(AHuedGuess, size_t(1) << 24))
        size *= 2;
    FSlots.assign(size, TSlot{});
}

TEntryMaterialMemo::~TEntryMaterialMemo() {
    Forget();
}

void TEntryMaterialMemo::Forget() {
    // Occupancy is judged by Key here and by Pass in the direct tables, never by Material, because
    // a null answer is held too.
    for (TSlot& slot : FSlots)
        if (slot.Key)
            release(std::exchange(slot, TSlot{}).Material);
    FUsed = 0;
    for (std::vector<TDirectSlot>* table : {&FArt, &FTextures, &FPlainStatics}) {
        for (const TDirectSlot& slot : *table)
            if (slot.Pass)
                release(slot.Material);
        table->clear();
    }
    FHeld = 0;
    FHeldThisPass = 0;
}

void TEntryMaterialMemo::BeginPass() {
    // The revision is compared only here, so a change during a pass takes effect at the next one.
    if (const uint64_t revision = FSource.Revision(); revision != FRevision) {
        Forget();
        FRevision = revision;
    }
    ++FPass;
    FHeldThisPass = 0;
}

void TEntryMaterialMemo::EndPass() {
    // Both counters count an answer once, so equal values mean that this pass used everything held
    // and no table needs scanning.
    if (FHeld == FHeldThisPass)
        return;
    for (std::vector<TDirectSlot>* table : {&FArt, &FTextures, &FPlainStatics})
        for (TDirectSlot& slot : *table)
            if (slot.Pass && slot.Pass != FPass)
                release(std::exchange(slot, TDirectSlot{}).Material);
    // Linear probing cannot leave holes: the slots kept are laid out again.
    Rehash(FSlots.size(), FPass);
    FHeld = FHeldThisPass;
}

// Slots move with the reference they own, so only dropped ones are released. An AOldestPass of 0
// keeps everything, as growth needs. FHeld is left to the caller.
void TEntryMaterialMemo::Rehash(size_t ASize, uint32_t AOldestPass) {
    std::vector<TSlot> old = std::move(FSlots);
    FSlots.assign(ASize, TSlot{});
    FUsed = 0;
    for (const TSlot& slot : old) {
        if (!slot.Key)
            continue;
        if (slot.Pass < AOldestPass) {
            release(slot.Material);
            continue;
        }
        size_t index = slotOf(slot.Key, FSlots.size());
        while (FSlots[index].Key)
            index = (index + 1) & (FSlots.size() - 1);
        FSlots[index] = slot;
        ++FUsed;
    }
}

template <class TAsk>
TMaterial* TEntryMaterialMemo::Direct(std::vector<TDirectSlot>& ATable, uint32_t AIndex, TAsk&& AAsk) {
    // Doubling keeps rising indices from resizing at each request: after index 10 the length is
    // 11, and index 11 makes it 22.
    if (AIndex >= ATable.size())
        ATable.resize(
            std::min<size_t>(std::max<size_t>(size_t(AIndex) + 1, ATable.size() * 2), kDirectLimit));
    TDirectSlot& slot = ATable[AIndex];
    if (slot.Pass != FPass) {
        if (!slot.Pass) {
            // The reference returned by the source stays with the memo; the AddRef below makes the
            // caller's.
            slot.Material = AAsk();
            ++FHeld;
        }
        slot.Pass = FPass;
        ++FHeldThisPass;
    }
    if (slot.Material)
        slot.Material->AddRef();
    return slot.Material;
}

template <class TAsk> TMaterial* TEntryMaterialMemo::Shared(uint64_t AKey, TAsk&& AAsk) {
    // Growth comes before the probe because it moves slots. With 8192 slots and 4096 used, 2 *
    // 4097 exceeds 8192 and the table doubles, even if the key is already present. The free half
    // guarantees that the probe ends.
    if (2 * (FUsed + 1) > FSlots.size())
        Rehash(FSlots.size() * 2, 0);
    size_t index = slotOf(AKey, FSlots.size());
    while (FSlots[index].Key && FSlots[index].Key != AKey)
        index = (index + 1) & (FSlots.size() - 1);
    TSlot& slot = FSlots[index];
    if (!slot.Key) {
        slot.Key = AKey;
        slot.Material = AAsk();
        ++FUsed;
        ++FHeld;
    }
    // A new slot still has Pass 0, which differs from FPass, so it is counted for this pass here
    // as well.
    if (slot.Pass != FPass) {
        slot.Pass = FPass;
        ++FHeldThisPass;
    }
    if (slot.Material)
        slot.Material->AddRef();
    return slot.Material;
}

TMaterial* TEntryMaterialMemo::GetArtMaterial(int32_t AArtId) {
    const auto ask = [&] { return FSource.GetArtMaterial(AArtId); };
    // The unsigned cast turns a negative id into a large number, which goes to the hash table
    // instead of indexing out of range.
    return uint32_t(AArtId) < kDirectLimit ? Direct(FArt, uint32_t(AArtId), ask)
                                           : Shared(kArt | uint32_t(AArtId), ask);
}

TMaterial* TEntryMaterialMemo::GetTexMaterial(int32_t ATerrainTileId) {
    const auto ask = [&] { return FSource.GetTexMaterial(ATerrainTileId); };
    return uint32_t(ATerrainTileId) < kDirectLimit ? Direct(FTextures, uint32_t(ATerrainTileId), ask)
                                                   : Shared(kTexture | uint32_t(ATerrainTileId), ask);
}

uint64_t TEntryMaterialMemo::StaticKey(int32_t ATile, uint16_t AHue) {
    // The hue fills bits 0 to 15, the tile bits 16 to 47 and the kind bits 62 and 63, so distinct
    // pairs cannot collide: tile 5 with hue 3 gives 5 * 65536 + 3 below the kind.
    return kStatic | uint64_t(uint32_t(ATile)) << 16 | AHue;
}

TMaterial* TEntryMaterialMemo::GetStaticMaterial(const TStaticItem& AStatic) {
    // The source's answer depends on the tile and the hue alone.
    const int32_t tile = AStatic.GetTileID();
    const uint16_t hue = AStatic.Hue();
    const auto ask = [&] { return FSource.GetStaticMaterial(AStatic); };
    if (hue == 0 && uint32_t(tile) < kDirectLimit)
        return Direct(FPlainStatics, uint32_t(tile), ask);
    return Shared(StaticKey(tile, hue), ask);
}

void TEntryMaterialMemo::PrefetchHeld(const std::vector<TDirectSlot>& ATable, uint32_t AIndex) {
    // The few hundred places a list uses stay cached; the materials they name are read for their
    // reference count and sizes.
    if (AIndex < ATable.size())
        if (const TMaterial* material = ATable[AIndex].Material)
            PrefetchBytes(material, sizeof(TMaterial));
}

// The choice of table must match GetStaticMaterial. For the hash table only the first probe
// position is fetched, without reading it.
void TEntryMaterialMemo::Prefetch(const TStaticItem& AStatic) const {
    const int32_t tile = AStatic.GetTileID();
    if (AStatic.Hue() == 0 && uint32_t(tile) < kDirectLimit)
        PrefetchHeld(FPlainStatics, uint32_t(tile));
    else
        __builtin_prefetch(&FSlots[slotOf(StaticKey(tile, AStatic.Hue()), FSlots.size())]);
}

void TEntryMaterialMemo::Prefetch(const TMapCell& ACell) const {
    // FArt never grows past kDirectLimit, so larger or negative tile numbers fail the bounds check
    // and fetch nothing.
    PrefetchHeld(FArt, uint32_t(ACell.GetTileID()));
}
