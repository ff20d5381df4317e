/*
 * Times two radar map paths on an invented map of 768 by 512 blocks: parsing a whole-map payload
 * and drawing it into an image, and reading a cache file back against its checksum. Both take
 * their input from colors() and prepare it before the timed loop starts, so the loops measure only
 * reading and drawing.
 */
#include "net/radar_packet.h"
#include "platform/enhanced_memory_stream.h"
#include "world/radar_map.h"
#include "world/radar_map_cache.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr uint16_t kWidth = 768;
constexpr uint16_t kHeight = 512;
constexpr size_t kBlocks = size_t(kWidth) * kHeight;

std::vector<uint16_t> colors() {
    std::vector<uint16_t> made(kBlocks);
    // The multiplier scatters neighbouring indexes and the mask keeps 15 bits, so each word is a
    // colour from 0 to 0x7FFF and neighbours differ.
    for (size_t i = 0; i < kBlocks; ++i)
        made[i] = uint16_t((i * 2654435761u >> 7) & 0x7FFF);
    return made;
}

// $0D $02 of the whole map, read from its payload and drawn into the image: target 5 ms.
void BM_RadarWholeMapIntoTheImage(benchmark::State& state) {
    const std::vector<uint16_t> words = colors();
    TEnhancedMemoryStream payload;
    payload.WriteByte(0x02);
    payload.Write(words.data(), int32_t(words.size() * 2));
    TRadarMap radar(kWidth, kHeight);
    for (auto _ : state) {
        // Reading leaves the position after the data, so each pass has to start at byte 0 again.
        payload.SetPosition(0);
        const TRadarPacket packet = TRadarPacket::Read(payload, radar.BlockCount());
        radar.LoadColors(packet.Colors);
        benchmark::DoNotOptimize(radar.Image().constBits());
    }
}
BENCHMARK(BM_RadarWholeMapIntoTheImage)->Unit(benchmark::kMillisecond);

// The login's check of a cache of the map's size against the server's checksum: target 5 ms.
void BM_RadarCacheCheck(benchmark::State& state) {
    QTemporaryDir dir;
    const std::vector<uint16_t> words = colors();
    const TRadarMapCache cache(dir.filePath(QStringLiteral("RadarMap.cache")), kBlocks);
    cache.Write(words);
    const uint32_t checksum = TRadarMapCache::Checksum(words);
    for (auto _ : state) {
        const auto read = cache.ReadMatching(checksum);
        if (!read)
            state.SkipWithError("the cache did not match");
        benchmark::DoNotOptimize(read);
    }
}
BENCHMARK(BM_RadarCacheCheck)->Unit(benchmark::kMillisecond);

} // namespace
