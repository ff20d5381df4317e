// The light overlay of the map view at 1920 x 1080 with 200 lights of 128 x 128, glFinish before the
// clock stops: rebuilt alone on the framebuffer path and in main memory (its upload included); the
// frame's multiplication with a rebuild before it, and by an overlay already built; and the collection of the
// light sources over the benchmark world's full-HD draw list, where one static tile in eight is a light.
// Needs a display (xvfb-run); without one it reports an error.
#include "bench_render_gl.h"

#include "gamedata/tiledata_flags.h"
#include "render/light_manager.h"
#include "render/map_gl_state.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace bench_world;

constexpr int kLights = 200;
constexpr int kLightSide = 128;

QImage lightShape() {
    QImage shape(kLightSide, kLightSide, QImage::Format_ARGB32);
    for (int y = 0; y < kLightSide; ++y)
        for (int x = 0; x < kLightSide; ++x) {
            const int v = std::max(0, 31 - int(std::hypot(x - 64, y - 64) / 2));
            shape.setPixel(x, y, qRgba(v * 8 % 256, v * 8 % 256, v * 8 % 256, v > 0 ? 255 : 0));
        }
    return shape;
}

// Every static tile number a light of one shape; the lights spread over the view and its edges.
struct LitView {
    std::vector<TStaticTiledata> Statics = std::vector<TStaticTiledata>(kLights);
    std::vector<std::unique_ptr<TStaticItem>> Items;
    TScreenBuffer Buffer;
    TGLTextureFactory Factory;
    std::unique_ptr<TLightManager> Manager;

    LitView() {
        for (TStaticTiledata& tile : Statics)
            tile.Flags = TileDataFlagMask(TTileDataFlag::Lightsource);
        const QImage shape = lightShape();
        TLightTileData tiles;
        tiles.StaticTiles = TStaticTileTable(Statics);
        tiles.LightShape = [shape](int32_t) -> std::optional<QImage> { return shape; };
        Manager = std::make_unique<TLightManager>(
            [](uint16_t AX, uint16_t, int32_t& AScreenX, int32_t& AScreenY) {
                AScreenX = int32_t(Mix(AX, 1, 3) % (kWidth + kLightSide)) - kLightSide / 2;
                AScreenY = int32_t(Mix(AX, 2, 5) % (kHeight + kLightSide)) - kLightSide / 2;
            },
            Factory, std::move(tiles));
        for (uint16_t i = 0; i < kLights; ++i) {
            Items.push_back(std::make_unique<TStaticItem>());
            Items.back()->SetX(i);
            Buffer.Add(Items.back().get());
        }
        Manager->UpdateLightSources(0, kLights, 0, 1, Buffer);
        Manager->SetLightLevel(20);
    }
    ~LitView() {
        Manager.reset();
        Buffer.Clear();
        Factory.DeletePendingTextures();
    }
};

// What a timed round does: rebuild the overlay alone, rebuild it and multiply the frame by it, or
// multiply by the one already built.
enum class Round { Rebuild, RebuildAndDraw, Draw };

void drawOverlay(benchmark::State& AState, bool AUseFBO, Round ARound) {
    application();
    FrameGL gl;
    if (!gl.Ready) {
        AState.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    LitView view;
    view.Manager->InitGL();
    if (AUseFBO && !view.Manager->UseFBO) {
        AState.SkipWithError("no framebuffer objects");
        return;
    }
    view.Manager->UseFBO = AUseFBO;
    SetupGLState();
    SetupViewport(kWidth, kHeight, 1.0);
    const TLightFrameTarget target{gl.Target->handle(), 1.0};
    for (auto _ : AState) {
        if (ARound == Round::Rebuild)
            view.Manager->UpdateOverlay({0, 0, kWidth, kHeight}, target);
        else {
            if (ARound == Round::RebuildAndDraw)
                view.Manager->OverlayValid = false;
            view.Manager->Draw({0, 0, kWidth, kHeight}, target);
        }
        glFinish();
    }
    AState.counters["lights"] = double(view.Manager->LightSources.size());
}

void BM_LightOverlayRebuildFramebuffer(benchmark::State& AState) {
    drawOverlay(AState, true, Round::Rebuild);
}

void BM_LightOverlayRebuildInMemory(benchmark::State& AState) {
    drawOverlay(AState, false, Round::Rebuild);
}

// The frame in which the lights changed: the rebuild and the multiplication.
void BM_LightOverlayFramebuffer(benchmark::State& AState) {
    drawOverlay(AState, true, Round::RebuildAndDraw);
}

void BM_LightOverlayInMemory(benchmark::State& AState) {
    drawOverlay(AState, false, Round::RebuildAndDraw);
}

// What every frame pays with the light level above 0 once the overlay is built: its quad
// multiplying the frame.
void BM_LightOverlayValid(benchmark::State& AState) {
    drawOverlay(AState, true, Round::Draw);
}

void BM_UpdateLightSources(benchmark::State& AState) {
    PreparedView view;
    std::vector<TStaticTiledata> statics(kStaticTiles);
    for (int32_t n = 0; n < kStaticTiles; n += 8)
        statics[size_t(n)].Flags = TileDataFlagMask(TTileDataFlag::Lightsource);
    TLightTileData tiles;
    tiles.StaticTiles = TStaticTileTable(statics);
    tiles.LightShape = [](int32_t) -> std::optional<QImage> { return QImage(32, 32, QImage::Format_ARGB32); };
    const TMapViewGeometry geometry{kWidth, kHeight, kCells / 2, kCells / 2};
    TLightManager manager(
        [&geometry](uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) {
            geometry.MapToScreen(AX, AY, AScreenX, AScreenY);
        },
        view.Factory, std::move(tiles));
    const TVisibleRange range = TVisibleRange::Of(geometry, kCells, kCells);
    for (auto _ : AState)
        manager.UpdateLightSources(geometry.CenterX + range.LowOffsetX, range.RangeX + 1,
                                   geometry.CenterY + range.LowOffsetY, range.RangeY + 1, view.Buffer);
    AState.counters["entries"] = double(view.Buffer.Count());
    AState.counters["lights"] = double(manager.LightSources.size());
}

// On a shared machine the fastest repetition says more than the median.
double fastest(const std::vector<double>& ATimes) {
    return ATimes.empty() ? 0.0 : *std::min_element(ATimes.begin(), ATimes.end());
}

// Five runs each, reported by their median and their fastest.
void fiveRuns(benchmark::internal::Benchmark* ABench) {
    ABench->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ComputeStatistics("min", fastest)
        ->ReportAggregatesOnly();
}

// The GL ones warm up: the software GL compiles its shaders at the first draws.
void fiveGLRuns(benchmark::internal::Benchmark* ABench) {
    fiveRuns(ABench->MinWarmUpTime(0.3));
}

BENCHMARK(BM_LightOverlayRebuildFramebuffer)->Apply(fiveGLRuns);
BENCHMARK(BM_LightOverlayRebuildInMemory)->Apply(fiveGLRuns);
BENCHMARK(BM_LightOverlayFramebuffer)->Apply(fiveGLRuns);
BENCHMARK(BM_LightOverlayInMemory)->Apply(fiveGLRuns);
BENCHMARK(BM_LightOverlayValid)->Apply(fiveGLRuns);
BENCHMARK(BM_UpdateLightSources)->Apply(fiveRuns);

} // namespace
