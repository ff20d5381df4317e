// The rebuild of the map view's draw list on every view move, without GL: the visible range, the
// block requests (all cached), the fill and the preparation of every entry, and the jump pointers.
// Views of 800 x 600, 1920 x 1080, 2560 x 1440 and 3840 x 2160 around the centre of the benchmark
// world, with every block of their range received; also the memory the list holds per entry.
#include "bench_render_view.h"

#include "render/cpu_quad_hit_tester.h"
#include "render/draw_list_rebuild.h"
#include "render/entry_material_memo.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace bench_world;

void BM_BuildScreenEntries(benchmark::State& AState) {
    const TMapViewGeometry view{int32_t(AState.range(0)), int32_t(AState.range(1)), kCells / 2, kCells / 2};
    const TVisibleRange range = TVisibleRange::Of(view, kCells, kCells);

    TBenchTiles tiles;
    TLandscape landscape(kBlocks, kBlocks, tiles.GameData(), TPacketSender());
    ReceiveViewBlocks(landscape, view);

    TFakeTextureFactory factory;
    CachedMaterials materials(factory);
    TScreenBuffer buffer(std::make_unique<TCpuQuadHitTester>());
    TScreenEntryPreparation preparation(landscape, materials);
    preparation.Geometry = view;
    // Kept from one rebuild to the next, as the map view keeps it.
    TEntryMaterialMemo memo(materials);

    const auto rebuild = [&] {
        const TVisibleRange visible = TVisibleRange::Of(view, kCells, kCells);
        landscape.RequestBlocks(visible.BlockX1(view.CenterX), visible.BlockY1(view.CenterY),
                                visible.BlockX2(view.CenterX), visible.BlockY2(view.CenterY));
        RebuildDrawList(landscape, buffer, preparation,
                        TDrawListRange{uint16_t(view.CenterX + visible.LowOffsetX),
                                       uint16_t(view.CenterY + visible.LowOffsetY), uint16_t(visible.RangeX),
                                       uint16_t(visible.RangeY), true, true, true, nullptr},
                        memo);
    };
    // The map view rebuilds a list it has built before, with its materials made: so does every
    // timed rebuild, the first one included.
    rebuild();
    for (auto _ : AState)
        rebuild();
    AState.counters["cells"] = double((range.RangeX + 1) * (range.RangeY + 1));
    AState.counters["entries"] = double(buffer.Count());
    AState.counters["ns_per_entry"] =
        benchmark::Counter(double(buffer.Count()) * double(AState.iterations()) * 1e-9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    AState.counters["bytes_per_entry"] = double(buffer.BytesHeld()) / double(buffer.Count());
    buffer.Clear();
}

BENCHMARK(BM_BuildScreenEntries)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

} // namespace
