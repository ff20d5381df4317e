#include "render/draw_list_rebuild.h"

#include "render/entry_material_memo.h"
#include "render/screen_buffer.h"
#include "render/screen_entry_preparation.h"
#include "world/draw_list_sink.h"
#include "world/landscape.h"

namespace {

// The draw list as the fill sees it, each entry prepared as it is appended: its item was just
// read by the fill, and the entry just written.
class TPreparingSink final : public TDrawListSink {
public:
    TPreparingSink(TScreenBuffer& ABuffer, const TScreenEntryPreparation& APreparation,
                   const TEntryMaterialMemo& AMaterials)
        : FBuffer(ABuffer), FPreparation(APreparation), FMaterials(AMaterials) {}
    void Clear() override { FBuffer.Clear(); }
    int32_t GetSerial() override { return FBuffer.GetSerial(); }
    void Add(TWorldItem* AItem) override { FPreparation.PrepareScreenEntry(*FBuffer.Add(AItem)); }
    void WatchBlock(TWorldBlock* ABlock) override { FBuffer.WatchBlock(ABlock); }
    void AddWatched(TWorldItem* AItem) override {
        FPreparation.PrepareScreenEntry(*FBuffer.AddWatched(AItem));
    }
    void Coming(const TMapCell& ACell) override { FMaterials.Prefetch(ACell); }
    void Coming(const TStaticItem& AStatic) override { FMaterials.Prefetch(AStatic); }

private:
    TScreenBuffer& FBuffer;
    const TScreenEntryPreparation& FPreparation;
    const TEntryMaterialMemo& FMaterials;
};

} // namespace

void RebuildDrawList(TLandscape& ALandscape, TScreenBuffer& ABuffer,
                     const TScreenEntryPreparation& APreparation, const TDrawListRange& ARange,
                     TEntryMaterialMemo& AMaterials) {
    AMaterials.BeginPass();
    const TScreenEntryPreparation preparation(APreparation, AMaterials);
    TPreparingSink sink(ABuffer, preparation, AMaterials);
    ALandscape.FillDrawList(sink, ARange.X, ARange.Y, ARange.Width, ARange.Height, ARange.Terrain,
                            ARange.Statics, ARange.NoDrawTiles, ARange.AdditionalTiles);
    ABuffer.RebuildJumpPointers();
    AMaterials.EndPass();
}

void RebuildDrawList(TLandscape& ALandscape, TScreenBuffer& ABuffer,
                     const TScreenEntryPreparation& APreparation, const TDrawListRange& ARange) {
    // Tens of thousands of entries show a few hundred distinct pictures, and hued statics some
    // more: as many entries as the last list showed, of which up to a quarter may be hued.
    TEntryMaterialMemo materials(APreparation.Materials(), ABuffer.Count() / 4);
    RebuildDrawList(ALandscape, ABuffer, APreparation, ARange, materials);
}
