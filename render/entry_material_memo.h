#pragma once

#include "render/screen_entry_preparation.h"

#include <cstdint>
#include <vector>

// The materials of one pass over the draw list: each terrain tile, and each static tile with its
// hue, is asked of the source once, and later asks share that answer (a null one too). Every call
// still hands one reference to the caller; the memo holds one more of each answer until it goes.
class TEntryMaterialMemo final : public TEntryMaterialSource {
public:
    explicit TEntryMaterialMemo(TEntryMaterialSource& ASource) : FSource(ASource) {}
    ~TEntryMaterialMemo() override;
    TEntryMaterialMemo(const TEntryMaterialMemo&) = delete;
    TEntryMaterialMemo& operator=(const TEntryMaterialMemo&) = delete;

    TMaterial* GetArtMaterial(int32_t AArtId) override;
    TMaterial* GetTexMaterial(int32_t ATerrainTileId) override;
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic) override;

private:
    struct TSlot {
        // 0 for a free slot; every key has its kind in the top bits.
        uint64_t Key = 0;
        TMaterial* Material = nullptr;
    };
    template <class TAsk> TMaterial* Shared(uint64_t AKey, TAsk&& AAsk);
    void Grow();

    TEntryMaterialSource& FSource;
    // Open addressing with linear probing; a power of two long, at most half full.
    std::vector<TSlot> FSlots;
    size_t FUsed = 0;
};
