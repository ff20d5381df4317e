// The filter pass of the map view's draw list: the altitude boundaries, the static filter and the
// walk marks over the entries of a 2560 x 1440 view of the benchmark world (more than 50,000),
// as it runs after every rebuild and every change of a filter. The static filter is the filter
// window's own test, asked as the main window asks it.
#include "bench_filter_window.h"
#include "bench_render_view.h"

#include "gamedata/tiledata_flags.h"
#include "render/draw_list_filter.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace bench_world;

void BM_ApplyFilters(benchmark::State& AState) {
    TBuiltView built({2560, 1440, kCells / 2, kCells / 2});
    TScreenBuffer& buffer = built.Buffer;

    // Tile data with walk flags: every seventh terrain tile and every fifth static blocks, every
    // third static is a surface.
    std::vector<TLandTiledata> land(0x4000);
    for (size_t n = 0; n < land.size(); n += 7)
        land[n].Flags |= TileDataFlagMask(TTileDataFlag::Impassable);
    std::vector<TStaticTiledata> statics(kStaticTiles);
    for (size_t n = 0; n < statics.size(); ++n) {
        if (n % 5 == 0)
            statics[n].Flags |= TileDataFlagMask(TTileDataFlag::Impassable);
        if (n % 3 == 0)
            statics[n].Flags |= TileDataFlagMask(TTileDataFlag::Surface);
        statics[n].Height = uint8_t(n % 6);
    }
    const TDrawListFilter filter(land, TStaticTileTable(std::span<const TStaticTiledata>(statics)));

    // The filter window with a thousand static tiles listed and every hue checked, both tests on,
    // leaving out what is listed.
    const bench_filter::TBenchFilterWindow filterWindow(1000, 1, TfrmFilter::frExclusive);

    TDrawListFilterSettings settings;
    settings.MinZ = -20;
    settings.MaxZ = 40;
    settings.PassesFilter = filterWindow.Window->FilterTest();
    settings.WalkMarks = true;
    settings.MarkFiltered = [] {};
    settings.UpdateLightSources = [] {};

    for (auto _ : AState)
        filter.ApplyFilters(buffer, settings);
    AState.counters["entries"] = double(buffer.Count());
}

BENCHMARK(BM_ApplyFilters)->Unit(benchmark::kMillisecond);

} // namespace
