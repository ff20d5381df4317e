#pragma once

// The benchmark world that the world, render and view benchmarks share: 64 x 64 blocks generated
// from a fixed seed, smooth altitudes with about half the cells sloped, about 2 statics per cell,
// synthetic static tile data, and a landscape that holds the full-HD view (radius 50 around the
// centre: 101 x 101 cells, 225 blocks) with its cache warm. Everything is made in memory.

#include "gamedata/static_tiledata.h"
#include "gamedata/tiledata_flags.h"
#include "platform/enhanced_memory_stream.h"
#include "render/texture_factory.h"
#include "world/landscape.h"

#include <QImage>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace bench_world {

constexpr uint16_t kBlocks = 64;
constexpr uint16_t kCells = kBlocks * 8;
constexpr uint32_t kSeed = 0x5EED2024;
constexpr int32_t kStaticTiles = 2048;
constexpr int kViewRadius = 50;

// The view: cells X to X + Width and Y to Y + Height (both ends included) around the centre, and
// the blocks that the main window asks for with it: those of the cells and one more column and row
// (15 x 15 blocks).
struct TViewRange {
    uint16_t X = kCells / 2 - kViewRadius;
    uint16_t Y = kCells / 2 - kViewRadius;
    uint16_t Width = 2 * kViewRadius;
    uint16_t Height = 2 * kViewRadius;
    int32_t BlockX1() const { return X / 8; }
    int32_t BlockY1() const { return Y / 8; }
    int32_t BlockX2() const { return (X + Width) / 8 + 1; }
    int32_t BlockY2() const { return (Y + Height) / 8 + 1; }
    int32_t BlockCount() const { return (BlockX2() - BlockX1() + 1) * (BlockY2() - BlockY1() + 1); }
};

inline uint32_t Mix(uint32_t AX, uint32_t AY, uint32_t ASalt) {
    uint64_t value = (uint64_t(AX) << 32 | AY) ^ (uint64_t(kSeed + ASalt) * 0x9E3779B97F4A7C15ull);
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    return uint32_t(value);
}

inline int Triangle(int AValue, int APeriod) {
    const int phase = AValue % (2 * APeriod);
    return phase < APeriod ? phase : 2 * APeriod - 1 - phase;
}

// Altitudes from -10 to 10 in gentle ramps and plateaus: half the cells have a corner at another
// altitude.
inline int8_t Altitude(int AX, int AY) {
    return int8_t((Triangle(AX + 5, 24) + Triangle(AY, 18) + Triangle(AX + AY, 40)) / 4 - 10);
}

// Static tile data: a third Background, heights 0 to 5, some translucent.
class TBenchTiles {
public:
    TBenchTiles() : FRecords(new TStaticTiledata[kStaticTiles]) {
        for (int32_t n = 0; n < kStaticTiles; ++n) {
            const uint32_t hash = Mix(uint32_t(n), 0, 7);
            if (hash % 3 == 0)
                FRecords[size_t(n)].Flags |= TileDataFlagMask(TTileDataFlag::Background);
            if (hash % 11 == 0)
                FRecords[size_t(n)].Flags |= TileDataFlagMask(TTileDataFlag::Translucent);
            FRecords[size_t(n)].Height = uint8_t(hash / 3 % 6);
        }
    }
    TLandscapeGameData GameData() const {
        TLandscapeGameData data;
        data.StaticTiles =
            TStaticTileTable(std::span<const TStaticTiledata>(FRecords.get(), size_t(kStaticTiles)));
        data.StaticTiledataCount = kStaticTiles;
        data.AnimCount = kStaticTiles;
        data.ArtEntryCount = 0x4000 + kStaticTiles;
        return data;
    }

private:
    std::unique_ptr<TStaticTiledata[]> FRecords;
};

inline void AppendU16(std::vector<uint8_t>& ABytes, uint16_t AValue) {
    ABytes.push_back(uint8_t(AValue));
    ABytes.push_back(uint8_t(AValue >> 8));
}

// The block record of packet $04 for block (AX, AY): 0 to 4 statics per cell, 2 on average.
inline void AppendBlockRecord(std::vector<uint8_t>& ABytes, uint16_t AX, uint16_t AY) {
    AppendU16(ABytes, AX);
    AppendU16(ABytes, AY);
    ABytes.insert(ABytes.end(), 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int cx = AX * 8 + x, cy = AY * 8 + y;
            AppendU16(ABytes, uint16_t(3 + Mix(uint32_t(cx), uint32_t(cy), 1) % 400));
            ABytes.push_back(uint8_t(Altitude(cx, cy)));
        }
    std::vector<uint8_t> statics;
    uint16_t count = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int cx = AX * 8 + x, cy = AY * 8 + y;
            const uint32_t n = Mix(uint32_t(cx), uint32_t(cy), 2) % 5;
            for (uint32_t i = 0; i < n; ++i) {
                const uint32_t hash = Mix(uint32_t(cx), uint32_t(cy), 3 + i);
                AppendU16(statics, uint16_t(hash % kStaticTiles));
                statics.push_back(uint8_t(x));
                statics.push_back(uint8_t(y));
                statics.push_back(uint8_t(Altitude(cx, cy) + int(hash >> 12) % 20));
                AppendU16(statics, hash >> 24 < 64 ? uint16_t(1 + (hash >> 8) % 3000) : 0);
                ++count;
            }
        }
    AppendU16(ABytes, count);
    ABytes.insert(ABytes.end(), statics.begin(), statics.end());
}

// The payload of one $04 packet with every block of the view, column by column.
inline std::vector<uint8_t> ViewBlocksPayload(const TViewRange& AView = {}) {
    std::vector<uint8_t> payload;
    for (int32_t x = AView.BlockX1(); x <= AView.BlockX2(); ++x)
        for (int32_t y = AView.BlockY1(); y <= AView.BlockY2(); ++y)
            AppendBlockRecord(payload, uint16_t(x), uint16_t(y));
    return payload;
}

// A received packet's payload as the connection module hands it to a receiver: a stream whose
// window is the payload.
class TPayloadStream {
public:
    explicit TPayloadStream(const std::vector<uint8_t>& APayload) {
        FStream.Write(APayload.data(), int32_t(APayload.size()));
        Rewind();
    }
    void Rewind() {
        FStream.Unlock();
        FStream.SetPosition(0);
        FStream.Lock(0, FStream.GetSize());
    }
    TEnhancedMemoryStream& Stream() { return FStream; }

private:
    TEnhancedMemoryStream FStream;
};

// A texture factory without GL for the render benchmarks: names 1, 2, 3, ...
class TFakeTextureFactory final : public TTextureFactory {
public:
    GLuint CreateTexture(const QImage&) override { return ++FLast; }
    void DeleteTexture(GLuint) override {}
    bool NonPowerOfTwo() const override { return true; }

private:
    GLuint FLast = 0;
};

// The landscape of the benchmark world with the view's blocks received and looked up once, so its
// cache is warm. Nothing is sent anywhere.
class TWorldFixture {
public:
    explicit TWorldFixture(bool AReceiveView = true)
        : Landscape(std::make_unique<TLandscape>(kBlocks, kBlocks, Tiles.GameData(), TPacketSender())) {
        if (!AReceiveView)
            return;
        Landscape->RequestBlocks(View.BlockX1(), View.BlockY1(), View.BlockX2(), View.BlockY2());
        TPayloadStream payload(ViewBlocksPayload(View));
        Landscape->OnBlocksPacket(payload.Stream());
        for (int32_t x = View.X; x <= View.X + View.Width; ++x)
            for (int32_t y = View.Y; y <= View.Y + View.Height; ++y)
                Landscape->GetMapCell(uint16_t(x), uint16_t(y));
    }

    TBenchTiles Tiles;
    TViewRange View;
    std::unique_ptr<TLandscape> Landscape;
};

} // namespace bench_world
