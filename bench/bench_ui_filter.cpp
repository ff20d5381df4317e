// The filter test over one screen of statics, as the map view runs it for every static it is about
// to show: 10,000 statics, 1,000 listed tiles, every hue of a 3,000-hue file checked and both
// filters on. Target: 1 ms for the whole pass.
#include "gamedata/hue_provider.h"
#include "ui/tiles/frm_filter.h"
#include "world/static_item.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

constexpr int kStatics = 10000;
constexpr int kListedTiles = 1000;
constexpr int kHueGroups = 375;
constexpr int kHueGroupSize = 4 + 8 * 88;

void BM_PassesFilterOverOneScreen(benchmark::State& state) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_ui_filter";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);

    // Whole groups of zero bytes: valid hues without colours or names.
    QByteArray hueBytes(kHueGroups * kHueGroupSize, '\0');
    QBuffer buffer(&hueBytes);
    buffer.open(QIODevice::ReadOnly);
    THueProvider hues(buffer, true);
    TFilterContext context;
    context.Hues = &hues;
    TfrmFilter filter(context);
    for (int i = 0; i < kListedTiles; ++i)
        filter.AddFilterTile(0x4000 + 7 * i);
    filter.mnuCheckHues->trigger();
    filter.cbTileFilter->setChecked(true);
    filter.cbHueFilter->setChecked(true);
    filter.SetFilterRule(TfrmFilter::frInclusive);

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
            passed += filter.PassesFilter(*item) ? 1 : 0;
        benchmark::DoNotOptimize(passed);
    }
}
BENCHMARK(BM_PassesFilterOverOneScreen)->Unit(benchmark::kMicrosecond);

} // namespace
