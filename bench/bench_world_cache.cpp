#include "gamedata/generic_index.h"
#include "world/block.h"
#include "world/cache_manager.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t kCacheSize = 1024;

int32_t blockKey(uint32_t AX, uint32_t AY) {
    return int32_t((AX << 16) | AY);
}

// A full 1024-entry block cache over a 32 by 32 block area, and the keys to look up in a fixed
// pseudo-random order, so that the chain order keeps changing as it does while a view is drawn.
struct CacheFixture {
    TCacheManager<TBlock> cache{kCacheSize, "TBlock"};
    std::vector<int32_t> keys;

    explicit CacheFixture(bool AHits) {
        for (uint32_t x = 0; x < 32; ++x)
            for (uint32_t y = 0; y < 32; ++y)
                cache.Store(blockKey(100 + x, 200 + y),
                            std::make_unique<TBlock>(
                                std::make_unique<TMapBlock>(nullptr, uint16_t(100 + x), uint16_t(200 + y)),
                                std::make_unique<TSeperatedStaticBlock>(
                                    nullptr, TGenericIndex(), uint16_t(100 + x), uint16_t(200 + y))));
        std::mt19937 random(1234);
        std::uniform_int_distribution<uint32_t> coordinate(0, 31);
        for (int i = 0; i < 4096; ++i) {
            const uint32_t x = coordinate(random), y = coordinate(random);
            keys.push_back(AHits ? blockKey(100 + x, 200 + y) : blockKey(500 + x, 600 + y));
        }
    }
};

void BM_CacheLookupHit(benchmark::State& state) {
    CacheFixture fixture(true);
    size_t next = 0;
    for (auto _ : state) {
        TBlock* block = nullptr;
        benchmark::DoNotOptimize(fixture.cache.Lookup(fixture.keys[next], block));
        benchmark::DoNotOptimize(block);
        next = (next + 1) % fixture.keys.size();
    }
}
BENCHMARK(BM_CacheLookupHit);

void BM_CacheLookupMiss(benchmark::State& state) {
    CacheFixture fixture(false);
    size_t next = 0;
    for (auto _ : state) {
        TBlock* block = nullptr;
        benchmark::DoNotOptimize(fixture.cache.Lookup(fixture.keys[next], block));
        next = (next + 1) % fixture.keys.size();
    }
}
BENCHMARK(BM_CacheLookupMiss);

// The view's pattern: every block of a 15 by 15 range, column by column, on each pass.
void BM_CacheLookupViewPass(benchmark::State& state) {
    CacheFixture fixture(true);
    for (auto _ : state)
        for (uint32_t x = 8; x < 23; ++x)
            for (uint32_t y = 8; y < 23; ++y) {
                TBlock* block = nullptr;
                benchmark::DoNotOptimize(fixture.cache.Lookup(blockKey(100 + x, 200 + y), block));
                benchmark::DoNotOptimize(block);
            }
    state.SetItemsProcessed(state.iterations() * 225);
}
BENCHMARK(BM_CacheLookupViewPass);

} // namespace
