/*
 * Checks how texture entries of 16-bit colours turn into pictures and back. The reading tests put
 * a provider over synthetic data and index bytes and compare pixels with colours recomputed by the
 * same pattern function. The writing tests replace a texture's Graphic and call GetSize(), which
 * picks the side, updates SizeFlag and fills Buffer, so checks of those two come after the call.
 */
#include "gamedata/generic_index.h"
#include "gamedata/texmap_provider.h"
#include "gamedata/texture.h"
#include "support/game_data_writer.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace SyntheticGameData;

// Each 5-bit channel is widened to 8 bits by repeating its top three bits at the bottom, so 0
// stays 0, 16 becomes 132 and 31 becomes 255 rather than 248.
uint32_t opaque(uint16_t AColor) {
    const auto widen = [](unsigned v) { return (v << 3) | (v >> 2); };
    return 0xFF000000u | (widen((AColor >> 10) & 31) << 16) | (widen((AColor >> 5) & 31) << 8) |
           widen(AColor & 31);
}

uint16_t color(int AX, int AY) {
    return SampleTextureColor(5, AX, AY);
}

struct TextureFiles {
    QByteArray data;
    QByteArray index;
    // The buffers point at the arrays above and the provider is given the buffers, so the members
    // must keep this order: construction runs downwards and destruction upwards, with the provider
    // going first.
    QBuffer dataDevice{&data};
    QBuffer indexDevice{&index};
    std::unique_ptr<TTexmapProvider> provider;
    explicit TextureFiles(const IndexedFiles& AFiles) : data(AFiles.Data()), index(AFiles.Index()) {
        dataDevice.open(QIODevice::ReadOnly);
        indexDevice.open(QIODevice::ReadOnly);
        provider = std::make_unique<TTexmapProvider>(dataDevice, indexDevice, true);
    }
};

TEST(Texture, TheSideComesFromExtraAndTheSizeIsNotUsed) {
    struct SideRow {
        int32_t extra;
        int32_t size;
        int side;
    };
    // Extra 0 means 64 x 64 and the other values tried, -1 included, mean 128 x 128. The last two
    // rows give sizes far from the true 32768 and 8192 bytes and must still decode whole.
    const SideRow rows[] = {{0, 8192, 64},    {1, 32768, 128}, {7, 32768, 128},
                            {-1, 32768, 128}, {1, 1, 128},     {0, 5, 64}};
    for (const SideRow& row : rows) {
        IndexedFiles files;
        const int side = row.side;
        files.AppendData(TextureBytes(side, color));
        files.AppendData(PatternBytes(40000)); // a neighbour that a too-long read would show
        files.AddRaw({0, row.size, row.extra});
        TextureFiles textures(files);
        const auto texture = textures.provider->GetTexture(0);
        ASSERT_EQ(texture->Graphic.size(), QSize(side, side)) << row.extra;
        EXPECT_EQ(texture->Graphic.format(), QImage::Format_RGB32);
        EXPECT_EQ(texture->SizeFlag, row.extra);
        EXPECT_EQ(texture->ID, 0);
        for (int y = 0; y < side; y += 9)
            for (int x = 0; x < side; x += 7)
                ASSERT_EQ(texture->Graphic.pixel(x, y), opaque(color(x, y)))
                    << row.extra << " " << x << "," << y;
        EXPECT_EQ(texture->Graphic.pixel(side - 1, side - 1), opaque(color(side - 1, side - 1)));
    }
}

TEST(Texture, ShortEntriesAndAbsentOnesAreOpaqueBlack) {
    IndexedFiles files;
    const QByteArray whole = TextureBytes(64, color);
    files.AppendData(Truncated(whole, 1001)); // 500 colours and half of one
    files.AddRaw({0, 8192, 0});
    files.AddAbsent();
    files.AddRaw({0, 0, 1});
    // This offset lies far past the data, yet the entry still has a size, so it yields its own 64
    // x 64 side in black instead of the blank 128 x 128 texture.
    files.AddRaw({1 << 30, 8192, 0});
    TextureFiles textures(files);

    const auto cut = textures.provider->GetTexture(0);
    ASSERT_EQ(cut->Graphic.size(), QSize(64, 64));
    EXPECT_EQ(cut->Graphic.pixel(499 % 64, 499 / 64), opaque(color(499 % 64, 499 / 64)));
    EXPECT_EQ(cut->Graphic.pixel(500 % 64, 500 / 64), 0xFF000000u);
    EXPECT_EQ(cut->Graphic.pixel(63, 63), 0xFF000000u);

    for (const int32_t id : {1, 2, 4, -1}) {
        const auto blank = textures.provider->GetTexture(id);
        ASSERT_EQ(blank->Graphic.size(), QSize(128, 128)) << id;
        EXPECT_EQ(blank->SizeFlag, -1);
        EXPECT_EQ(blank->ID, id);
        for (int y = 0; y < 128; y += 31)
            EXPECT_EQ(blank->Graphic.pixel(y, 127 - y), 0xFF000000u) << "opaque black, never transparent";
    }
    const auto past = textures.provider->GetTexture(3);
    ASSERT_EQ(past->Graphic.size(), QSize(64, 64));
    EXPECT_EQ(past->Graphic.pixel(10, 10), 0xFF000000u);
    // The number is a flag and not a side: 64 is non-zero and so gives 128.
    EXPECT_EQ(TTexture(64).Graphic.size(), QSize(128, 128));
    EXPECT_EQ(TTexture(0).Graphic.size(), QSize(64, 64));
}

TEST(Texture, Bit15IsIgnoredOnReadingAndWrittenAsZero) {
    const QByteArray entry =
        TextureBytes(64, [](int x, int y) { return uint16_t(color(x, y) | ((x + y) % 2 ? 0x8000 : 0)); });
    TTexture texture(entry, 0);
    EXPECT_EQ(texture.Graphic.pixel(1, 0), opaque(color(1, 0)));
    EXPECT_EQ(texture.GetSize(), 8192);
    EXPECT_EQ(texture.Buffer, TextureBytes(64, color));
}

TEST(Texture, RebuildingChoosesTheSideFromThePicture) {
    struct RebuildRow {
        int width, height;
        int bytes;
        int32_t flag;
    };
    // A picture gets side 128 only if width and height both reach 128; 127 x 500 falls back to 64.
    // Each texture starts with flag 1, so the rows expecting 0 show that GetSize() rewrites it.
    const RebuildRow rows[] = {{200, 100, 8192, 0}, {128, 128, 32768, 1}, {300, 129, 32768, 1},
                               {127, 500, 8192, 0}, {64, 64, 8192, 0},    {1, 1, 8192, 0}};
    for (const RebuildRow& row : rows) {
        TTexture texture(1);
        texture.Graphic = QImage(row.width, row.height, QImage::Format_RGB32);
        texture.Graphic.fill(qRgb(0xF8, 0x08, 0x80));
        EXPECT_EQ(texture.GetSize(), row.bytes) << row.width << "x" << row.height;
        EXPECT_EQ(texture.SizeFlag, row.flag);
        ASSERT_EQ(texture.Buffer.size(), row.bytes);
        // The last colour is (31 << 10) | (1 << 5) | 16 = 0x7C30, from 0xF8, 0x08 and 0x80 each
        // shifted right by 3.
        EXPECT_EQ(qFromLittleEndian<uint16_t>(texture.Buffer.constData() + row.bytes - 2), 0x7C30);
    }
    TTexture empty(0);
    empty.Graphic = QImage();
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.SizeFlag, 0) << "an empty picture keeps the flag";

    // Nearest neighbour: a 128 x 64 picture shrinks to 64 by taking every other column.
    TTexture striped(0);
    striped.Graphic = QImage(128, 64, QImage::Format_RGB32);
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 64; ++y)
            striped.Graphic.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    ASSERT_EQ(striped.GetSize(), 8192);
    const uint16_t first = qFromLittleEndian<uint16_t>(striped.Buffer.constData());
    for (int x = 1; x < 64; ++x)
        EXPECT_EQ(qFromLittleEndian<uint16_t>(striped.Buffer.constData() + 2 * x), first) << x;
}

TEST(Texture, CloneAndDeviceReading) {
    QByteArray bytes = QByteArray(6, 'p') + TextureBytes(128, color);
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // The entry starts after six filler bytes; the size of 1 is ignored and the extra value 3
    // selects side 128.
    TTexture texture(device, TGenericIndex(6, 1, 3));
    EXPECT_EQ(texture.Graphic, TTexture(TextureBytes(128, color), 1).Graphic);
    texture.ID = 12;
    const auto block = texture.Clone();
    const auto& copy = dynamic_cast<const TTexture&>(*block);
    EXPECT_EQ(copy.Graphic, texture.Graphic);
    EXPECT_EQ(copy.SizeFlag, 3);
    // Clone() keeps the picture and the flag but not the ID, which goes from 12 to 0.
    EXPECT_EQ(copy.ID, 0);
}

} // namespace
