// A drag of the draw tool on the full-HD view of the benchmark world: a rectangle of 20 x 20 cells
// grows by one column, so 20 cells enter it and are previewed (ghost terrain re-prepares each
// cell and its neighbours; ghost statics are inserted into the draw list), with the highlights of
// the preview. The rectangle shrinks back between iterations, outside the timing.
#include "bench_render_view.h"

#include "render/landscape_events.h"
#include "ui/tools/edit_preview.h"
#include "world/map_cell.h"
#include "world/world_item_list.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

using namespace bench_world;

// Range 0: the list id drawn (a terrain tile, or $4000 + a static tile).
void BM_DrawToolDragGrowsByOneColumn(benchmark::State& AState) {
    TWorldItemList virtualTiles(true);
    TBuiltView built({1920, 1080, kCells / 2, kCells / 2}, &virtualTiles);
    const TMapViewGeometry& view = built.View;
    TLandscape& landscape = built.Landscape;
    TScreenBuffer& buffer = built.Buffer;
    TScreenEntryPreparation& preparation = built.Preparation;
    CachedMaterials& materials = built.Materials;

    const int32_t drawn = int32_t(AState.range(0));
    const TPrepareEntry prepare = [&](TScreenEntry& AEntry) { preparation.PrepareScreenEntry(AEntry); };
    TEditPreviewHooks hooks;
    hooks.PrepareEntry = prepare;
    hooks.RefreshCell = [&](TMapCell& ACell) { RefreshCellEntries(buffer, ACell, prepare); };
    hooks.StaticMaterial = [&](const TStaticItem& AStatic, int32_t) {
        return materials.GetStaticMaterial(AStatic);
    };
    hooks.DrawOptions = [] { return TDrawOptions{}; };
    hooks.SelectedTile = [drawn]() -> std::optional<int32_t> { return drawn; };
    hooks.RandomTiles = [] { return std::vector<int32_t>{}; };
    hooks.SelectedHue = [] { return uint16_t(0); };
    std::mt19937 random(7);
    TEditPreview preview(landscape, buffer, virtualTiles, random, std::move(hooks));

    const auto cell = [&](int32_t AX, int32_t AY) {
        return landscape.GetMapCell(uint16_t(AX), uint16_t(AY));
    };
    TMapCell* anchor = cell(view.CenterX - 10, view.CenterY - 10);
    TMapCell* corner = cell(view.CenterX + 9, view.CenterY + 9);
    TMapCell* grown = cell(view.CenterX + 10, view.CenterY + 9);
    preview.Refresh(corner, anchor, TEditTool::Draw);
    for (auto _ : AState) {
        preview.Refresh(grown, anchor, TEditTool::Draw);
        AState.PauseTiming();
        preview.Refresh(corner, anchor, TEditTool::Draw);
        AState.ResumeTiming();
    }
    AState.counters["entries"] = double(buffer.Count());
    preview.Clear();
}

BENCHMARK(BM_DrawToolDragGrowsByOneColumn)->Arg(3)->Arg(0x4005)->Unit(benchmark::kMillisecond);

} // namespace
