/*
 * Checks how light records become pictures, first on TLight itself and then through a provider
 * over in-memory files. The index entry's Extra carries the picture's width and height, and the
 * data bytes are intensities, one per pixel, stored row by row. Pixels without a data byte stay
 * zero, while unusable dimensions or an absent entry give a null picture. Lights are read-only:
 * asking for their size or writing them raises an error.
 */
#include "gamedata/generic_index.h"
#include "gamedata/light.h"
#include "gamedata/light_provider.h"
#include "support/game_data_writer.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

using namespace SyntheticGameData;

// The provider is declared last, so it is destroyed before the buffers it refers to, and those
// before their arrays. It is built in the constructor body because the buffers must be open first.
struct LightFiles {
    QByteArray data;
    QByteArray index;
    QBuffer dataDevice{&data};
    QBuffer indexDevice{&index};
    std::unique_ptr<TLightProvider> provider;
    explicit LightFiles(const IndexedFiles& AFiles) : data(AFiles.Data()), index(AFiles.Index()) {
        dataDevice.open(QIODevice::ReadOnly);
        indexDevice.open(QIODevice::ReadOnly);
        provider = std::make_unique<TLightProvider>(dataDevice, indexDevice, true);
    }
};

TEST(Light, IntensitiesBecomeWrappingGreys) {
    struct GreyRow {
        uint8_t value;
        uint32_t pixel;
    };
    // A grey level is the value times 8, kept to eight bits: 31 gives 0xF8, 32 wraps to 0 and 40
    // gives 320 - 256 = 0x40. The value 0 alone gives a fully transparent pixel; 32 is also black,
    // but opaque.
    const GreyRow rows[] = {{0, 0x00000000},  {1, 0xFF080808},  {31, 0xFFF8F8F8}, {32, 0xFF000000},
                            {33, 0xFF080808}, {40, 0xFF404040}, {255, 0xFFF8F8F8}};
    QByteArray entry;
    for (const GreyRow& row : rows)
        entry.append(char(row.value));
    const TLight light(entry, LightExtra(uint16_t(std::size(rows)), 1));
    ASSERT_EQ(light.Graphic.size(), QSize(int(std::size(rows)), 1));
    EXPECT_EQ(light.Graphic.format(), QImage::Format_ARGB32);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(light.Graphic.pixel(int(i), 0), rows[i].pixel) << int(rows[i].value);
}

TEST(Light, ExtraHoldsTheWidthHighAndTheHeightLow) {
    struct ExtraRow {
        int32_t extra;
        int width, height;
        bool picture;
    };
    // A picture needs both sides between 1 and 1024. The width must be taken from the upper 16
    // bits without sign: 0x80010002 gives 0x8001, which is 32769, and 2 as the height.
    const ExtraRow rows[] = {
        {LightExtra(32, 16), 32, 16, true},          {LightExtra(1024, 1024), 1024, 1024, true},
        {int32_t(0x80010002u), 32769, 2, false}, // bit 31 set: a width, not a negative number
        {int32_t(0xFFFFFFFFu), 65535, 65535, false}, {LightExtra(1025, 4), 1025, 4, false},
        {LightExtra(4, 1025), 4, 1025, false},       {LightExtra(0, 16), 0, 16, false},
        {LightExtra(16, 0), 16, 0, false},
    };
    for (const ExtraRow& row : rows) {
        EXPECT_EQ(TLight::WidthOf(row.extra), row.width) << std::hex << row.extra;
        EXPECT_EQ(TLight::HeightOf(row.extra), row.height) << std::hex << row.extra;
        // The 64 bytes are far fewer than 1024 x 1024 pixels, yet that picture is made: its size
        // comes from Extra alone, not from the data.
        const TLight light(PatternBytes(64), row.extra);
        EXPECT_EQ(light.Graphic.isNull(), !row.picture) << std::hex << row.extra;
        if (row.picture) {
            EXPECT_EQ(light.Graphic.size(), QSize(row.width, row.height));
        }
    }
}

TEST(LightProvider, ReadsRowByRowAndFillsWhatTheEntryLacksWithZero) {
    const auto value = [](int x, int y) { return SampleLightValue(2, x, y); };
    IndexedFiles files;
    // This is the only entry that adds data, 32 * 16 = 512 bytes. The raw entries below point into
    // the same bytes with other offsets, sizes or dimensions.
    files.Add(LightBytes(32, 16, value), LightExtra(32, 16)); // 0: whole
    files.AddRaw({0, 100, LightExtra(32, 16)});               // 1: Size short of 512
    files.AddRaw({0, 1 << 30, LightExtra(8, 2)});             // 2: Size far beyond
    files.AddRaw({400, 512, LightExtra(32, 16)});             // 3: runs past the file end
    files.AddAbsent(-1, 512, LightExtra(32, 16));             // 4
    files.AddAbsent(0, 0, LightExtra(32, 16));                // 5
    files.AddRaw({0, 512, int32_t(0xFFFF0010u)});             // 6: 65535 wide
    LightFiles lights(files);
    TLightProvider& provider = *lights.provider;
    const uint32_t zero = 0;

    const auto whole = provider.GetLight(0);
    ASSERT_EQ(whole->Graphic.size(), QSize(32, 16));
    EXPECT_EQ(whole->ID, 0);
    EXPECT_EQ(qBlue(whole->Graphic.pixel(31, 15)), (value(31, 15) * 8) & 0xFF);
    EXPECT_EQ(qBlue(whole->Graphic.pixel(5, 3)), (value(5, 3) * 8) & 0xFF);

    const auto cut = provider.GetLight(1);
    // Size 100 covers bytes 0 to 99. Byte 99 is pixel (3, 3), the last one filled, and byte 100
    // would be pixel (4, 3).
    EXPECT_EQ(cut->Graphic.pixel(99 % 32, 99 / 32), whole->Graphic.pixel(99 % 32, 99 / 32));
    EXPECT_EQ(cut->Graphic.pixel(100 % 32, 100 / 32), zero);
    EXPECT_EQ(cut->Graphic.pixel(31, 15), zero);

    const auto small = provider.GetLight(2);
    ASSERT_EQ(small->Graphic.size(), QSize(8, 2));
    // At width 8 the second row starts at byte 8, which is pixel (8, 0) in the 32-wide picture.
    EXPECT_EQ(small->Graphic.pixel(0, 1), whole->Graphic.pixel(8, 0)) << "row by row from the entry's start";

    const auto tail = provider.GetLight(3);
    ASSERT_EQ(tail->Graphic.size(), QSize(32, 16));
    // Offset 400 is pixel (16, 12) of the whole light. Only 112 bytes follow it, three and a half
    // rows, so row 4, which starts at byte 128, is empty.
    EXPECT_EQ(tail->Graphic.pixel(0, 0), whole->Graphic.pixel(400 % 32, 400 / 32));
    EXPECT_EQ(tail->Graphic.pixel(0, 4), zero) << "past the file's 512 bytes";

    // Besides the unusable entries, 7 is one past the last entry and -1 lies before the first. A
    // light object is returned for these too, carrying the id that was asked for.
    for (const int32_t id : {4, 5, 6, 7, -1}) {
        EXPECT_TRUE(provider.GetLight(id)->Graphic.isNull()) << id;
        EXPECT_EQ(provider.GetLight(id)->ID, id);
    }
    EXPECT_TRUE(provider.Exists(0));
    EXPECT_FALSE(provider.Exists(4));
}

TEST(Light, CannotBeWrittenBackAndClonesItsPixels) {
    TLight light(PatternBytes(12), LightExtra(4, 3));
    light.ID = 3;
    // The exception is caught by hand because the test compares its message, not just its type.
    try {
        light.GetSize();
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Not implemented: TLight.GetSize");
    }
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    try {
        light.Write(device);
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Not implemented: TLight.Write");
    }
    const auto block = light.Clone();
    const auto& copy = dynamic_cast<const TLight&>(*block);
    EXPECT_EQ(copy.Graphic, light.Graphic);
    // The clone does not take over the id: the original has 3, the copy starts at 0.
    EXPECT_EQ(copy.ID, 0);
    EXPECT_TRUE(TLight().Graphic.isNull());
}

} // namespace
