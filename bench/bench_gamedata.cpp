// Decoding tile art, textures and light shapes from in-memory entries, and opening a whole data
// folder of realistic size.
#include "gamedata/art.h"
#include "gamedata/game_resource_manager.h"
#include "gamedata/hue.h"
#include "gamedata/light.h"
#include "gamedata/texture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Writes the low byte first whatever the host's byte order, as the entries are little-endian.
void append16(QByteArray& bytes, uint16_t value) {
    char le[2];
    qToLittleEndian<uint16_t>(value, le);
    bytes.append(le, 2);
}

void append32(QByteArray& bytes, uint32_t value) {
    char le[4];
    qToLittleEndian<uint32_t>(value, le);
    bytes.append(le, 4);
}

// Entries laid out by hand from the file layouts.
QByteArray terrainEntry() {
    QByteArray bytes;
    // 1012 pixels fill a 44 x 44 diamond: rows of 2, 4, up to 44 and back down add up to 2 * 506.
    // At two bytes each that is the 2024 bytes used in the art index below. The mask keeps 15
    // colour bits.
    for (int i = 0; i < 1012; ++i)
        append16(bytes, uint16_t((i * 37) & 0x7FFF));
    return bytes;
}

// A 44 x 80 static like a tree or a wall piece: every row holds two runs with a gap between them.
QByteArray staticEntry(int width = 44, int height = 80) {
    QByteArray rows;
    std::vector<uint16_t> table;
    for (int y = 0; y < height; ++y) {
        // The table holds row starts in 16-bit words, counted from the end of the table. Row 0
        // takes 12 words (two runs of 3 pixels, their four header words and the two end words), so
        // row 1 starts at 12.
        table.push_back(uint16_t(rows.size() / 2));
        // Half the row's span. At width 44 it varies from 4 to 21, so left stays between 1 and 18
        // and both runs keep at least one pixel. Row 1 gives half 21, left 1, hole 3 and runs of
        // 20 and 19 pixels.
        const int half = 4 + (y * 17) % (width / 2 - 4);
        const int left = width / 2 - half, hole = 2 + y % 3;
        const int firstLength = half - hole / 2;
        append16(rows, uint16_t(left));
        append16(rows, uint16_t(firstLength));
        // Multiplying by 0x0421 copies a value below 32 into the three 5-bit channels, which makes
        // grey: 3 becomes 0x0C63. Larger values carry between channels and give colours, as 40
        // does with 9, 9 and 8, so a partial hue meets both kinds of pixel.
        for (int x = 0; x < firstLength; ++x)
            append16(rows, uint16_t(((x + y) * 0x0421) & 0x7FFF));
        const int secondLength = width / 2 + half - (left + firstLength + hole);
        // A run's offset counts from the end of the run before it, so the gap alone is written
        // here.
        append16(rows, uint16_t(hole));
        append16(rows, uint16_t(secondLength));
        for (int x = 0; x < secondLength; ++x)
            append16(rows, uint16_t(((x * 3 + y) * 0x0421) & 0x7FFF));
        // A pair of zeros ends the row.
        append16(rows, 0);
        append16(rows, 0);
    }
    QByteArray bytes;
    append32(bytes, 0x1234);
    append16(bytes, uint16_t(width));
    append16(bytes, uint16_t(height));
    for (uint16_t word : table)
        append16(bytes, word);
    return bytes + rows;
}

void BM_DecodeTerrainArt(benchmark::State& state) {
    const QByteArray entry = terrainEntry();
    for (auto _ : state) {
        const TArt art(entry, TArtType::atLand, 0x7FFF);
        // Makes the pixels count as used, so that the optimizer cannot drop the decoding.
        benchmark::DoNotOptimize(art.Graphic.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeTerrainArt);

void BM_DecodeStaticArt44x80(benchmark::State& state) {
    const QByteArray entry = staticEntry();
    for (auto _ : state) {
        const TArt art(entry, TArtType::atStatic, 0x7FFF);
        benchmark::DoNotOptimize(art.Graphic.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeStaticArt44x80);

// Argument 1: partial hue, only grey pixels recoloured.
void BM_DecodeHuedStaticArt44x80(benchmark::State& state) {
    const QByteArray entry = staticEntry();
    THue hue;
    for (size_t i = 0; i < hue.ColorTable.size(); ++i)
        hue.ColorTable[i] = uint16_t(0x0400 * (i % 32) + i);
    const bool partial = state.range(0) != 0;
    for (auto _ : state) {
        const TArt art(entry, TArtType::atStatic, 0x7FFF, &hue, partial);
        benchmark::DoNotOptimize(art.Graphic.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeHuedStaticArt44x80)->Arg(0)->Arg(1);

void BM_DecodeTexture128(benchmark::State& state) {
    QByteArray entry;
    for (int i = 0; i < 128 * 128; ++i)
        append16(entry, uint16_t((i * 7) & 0x7FFF));
    for (auto _ : state) {
        const TTexture texture(entry, 1);
        benchmark::DoNotOptimize(texture.Graphic.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeTexture128);

void BM_DecodeLight64(benchmark::State& state) {
    QByteArray entry(64 * 64, '\0');
    // Values run from 0 to 39. As 64 is no multiple of 40, the pattern shifts from row to row: row
    // 1 starts at 24.
    for (int i = 0; i < entry.size(); ++i)
        entry[i] = char(i % 40);
    for (auto _ : state) {
        // Both dimensions packed into one number, 16 bits each. The light index below stores its
        // 32 x 32 size the same way.
        const TLight light(entry, (64 << 16) | 64);
        benchmark::DoNotOptimize(light.Graphic.constBits());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeLight64);

// A data folder of the size of the game's own: 65,536 statics in the tile data, 32,768 animation
// records, 375 hue groups, full art and texture indexes. Made once for all runs.
class SyntheticFolder {
public:
    static constexpr int kStatics = 0x10000;

    SyntheticFolder() {
        if (!FDir.isValid())
            std::abort();
        QByteArray artData = terrainEntry();
        const qsizetype staticAt = artData.size();
        artData += staticEntry();
        QByteArray artIndex;
        // Twelve bytes a record: offset, length and a third word. Land ids come first and statics
        // start at 0x4000. Even land ids share the terrain entry at offset 0, and ids from 0x4000
        // that divide by 3 share the static behind it. The rest are marked absent by offset
        // 0xFFFFFFFF: 0x4000 is absent, 0x4002 is present.
        for (int id = 0; id < 0x4000 + kStatics; ++id) {
            const bool land = id % 2 == 0 && id < 0x4000, statics = id >= 0x4000 && id % 3 == 0;
            append32(artIndex, land ? 0 : statics ? uint32_t(staticAt) : 0xFFFFFFFFu);
            append32(artIndex, land ? 2024 : statics ? uint32_t(artData.size() - staticAt) : 0);
            append32(artIndex, 0);
        }
        Put("art.mul", artData);
        Put("artidx.mul", artIndex);

        // 512 land groups of 32 records of 30 bytes, then 2048 static groups of 32 records of 41
        // bytes, with four bytes ahead of each group.
        QByteArray tiledata(512 * (4 + 32 * 30) + kStatics / 32 * (4 + 32 * 41), '\0');
        // The step of 97 is no multiple of either record size, so the non-zero bytes fall on
        // different fields from record to record.
        for (qsizetype i = 0; i < tiledata.size(); i += 97)
            tiledata[i] = char(i);
        Put("tiledata.mul", tiledata);
        Put("animdata.mul", QByteArray(0x8000 / 8 * 548, '\x01'));

        QByteArray texmaps(128 * 128 * 2, '\x11');
        QByteArray texIndex;
        // Every fourth id points to the one 128 x 128 picture, which takes 32768 bytes; the others
        // are absent.
        for (int id = 0; id < 0x4000; ++id) {
            append32(texIndex, id % 4 == 0 ? 0 : 0xFFFFFFFFu);
            append32(texIndex, id % 4 == 0 ? 32768 : 0);
            append32(texIndex, 1);
        }
        Put("texmaps.mul", texmaps);
        Put("texidx.mul", texIndex);
        Put("hues.mul", QByteArray(375 * 708, '\x22'));

        QByteArray lightIndex;
        for (int id = 0; id < 100; ++id) {
            append32(lightIndex, 0);
            append32(lightIndex, 32 * 32);
            append32(lightIndex, (32 << 16) | 32);
        }
        Put("light.mul", QByteArray(32 * 32, '\x05'));
        Put("lightidx.mul", lightIndex);
    }

    QString Path() const { return FDir.path(); }

private:
    // A failed or short write ends the program, since timings on an incomplete folder would mean
    // nothing.
    void Put(const char* name, const QByteArray& bytes) {
        QFile file(FDir.filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::abort();
    }

    QTemporaryDir FDir;
};

// Built on the first call, which both users make before their timed loop, so the writing is not
// measured. The temporary directory is removed with the instance at program exit.
SyntheticFolder& folder() {
    static SyntheticFolder instance;
    return instance;
}

void BM_OpenDataFolder(benchmark::State& state) {
    const QString path = folder().Path();
    for (auto _ : state) {
        auto resources = std::make_unique<TGameResourceManager>(path);
        benchmark::DoNotOptimize(resources->StaticTileCount());
        state.PauseTiming(); // the opening is measured, not the freeing
        resources.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDataFolder)->Unit(benchmark::kMillisecond);

// A terrain tile through the provider: the index lookup and the positioned read of the art file.
void BM_GetTerrainArtFromFile(benchmark::State& state) {
    const TGameResourceManager resources(folder().Path());
    int32_t id = 0;
    for (auto _ : state) {
        const auto art = resources.Art().GetArt(id);
        benchmark::DoNotOptimize(art->Graphic.constBits());
        // Steps through the even ids only, since odd land ids have no art in the index; 0x3FFE
        // wraps back to 0.
        id = (id + 2) % 0x4000;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTerrainArtFromFile);

} // namespace
