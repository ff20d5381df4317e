// The draw list at the size of a full-HD view (about 30,000 entries): the bulk fill after a
// rebuild, single ordered insertions as the server's changes bring them, the hit test of every
// mouse move at random points (through the index of a rebuilt list, and by the walk of the whole
// list while the index is stale), and making a tile's material.
#include "render/cpu_quad_hit_tester.h"
#include "render/screen_buffer.h"
#include "render/simple_material.h"
#include "world/map_cell.h"
#include "world/static_item.h"
#include "world/world_item_compare.h"

#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kEntries = 30000;

// No GL: the benchmarks measure the list, not the driver.
class NoTextures final : public TTextureFactory {
public:
    GLuint CreateTexture(const QImage&) override { return 1; }
    void DeleteTexture(GLuint) override {}
    bool NonPowerOfTwo() const override { return true; }
};

// A 100 x 100 cell view: each cell with its terrain and two statics, in draw order.
std::vector<std::unique_ptr<TWorldItem>> ViewItems() {
    std::vector<std::unique_ptr<TWorldItem>> items;
    for (uint16_t x = 0; x < 100; ++x)
        for (uint16_t y = 0; y < 100; ++y) {
            items.push_back(std::make_unique<TMapCell>(nullptr, nullptr, x, y));
            for (int s = 0; s < 2; ++s) {
                auto item = std::make_unique<TStaticItem>();
                item->SetX(x);
                item->SetY(y);
                item->Priority = 1 + s;
                item->PrioritySolver = s;
                items.push_back(std::move(item));
            }
        }
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& A, const auto& B) { return CompareWorldItems(A.get(), B.get()) < 0; });
    return items;
}

void BM_ClearAndAdd30000(benchmark::State& state) {
    const auto items = ViewItems();
    TScreenBuffer buffer(std::make_unique<TCpuQuadHitTester>());
    for (auto _ : state) {
        buffer.Clear();
        for (const auto& item : items)
            buffer.Add(item.get());
        buffer.RebuildJumpPointers();
    }
    state.counters["entries"] = double(buffer.Count());
    state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}
BENCHMARK(BM_ClearAndAdd30000)->Unit(benchmark::kMillisecond);

void BM_InsertInto30000(benchmark::State& state) {
    const auto items = ViewItems();
    TScreenBuffer buffer(std::make_unique<TCpuQuadHitTester>());
    for (const auto& item : items)
        buffer.Add(item.get());
    buffer.RebuildJumpPointers();
    TStaticItem inserted;
    int round = 0;
    for (auto _ : state) {
        inserted.SetX(uint16_t(round * 37 % 100));
        inserted.SetY(uint16_t(round * 53 % 100));
        inserted.Priority = 3;
        ++round;
        buffer.Insert(&inserted);
        // Out again without invalidating the jump pointers, as long as none points at it.
        state.PauseTiming();
        buffer.Delete(&inserted);
        buffer.RebuildJumpPointers();
        state.ResumeTiming();
    }
    buffer.Clear();
}
BENCHMARK(BM_InsertInto30000)->Unit(benchmark::kMicrosecond);

// Random points over the full-HD view and a little beyond it.
std::vector<QPoint> RandomPoints() {
    std::mt19937 random(3);
    std::uniform_int_distribution<int> x(-50, 1970), y(-50, 1130);
    std::vector<QPoint> points(4096);
    for (QPoint& point : points)
        point = QPoint(x(random), y(random));
    return points;
}

void FindIn30000(benchmark::State& state, bool AIndexed) {
    const auto items = ViewItems();
    NoTextures factory;
    QImage picture(44, 44, QImage::Format_ARGB32);
    picture.fill(qRgba(1, 2, 3, 255));
    TScreenBuffer buffer(std::make_unique<TCpuQuadHitTester>());
    for (const auto& item : items) {
        PScreenEntry entry = buffer.Add(item.get());
        const int sx = 960 + (item->X() - item->Y()) * 22;
        const int sy = 540 + (item->X() + item->Y() - 100) * 22;
        entry->ScreenRect = {sx - 22, sy, sx + 22, sy + 44};
        entry->Material = new TSimpleMaterial(factory, picture);
    }
    // As the map view's rebuild ends.
    buffer.RebuildJumpPointers();
    if (!AIndexed)
        TScreenEntry::NoteReshaped();
    const std::vector<QPoint> points = RandomPoints();
    size_t round = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(buffer.Find(points[round % points.size()]));
        ++round;
    }
    state.counters["indexed"] = buffer.FindIndexed() ? 1 : 0;
    buffer.Clear();
}

void BM_FindIn30000(benchmark::State& state) {
    FindIn30000(state, true);
}
BENCHMARK(BM_FindIn30000)->Unit(benchmark::kMicrosecond);

void BM_FindIn30000Stale(benchmark::State& state) {
    FindIn30000(state, false);
}
BENCHMARK(BM_FindIn30000Stale)->Unit(benchmark::kMicrosecond);

void BM_MaterialOf44x44Tile(benchmark::State& state) {
    NoTextures factory;
    QImage picture(44, 44, QImage::Format_ARGB32);
    picture.fill(qRgba(1, 2, 3, 255));
    for (auto _ : state) {
        auto* material = new TSimpleMaterial(factory, picture);
        benchmark::DoNotOptimize(material->Graphic().constBits());
        material->DelRef();
    }
}
BENCHMARK(BM_MaterialOf44x44Tile)->Unit(benchmark::kMicrosecond);

} // namespace
