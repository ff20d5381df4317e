// The filter pass of the map view's draw list: the altitude boundaries, the static filter and the
// walk marks over the entries of a 2560 x 1440 view of the benchmark world (more than 50,000),
// as it runs after every rebuild and every change of a filter. The static filter is the filter
// window's own test, asked as the main window asks it.
#include "bench_render_view.h"

#include "gamedata/hue_provider.h"
#include "gamedata/tiledata_flags.h"
#include "render/draw_list_filter.h"
#include "ui/tiles/frm_filter.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace bench_world;

constexpr int kHueGroups = 375;
constexpr int kHueGroupSize = 4 + 8 * 88;

void BM_ApplyFilters(benchmark::State& AState) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_render_filter";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);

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

    // The filter window with a thousand static tiles listed and every hue of a 3,000-hue file
    // checked, both tests on, leaving out what is listed.
    QByteArray hueBytes(kHueGroups * kHueGroupSize, '\0');
    QBuffer hueFile(&hueBytes);
    hueFile.open(QIODevice::ReadOnly);
    THueProvider hues(hueFile, true);
    TFilterContext context;
    context.Hues = &hues;
    TfrmFilter window(context);
    for (int32_t n = 0; n < 1000; ++n)
        window.AddFilterTile(TfrmFilter::kFirstStaticID + n);
    window.mnuCheckHues->trigger();
    window.cbTileFilter->setChecked(true);
    window.cbHueFilter->setChecked(true);

    TDrawListFilterSettings settings;
    settings.MinZ = -20;
    settings.MaxZ = 40;
    settings.PassesFilter = window.FilterTest();
    settings.WalkMarks = true;
    settings.MarkFiltered = [] {};
    settings.UpdateLightSources = [] {};

    for (auto _ : AState)
        filter.ApplyFilters(buffer, settings);
    AState.counters["entries"] = double(buffer.Count());
}

BENCHMARK(BM_ApplyFilters)->Unit(benchmark::kMillisecond);

} // namespace
