// A drag of the draw tool on the full-HD view of the benchmark world: a rectangle of 20 x 20 cells
// grows by one column, so 20 cells enter it and are previewed (ghost terrain re-prepares each
// cell and its neighbours; ghost statics are inserted into the draw list), with the highlights of
// the preview. The rectangle shrinks back between iterations, outside the timing. A server's change
// of one cell re-prepares it and its neighbours the same way.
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

// How the terrain entries of a cell are found: by walking the list, through the index of the draw
// list kept from the last step, or through one built afresh at every step (as after a rebuild).
enum TLookUp : int64_t { Walk, IndexKept, IndexBuilt };

void SetLookUp(TScreenBuffer& ABuffer, int64_t ALookUp) {
    // Switching drops the index, so the next look-up builds it.
    ABuffer.SetCellIndexEnabled(ALookUp != Walk);
}

// Range 0: the list id drawn (a terrain tile, or $4000 + a static tile); range 1: a TLookUp.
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
    SetLookUp(buffer, AState.range(1));
    for (auto _ : AState) {
        preview.Refresh(grown, anchor, TEditTool::Draw);
        AState.PauseTiming();
        preview.Refresh(corner, anchor, TEditTool::Draw);
        if (AState.range(1) == IndexBuilt)
            SetLookUp(buffer, IndexBuilt);
        AState.ResumeTiming();
    }
    AState.counters["entries"] = double(buffer.Count());
    preview.Clear();
}

BENCHMARK(BM_DrawToolDragGrowsByOneColumn)
    ->ArgsProduct({{3, 0x4005}, {Walk, IndexKept, IndexBuilt}})
    ->Unit(benchmark::kMillisecond);

// The server changes the altitude of one cell in the middle of the view, right after the list
// changed (the index, if used, is built for it). Range 0: Walk or IndexBuilt.
void BM_ServerChangesOneCell(benchmark::State& AState) {
    TBuiltView built({1920, 1080, kCells / 2, kCells / 2});
    TScreenBuffer& buffer = built.Buffer;
    TScreenEntryPreparation& preparation = built.Preparation;
    const TPrepareEntry prepare = [&](TScreenEntry& AEntry) { preparation.PrepareScreenEntry(AEntry); };
    TMapCell* cell = built.Landscape.GetMapCell(uint16_t(built.View.CenterX), uint16_t(built.View.CenterY));
    const int8_t z = cell->Z();
    for (auto _ : AState) {
        AState.PauseTiming();
        cell->SetZ(int8_t(cell->Z() == z ? z + 5 : z));
        SetLookUp(buffer, AState.range(0));
        AState.ResumeTiming();
        benchmark::DoNotOptimize(RefreshCellEntries(buffer, *cell, prepare));
    }
    cell->SetZ(z);
}

BENCHMARK(BM_ServerChangesOneCell)->Arg(Walk)->Arg(IndexBuilt)->Unit(benchmark::kMicrosecond);

} // namespace
