// The server's echo of a 50 x 50 terrain commit on the full-HD view of the benchmark world: 2,500
// draw-map packets, each read by the landscape's receiver and handled as the main window does: the
// cell's entries and their neighbours re-prepared, the hover item reset and found again under the
// pointer (a hit test of the draw list whose geometry just changed), the status text and the draw
// tool's preview of the hover cell following it. The pointer rests on the commit's last corner,
// where the button was released; a second run has it outside the view. Target: 0.5 ms per packet.
#include "bench_application.h"
#include "bench_render_view.h"

#include "render/landscape_events.h"
#include "ui/tools/edit_preview.h"
#include "ui/tools/hover_anchor.h"
#include "ui/tools/tile_info_text.h"
#include "world/map_cell.h"
#include "world/world_item_list.h"

#include <QLabel>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace bench_world;

constexpr int32_t kSide = 50;

// The payload of a $06 packet: X, Y, Z, tile.
std::vector<uint8_t> DrawMapPayload(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATile) {
    std::vector<uint8_t> payload;
    AppendU16(payload, AX);
    AppendU16(payload, AY);
    payload.push_back(uint8_t(AZ));
    AppendU16(payload, ATile);
    return payload;
}

// The main window's side of a changed cell: the map view's in-place update, then the hover item
// cleared and looked up again under the pointer, which moves the status text and the preview.
class TEchoHandlers {
public:
    TEchoHandlers(TBuiltView& ABuilt, TWorldItemList& AVirtualTiles, const QPoint& APointer,
                  bool APointerInView)
        : FBuilt(ABuilt), FPointer(APointer), FPointerInView(APointerInView),
          FPrepare([this](TScreenEntry& AEntry) { FBuilt.Preparation.PrepareScreenEntry(AEntry); }),
          FPreview(ABuilt.Landscape, ABuilt.Buffer, AVirtualTiles, FRandom, PreviewHooks()) {
        FBuilt.Landscape.OnMapChanged = [this](TMapCell* ACell) { OnMapChanged(ACell); };
        ResetHoverTile();
    }
    ~TEchoHandlers() {
        FBuilt.Landscape.OnMapChanged = nullptr;
        FPreview.Clear();
    }

    TWorldItem* Hover() const { return FAnchor.CurrentTile(); }
    bool FilterStale = false;

private:
    TEditPreviewHooks PreviewHooks() {
        TEditPreviewHooks hooks;
        hooks.PrepareEntry = FPrepare;
        hooks.RefreshCell = [this](TMapCell& ACell) { RefreshCellEntries(FBuilt.Buffer, ACell, FPrepare); };
        hooks.StaticMaterial = [this](const TStaticItem& AStatic, int32_t) {
            return FBuilt.Materials.GetStaticMaterial(AStatic);
        };
        hooks.DrawOptions = [] { return TDrawOptions{}; };
        hooks.SelectedTile = []() -> std::optional<int32_t> { return 7; };
        hooks.RandomTiles = [] { return std::vector<int32_t>{}; };
        hooks.SelectedHue = [] { return uint16_t(0); };
        return hooks;
    }
    void OnMapChanged(TMapCell* ACell) {
        if (ACell)
            RefreshCellEntries(FBuilt.Buffer, *ACell, FPrepare);
        ResetHoverTile();
        FilterStale = true;
    }
    void SetHoverTile(TWorldItem* AItem) {
        if (!FAnchor.SetHoverTile(AItem))
            return;
        FInfo.setText(TileInfoText(AItem));
        FPreview.Refresh(FAnchor.CurrentTile(), FAnchor.SelectedTile(), TEditTool::Draw);
    }
    void ResetHoverTile() {
        SetHoverTile(nullptr);
        if (!FPointerInView)
            return;
        const PScreenEntry entry = FBuilt.Buffer.Find(FPointer);
        SetHoverTile(entry ? entry->Item : nullptr);
    }

    TBuiltView& FBuilt;
    QPoint FPointer;
    bool FPointerInView;
    TPrepareEntry FPrepare;
    std::mt19937 FRandom{7};
    THoverAnchor FAnchor;
    QLabel FInfo;
    TEditPreview FPreview;
};

void BM_EchoOfA50By50TerrainCommit(benchmark::State& AState) {
    OffscreenApplication("bench_ui_commit_echo");
    TWorldItemList virtualTiles(true);
    TBuiltView built({1920, 1080, kCells / 2, kCells / 2}, &virtualTiles);
    const int32_t left = built.View.CenterX - kSide / 2;
    const int32_t top = built.View.CenterY - kSide / 2;
    const int32_t right = left + kSide - 1;
    const int32_t bottom = top + kSide - 1;
    // The pointer where the drag ended: the middle of the bottom-right cell of the rectangle.
    const int32_t dX = right - built.View.CenterX;
    const int32_t dY = bottom - built.View.CenterY;
    const QPoint pointer(built.View.Width / 2 + (dX - dY) * 22,
                         built.View.Height / 2 + (dX + dY) * 22 + 22 - 4 * Altitude(right, bottom));
    TEchoHandlers handlers(built, virtualTiles, pointer, AState.range(0) != 0);

    // Two commits that alternate, so that every packet changes its cell: tile 5 at the cell's own
    // altitude, then tile 6 one higher, x outer and y inner as they were sent.
    std::vector<std::unique_ptr<TPayloadStream>> echoes[2];
    for (int n = 0; n < 2; ++n) {
        echoes[n].reserve(size_t(kSide * kSide));
        for (int32_t x = left; x <= right; ++x)
            for (int32_t y = top; y <= bottom; ++y)
                echoes[n].push_back(std::make_unique<TPayloadStream>(
                    DrawMapPayload(uint16_t(x), uint16_t(y), int8_t(Altitude(x, y) + n), uint16_t(5 + n))));
    }
    int n = 0;
    for (auto _ : AState) {
        for (const auto& packet : echoes[n]) {
            packet->Rewind();
            built.Landscape.OnDrawMapPacket(packet->Stream());
        }
        n = 1 - n;
    }
    AState.SetItemsProcessed(AState.iterations() * kSide * kSide);
    AState.counters["per $06"] =
        benchmark::Counter(double(AState.iterations() * kSide * kSide),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    AState.counters["hovered"] = handlers.Hover() ? 1 : 0;
    AState.counters["entries"] = double(built.Buffer.Count());
}

// Range 0: 1 with the pointer resting in the view, 0 with it outside (no hover item to find).
BENCHMARK(BM_EchoOfA50By50TerrainCommit)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
