#pragma once

#include "render/screen_entry_preparation.h"

#include <cstdint>
#include <vector>

// The materials of one pass over the draw list: each terrain tile, and each static tile with its
// hue, is asked of the source once, and later asks share that answer (a null one too). Every call
// still hands one reference to the caller; the memo holds one more of each answer until it goes.
class TEntryMaterialMemo final : public TEntryMaterialSource {
public:
    // AHuedGuess: about how many hued statics of distinct tile and hue the pass will ask for, so
    // that the table is made large enough at once instead of growing through several sizes.
    explicit TEntryMaterialMemo(TEntryMaterialSource& ASource, size_t AHuedGuess = 0);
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
    struct TDirectSlot {
        TMaterial* Material = nullptr;
        bool Asked = false;
    };
    template <class TAsk> TMaterial* Shared(uint64_t AKey, TAsk&& AAsk);
    // The answer for AIndex (below kDirectLimit) held at that place of ATable.
    template <class TAsk>
    static TMaterial* Direct(std::vector<TDirectSlot>& ATable, uint32_t AIndex, TAsk&& AAsk);
    void Grow();

    // Tile numbers below this are held by place: art, textures and unhued statics, most of a
    // list, find their answer without the scattered probes of the hash table.
    static constexpr uint32_t kDirectLimit = 0x10000;
    std::vector<TDirectSlot> FArt;
    std::vector<TDirectSlot> FTextures;
    std::vector<TDirectSlot> FPlainStatics;

    TEntryMaterialSource& FSource;
    // Open addressing with linear probing; a power of two long, at most half full.
    std::vector<TSlot> FSlots;
    size_t FUsed = 0;
};
