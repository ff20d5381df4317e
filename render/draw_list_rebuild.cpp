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
    TPreparingSink(TScreenBuffer& ABuffer, const TScreenEntryPreparation& APreparation)
        : FBuffer(ABuffer), FPreparation(APreparation) {}
    void Clear() override { FBuffer.Clear(); }
    int32_t GetSerial() override { return FBuffer.GetSerial(); }
    void Add(TWorldItem* AItem) override { FPreparation.PrepareScreenEntry(*FBuffer.Add(AItem)); }
    void WatchBlock(TWorldBlock* ABlock) override { FBuffer.WatchBlock(ABlock); }
    void AddWatched(TWorldItem* AItem) override {
        FPreparation.PrepareScreenEntry(*FBuffer.AddWatched(AItem));
    }

private:
    TScreenBuffer& FBuffer;
    const TScreenEntryPreparation& FPreparation;
};

} // namespace

void RebuildDrawList(TLandscape& ALandscape, TScreenBuffer& ABuffer,
                     const TScreenEntryPreparation& APreparation, const TDrawListRange& ARange) {
    // Tens of thousands of entries show a few hundred distinct pictures, and hued statics some
    // more: as many entries as the last list showed, of which up to a quarter may be hued.
    TEntryMaterialMemo materials(APreparation.Materials(), ABuffer.Count() / 4);
    const TScreenEntryPreparation preparation(APreparation, materials);
    TPreparingSink sink(ABuffer, preparation);
    ALandscape.FillDrawList(sink, ARange.X, ARange.Y, ARange.Width, ARange.Height, ARange.Terrain,
                            ARange.Statics, ARange.NoDrawTiles, ARange.AdditionalTiles);
    ABuffer.RebuildJumpPointers();
}
