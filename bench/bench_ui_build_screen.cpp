// The rebuild of the map view's draw list on every view move, without GL: the visible range, the
// block requests (all cached), the fill and the preparation of every entry, and the jump pointers.
// Views of 800 x 600, 1920 x 1080 and 2560 x 1440 around the centre of the benchmark world, with
// every block of their range received.
#include "bench_world_fixture.h"

#include "render/cpu_quad_hit_tester.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "render/simple_material.h"
#include "ui/map_view_frame.h"
#include "ui/screen_entry_preparation.h"
#include "world/static_item.h"

#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

using namespace bench_world;

// One cached material per tile, as the texture manager's caches hold them once warm; terrain
// tiles whose number is divisible by 3 have a texture.
class CachedMaterials final : public TEntryMaterialSource {
public:
    explicit CachedMaterials(TTextureFactory& AFactory) : FFactory(AFactory) {}
    ~CachedMaterials() override {
        for (auto& [key, material] : FCache)
            material->DelRef();
    }
    TMaterial* GetArtMaterial(int32_t AArtId) override { return Get(AArtId, 44, 44); }
    TMaterial* GetTexMaterial(int32_t ATile) override {
        return ATile % 3 == 0 ? Get(0x10000 + ATile, 64, 64) : nullptr;
    }
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic) override {
        const int32_t tile = AStatic.GetTileID();
        return Get(0x4000 + tile, 10 + tile % 40, 20 + tile % 80);
    }

private:
    TMaterial* Get(int32_t AKey, int AWidth, int AHeight) {
        auto found = FCache.find(AKey);
        if (found == FCache.end()) {
            QImage picture(AWidth, AHeight, QImage::Format_ARGB32);
            picture.fill(0xFF808080u);
            found = FCache.emplace(AKey, new TSimpleMaterial(FFactory, picture)).first;
        }
        found->second->AddRef();
        return found->second;
    }

    TTextureFactory& FFactory;
    std::map<int32_t, TMaterial*> FCache;
};

void BM_BuildScreenEntries(benchmark::State& AState) {
    const TMapViewGeometry view{int32_t(AState.range(0)), int32_t(AState.range(1)), kCells / 2, kCells / 2};
    const TVisibleRange range = TVisibleRange::Of(view, kCells, kCells);

    TBenchTiles tiles;
    TLandscape landscape(kBlocks, kBlocks, tiles.GameData(), TPacketSender());
    TViewRange blocks;
    blocks.X = uint16_t(view.CenterX + range.LowOffsetX);
    blocks.Y = uint16_t(view.CenterY + range.LowOffsetY);
    blocks.Width = uint16_t(range.RangeX);
    blocks.Height = uint16_t(range.RangeY);
    landscape.RequestBlocks(blocks.BlockX1(), blocks.BlockY1(), blocks.BlockX2(), blocks.BlockY2());
    TPayloadStream payload(ViewBlocksPayload(blocks));
    landscape.OnBlocksPacket(payload.Stream());

    TFakeTextureFactory factory;
    CachedMaterials materials(factory);
    TScreenBuffer buffer(std::make_unique<TCpuQuadHitTester>());
    TScreenEntryPreparation preparation(landscape, materials);
    preparation.Geometry = view;

    for (auto _ : AState) {
        const TVisibleRange visible = TVisibleRange::Of(view, kCells, kCells);
        landscape.RequestBlocks(visible.BlockX1(view.CenterX), visible.BlockY1(view.CenterY),
                                visible.BlockX2(view.CenterX), visible.BlockY2(view.CenterY));
        landscape.FillDrawList(buffer, uint16_t(view.CenterX + visible.LowOffsetX),
                               uint16_t(view.CenterY + visible.LowOffsetY), uint16_t(visible.RangeX),
                               uint16_t(visible.RangeY), true, true, true, nullptr);
        PScreenEntry entry = nullptr;
        while (buffer.Iterate(entry))
            preparation.PrepareScreenEntry(*entry);
        buffer.RebuildJumpPointers();
    }
    AState.counters["cells"] = double((range.RangeX + 1) * (range.RangeY + 1));
    AState.counters["entries"] = double(buffer.Count());
    AState.counters["ns_per_entry"] = benchmark::Counter(
        double(buffer.Count()) * double(AState.iterations()) * 1e-9,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    buffer.Clear();
}

BENCHMARK(BM_BuildScreenEntries)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMillisecond);

} // namespace
