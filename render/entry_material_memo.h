#pragma once

#include "render/screen_entry_preparation.h"

#include <cstdint>
#include <vector>

// The materials of the passes over the draw list: each terrain tile, and each static tile with its
// hue, is asked of the source once, and later asks share that answer (a null one too). Every call
// still hands one reference to the caller; the memo holds one more of each answer it keeps. Kept
// from one rebuild to the next, it keeps the answers of the last pass only, and forgets them all
// when the source's revision changes.
class TEntryMaterialMemo final : public TEntryMaterialSource {
public:
    // AHuedGuess: about how many hued statics of distinct tile and hue the first pass will ask for,
    // so that the table is made large enough at once instead of growing through several sizes.
    explicit TEntryMaterialMemo(TEntryMaterialSource& ASource, size_t AHuedGuess = 0);
    ~TEntryMaterialMemo() override;
    TEntryMaterialMemo(const TEntryMaterialMemo&) = delete;
    TEntryMaterialMemo& operator=(const TEntryMaterialMemo&) = delete;

    // Starts the next pass (the constructor starts the first).
    void BeginPass();
    // Ends a pass: answers it did not ask for are let go.
    void EndPass();
    // Lets every answer go.
    void Forget();

    TMaterial* GetArtMaterial(int32_t AArtId) override;
    TMaterial* GetTexMaterial(int32_t ATerrainTileId) override;
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic) override;
    // Ask the memory for what GetStaticMaterial and GetArtMaterial will read for the item: an
    // answer held by place, or the slot of a hued static, which may be anywhere in the table.
    void Prefetch(const TStaticItem& AStatic) const;
    void Prefetch(const TMapCell& ACell) const;
    uint64_t Revision() const override { return FSource.Revision(); }

private:
    struct TSlot {
        // 0 for a free slot; every key has its kind in the top bits.
        uint64_t Key = 0;
        TMaterial* Material = nullptr;
        // The pass that last asked for it.
        uint32_t Pass = 0;
    };
    struct TDirectSlot {
        TMaterial* Material = nullptr;
        // The pass that last asked for it; 0: never asked, or let go.
        uint32_t Pass = 0;
    };
    template <class TAsk> TMaterial* Shared(uint64_t AKey, TAsk&& AAsk);
    static uint64_t StaticKey(int32_t ATile, uint16_t AHue);
    // The answer for AIndex (below kDirectLimit) held at that place of ATable.
    template <class TAsk> TMaterial* Direct(std::vector<TDirectSlot>& ATable, uint32_t AIndex, TAsk&& AAsk);
    static void PrefetchHeld(const std::vector<TDirectSlot>& ATable, uint32_t AIndex);
    // Makes the table ASize long (a power of two), with the slots of the passes from AOldestPass on.
    void Rehash(size_t ASize, uint32_t AOldestPass);

    // Tile numbers below this are held by place: art, textures and unhued statics, most of a
    // list, find their answer without the scattered probes of the hash table.
    static constexpr uint32_t kDirectLimit = 0x10000;
    std::vector<TDirectSlot> FArt;
    std::vector<TDirectSlot> FTextures;
    std::vector<TDirectSlot> FPlainStatics;

    TEntryMaterialSource& FSource;
    uint64_t FRevision = 0;
    uint32_t FPass = 1;
    // Open addressing with linear probing; a power of two long, at most half full.
    std::vector<TSlot> FSlots;
    size_t FUsed = 0;
    // Kept answers, and those asked for in this pass: when they differ, EndPass has some to let go.
    size_t FHeld = 0;
    size_t FHeldThisPass = 0;
};
