#include "bench_world_fixture.h"

#include "net/compressed_packet.h"
#include "net/packet.h"
#include "world/map_block.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace bench_world;

// A draw list that only keeps the items, in the order handed over.
class TVectorList final : public TDrawListSink {
public:
    void Clear() override {
        Items.clear();
        FSerial = 0;
    }
    int32_t GetSerial() override { return FSerial++; }
    void Add(TWorldItem* AItem) override { Items.push_back(AItem); }
    std::vector<TWorldItem*> Items;

private:
    int32_t FSerial = 0;
};

// Microseconds per block of the view, over every iteration.
benchmark::Counter PerBlock(const TViewRange& AView, const benchmark::State& AState) {
    return benchmark::Counter(double(AView.BlockCount()) * double(AState.iterations()) * 1e-6,
                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One $04 packet of the 225 view blocks into an empty cache.
void BM_DecodeViewBlockPacket(benchmark::State& state) {
    const TViewRange view;
    TPayloadStream payload(ViewBlocksPayload(view));
    TBenchTiles tiles;
    for (auto _ : state) {
        state.PauseTiming();
        auto landscape = std::make_unique<TLandscape>(kBlocks, kBlocks, tiles.GameData(), TPacketSender());
        payload.Rewind();
        state.ResumeTiming();
        landscape->OnBlocksPacket(payload.Stream());
        state.PauseTiming();
        landscape.reset();
        state.ResumeTiming();
    }
    state.counters["blocks"] = view.BlockCount();
    state.counters["bytes"] = double(payload.Stream().GetSize());
    state.counters["us_per_block"] = PerBlock(view, state);
}
BENCHMARK(BM_DecodeViewBlockPacket)->Unit(benchmark::kMillisecond);

// Packet $04 with every block of the view, as the server sends it inside $01.
class TViewBlocksPacket final : public TPacket {
public:
    TViewBlocksPacket() : TPacket(0x04, 0) {
        const std::vector<uint8_t> payload = ViewBlocksPayload(TViewRange{});
        FStream->Write(payload.data(), int32_t(payload.size()));
    }
};

// The same 225 blocks in one compressed packet, inflated and dispatched to the landscape's
// receiver as the connection module does.
void BM_DecodeCompressedViewBlockPacket(benchmark::State& state) {
    const TViewRange view;
    TCompressedPacket packet(std::make_unique<TViewBlocksPacket>());
    TEnhancedMemoryStream& bytes = packet.Stream();
    // The receiver's window is the payload after the id and the length.
    std::vector<uint8_t> payload(bytes.Memory() + 5, bytes.Memory() + bytes.GetSize());
    TPayloadStream stream(payload);
    TBenchTiles tiles;
    {
        TLandscape landscape(kBlocks, kBlocks, tiles.GameData(), TPacketSender());
        OnCompressedPacket(stream.Stream());
        if (!landscape.GetMapCell(view.X, view.Y))
            state.SkipWithError("the compressed packet did not reach the landscape");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto landscape = std::make_unique<TLandscape>(kBlocks, kBlocks, tiles.GameData(), TPacketSender());
        stream.Rewind();
        state.ResumeTiming();
        OnCompressedPacket(stream.Stream());
        state.PauseTiming();
        landscape.reset();
        state.ResumeTiming();
    }
    state.counters["blocks"] = view.BlockCount();
    state.counters["bytes"] = double(payload.size());
    state.counters["us_per_block"] = PerBlock(view, state);
}
BENCHMARK(BM_DecodeCompressedViewBlockPacket)->Unit(benchmark::kMillisecond);

// Asking for the 225 view blocks when none is held or asked for.
void BM_RequestViewBlocks(benchmark::State& state) {
    const TViewRange view;
    TBenchTiles tiles;
    for (auto _ : state) {
        state.PauseTiming();
        auto landscape = std::make_unique<TLandscape>(kBlocks, kBlocks, tiles.GameData(), TPacketSender());
        state.ResumeTiming();
        landscape->RequestBlocks(view.BlockX1(), view.BlockY1(), view.BlockX2(), view.BlockY2());
        state.PauseTiming();
        landscape.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RequestViewBlocks)->Unit(benchmark::kMicrosecond);

// The same call once every view block is held: what every rebuild of the draw list costs.
void BM_RequestHeldViewBlocks(benchmark::State& state) {
    TWorldFixture fixture;
    const TViewRange& view = fixture.View;
    for (auto _ : state)
        fixture.Landscape->RequestBlocks(view.BlockX1(), view.BlockY1(), view.BlockX2(), view.BlockY2());
}
BENCHMARK(BM_RequestHeldViewBlocks)->Unit(benchmark::kMicrosecond);

// Cell look-ups over the view, through the block cache.
void BM_GetMapCellInView(benchmark::State& state) {
    TWorldFixture fixture;
    const TViewRange& view = fixture.View;
    uint16_t x = view.X, y = view.Y;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.Landscape->GetMapCell(x, y));
        if (++y > view.Y + view.Height) {
            y = view.Y;
            if (++x > view.X + view.Width)
                x = view.X;
        }
    }
}
BENCHMARK(BM_GetMapCellInView);

// Fill of the full-HD view: collect, sort, hand over.
void BM_FillDrawListView(benchmark::State& state) {
    TWorldFixture fixture;
    const TViewRange& view = fixture.View;
    TVectorList list;
    for (auto _ : state)
        fixture.Landscape->FillDrawList(list, view.X, view.Y, view.Width, view.Height, true, true, false,
                                        nullptr);
    state.counters["entries"] = double(list.Items.size());
}
BENCHMARK(BM_FillDrawListView)->Unit(benchmark::kMillisecond);

// The normals of one terrain cell, over every cell of the view.
void BM_GetNormals(benchmark::State& state) {
    TWorldFixture fixture;
    const TViewRange& view = fixture.View;
    TNormals normals;
    uint16_t x = view.X, y = view.Y;
    for (auto _ : state) {
        fixture.Landscape->GetNormals(x, y, normals);
        benchmark::DoNotOptimize(normals);
        if (++y > view.Y + view.Height) {
            y = view.Y;
            if (++x > view.X + view.Width)
                x = view.X;
        }
    }
}
BENCHMARK(BM_GetNormals);

// 100 write areas of 64 x 64 cells on a map of 6144 x 4096 cells with 256 blocks held, including
// the edit flags of every held cell and static.
void BM_UpdateWriteMap(benchmark::State& state) {
    TBenchTiles tiles;
    TLandscape landscape(768, 512, tiles.GameData(), TPacketSender());
    std::vector<uint8_t> blocks;
    for (uint16_t x = 0; x < 16; ++x)
        for (uint16_t y = 0; y < 16; ++y)
            AppendBlockRecord(blocks, uint16_t(x * 40), uint16_t(y * 30));
    TPayloadStream received(blocks);
    landscape.OnBlocksPacket(received.Stream());

    std::vector<uint8_t> areas;
    AppendU16(areas, 100);
    for (int i = 0; i < 100; ++i) {
        const uint16_t x = uint16_t(i % 10 * 600), y = uint16_t(i / 10 * 400);
        AppendU16(areas, x);
        AppendU16(areas, y);
        AppendU16(areas, uint16_t(x + 63));
        AppendU16(areas, uint16_t(y + 63));
    }
    TPayloadStream list(areas);
    for (auto _ : state) {
        list.Rewind();
        landscape.UpdateWriteMap(list.Stream());
    }
}
BENCHMARK(BM_UpdateWriteMap)->Unit(benchmark::kMillisecond);

} // namespace
