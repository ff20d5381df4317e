// The filter test over one screen of statics, as the map view runs it for every static it is about
// to show: 10,000 statics, 1,000 listed tiles, every hue of a 3,000-hue file checked and both
// filters on. Target: 1 ms for the whole pass.
#include "bench_filter_window.h"

#include "world/static_item.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kStatics = 10000;
constexpr int kListedTiles = 1000;

void BM_PassesFilterOverOneScreen(benchmark::State& state) {
    const bench_filter::TBenchFilterWindow filterWindow(kListedTiles, 7, TfrmFilter::frInclusive);
    // Taken once per pass, as the main window hands it to the map view's filter pass.
    const std::function<bool(const TStaticItem&)> passes = filterWindow.Window->FilterTest();

    std::vector<std::unique_ptr<TStaticItem>> statics;
    for (int i = 0; i < kStatics; ++i) {
        auto item = std::make_unique<TStaticItem>();
        item->SetTileID(uint16_t((i * 13) % 0x4000));
        item->SetHue(uint16_t(i % 3200));
        statics.push_back(std::move(item));
    }
    for (auto _ : state) {
        int passed = 0;
        for (const auto& item : statics)
            passed += passes(*item) ? 1 : 0;
        benchmark::DoNotOptimize(passed);
    }
}
BENCHMARK(BM_PassesFilterOverOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
