// Loading the tile data of 65,536 statics from memory, and the lookups every draw makes.
#include "gamedata/tiledata_provider.h"

#include <QBuffer>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// A tile data file laid out by hand: 512 terrain groups of 32 x 30 bytes, then 2048 static groups
// of 32 x 41 bytes, every record named.
QByteArray tiledataBytes() {
    constexpr int landPart = 512 * (4 + 32 * 30);
    constexpr int statics = 65536;
    QByteArray bytes(landPart + statics / 32 * (4 + 32 * 41), '\0');
    char* data = bytes.data();
    for (int id = 0; id < 0x4000; ++id) {
        char* record = data + (id / 32) * 964 + 4 + (id % 32) * 30;
        qToLittleEndian<uint64_t>(uint64_t(id) << 3, record);
        std::snprintf(record + 10, 20, "land %d", id);
    }
    for (int s = 0; s < statics; ++s) {
        char* record = data + landPart + (s / 32) * 1316 + 4 + (s % 32) * 41;
        qToLittleEndian<uint64_t>(uint64_t(s) << 9, record);
        record[20] = char(s % 17);
        std::snprintf(record + 21, 20, "static %d", s);
    }
    return bytes;
}

void BM_LoadTiledata65536Statics(benchmark::State& state) {
    QByteArray bytes = tiledataBytes();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        auto provider = std::make_unique<TTiledataProvider>(device, true);
        benchmark::DoNotOptimize(provider->StaticCount());
        state.PauseTiming(); // the load is measured, not the freeing
        provider.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadTiledata65536Statics)->Unit(benchmark::kMillisecond);

void BM_GetTileData(benchmark::State& state) {
    QByteArray bytes = tiledataBytes();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const TTiledataProvider provider(device, true);
    int32_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(provider.GetTileData(id)->Flags);
        id = (id + 7919) % (0x4000 + 65536 + 100); // a few past the end as well
    }
}
BENCHMARK(BM_GetTileData);

} // namespace
