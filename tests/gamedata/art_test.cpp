/*
 * Checks how terrain and static art entries are decoded into pictures, hued, encoded back and
 * found through an index. The first tests pass bytes straight to TArt and compare pixels with
 * opaque and transparent, or whole rows with mask. The provider tests lay entries out in an
 * IndexedFiles builder, open it through ArtFiles and ask for ids on both sides of $4000, where
 * terrain ends and statics begin. Many cases are cut or contradictory entries, for which the tests
 * fix exactly how much of the picture remains.
 */
#include "gamedata/art.h"
#include "gamedata/art_provider.h"
#include "gamedata/generic_index.h"
#include "gamedata/hue.h"
#include "support/game_data_writer.h"

#include <QBuffer>
#include <QString>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace SyntheticGameData;

// The pixels as the picture shows them: widened by bit replication, opaque for a stored colour.
uint32_t opaque(uint16_t AColor) {
    // Repeating the top bits at the bottom maps 0 to 0 and 31 to 255, so 16 becomes 128 + 4 = 132.
    // Bit 15 of the colour is masked away.
    const auto widen = [](unsigned v) { return (v << 3) | (v >> 2); };
    return 0xFF000000u | (widen((AColor >> 10) & 31) << 16) | (widen((AColor >> 5) & 31) << 8) |
           widen(AColor & 31);
}
uint32_t transparent(uint16_t AFill) {
    // Keeps the colour and clears the alpha, so a test can tell which colour lies under a
    // transparent pixel.
    return opaque(AFill) & 0x00FFFFFF;
}

uint32_t pixel(const QImage& AImage, int AX, int AY) {
    return AImage.pixel(AX, AY);
}

// 'X' for an opaque pixel, '.' for a transparent one, row AY.
std::string mask(const QImage& AImage, int AY) {
    std::string row;
    // A half-transparent pixel gives '?', which no expected mask contains, so it fails the
    // comparison.
    for (int x = 0; x < AImage.width(); ++x)
        row += qAlpha(AImage.pixel(x, AY)) == 255 ? 'X' : (qAlpha(AImage.pixel(x, AY)) == 0 ? '.' : '?');
    return row;
}

// For a static row the words are a gap, a run length and that many colours, repeated until a gap
// and length of 0, 0. The gap counts from the end of the previous run.
QByteArray rowData(std::initializer_list<uint16_t> AWords) {
    QByteArray bytes;
    for (uint16_t word : AWords)
        AppendU16(bytes, word);
    return bytes;
}

// Uses one fixed sample, so the entry built below and the expected pixels agree.
uint16_t landColor(int AX, int AY) {
    return SampleLandColor(3, AX, AY);
}

QByteArray landEntry() {
    return LandArtBytes([](int x, int y) { return landColor(x, y); });
}

TEST(TerrainArt, FillsTheDiamondAndLeavesTheRestTransparentInTheFillColour) {
    // A fill other than zero, so that pixels outside the diamond prove they carry it.
    const uint16_t fill = 0x1234;
    const TArt art(landEntry(), TArtType::atLand, fill);
    ASSERT_EQ(art.Graphic.size(), QSize(44, 44));
    ASSERT_EQ(art.Graphic.format(), QImage::Format_ARGB32);
    EXPECT_EQ(art.ArtType, TArtType::atLand);
    int covered = 0;
    for (int y = 0; y < 44; ++y) {
        const LandArtRow row = LandArtRowOf(y);
        for (int x = 0; x < 44; ++x) {
            const bool inside = x >= row.First && x < row.First + row.Count;
            covered += inside;
            ASSERT_EQ(pixel(art.Graphic, x, y), inside ? opaque(landColor(x, y)) : transparent(fill))
                << x << "," << y;
        }
    }
    // Rows widen from 2 to 44 pixels in steps of 2 and narrow again: 2 * (2 + 4 + ... + 44) =
    // 1012. At two bytes each that is the 2024 bytes of a terrain entry.
    EXPECT_EQ(covered, 1012);

    struct EdgeRow {
        int y;
        const char* mask;
    };
    const std::string full(44, 'X');
    // Each tip row has two pixels in the middle, 21 + 2 + 21 = 44, and the two middle rows fill
    // the whole width.
    const std::string tip = std::string(21, '.') + "XX" + std::string(21, '.');
    for (const auto& [y, expected] : {EdgeRow{0, tip.c_str()}, EdgeRow{21, full.c_str()},
                                      EdgeRow{22, full.c_str()}, EdgeRow{43, tip.c_str()}})
        EXPECT_EQ(mask(art.Graphic, y), expected) << "row " << y;
    for (const QPoint corner : {QPoint(0, 0), QPoint(43, 0), QPoint(0, 43), QPoint(43, 43)})
        EXPECT_EQ(pixel(art.Graphic, corner.x(), corner.y()), transparent(fill));
}

TEST(TerrainArt, AShortEntryLeavesTheRestOfTheDiamondTransparent) {
    const QByteArray entry = landEntry();
    // Odd sizes check that half a colour gives no pixel: 2023 bytes hold 1011 whole colours, one
    // short of the full diamond.
    for (const int size : {0, 1, 2, 3, 100, 2022, 2023, 2024}) {
        const TArt art(Truncated(entry, size), TArtType::atLand);
        ASSERT_EQ(art.Graphic.size(), QSize(44, 44)) << size;
        int opaquePixels = 0, inOrder = 0;
        for (int y = 0; y < 44; ++y) {
            const LandArtRow row = LandArtRowOf(y);
            // inOrder runs on across the rows and counts diamond pixels alone, so it is the
            // position of the pixel's colour in the entry.
            for (int x = row.First; x < row.First + row.Count; ++x, ++inOrder) {
                const bool read = inOrder < size / 2;
                opaquePixels += qAlpha(art.Graphic.pixel(x, y)) == 255;
                ASSERT_EQ(pixel(art.Graphic, x, y), read ? opaque(landColor(x, y)) : transparent(0)) << size;
            }
        }
        EXPECT_EQ(opaquePixels, size / 2) << size;
    }
}

TEST(TerrainArt, IsNeverHuedAndAStoredColourWithBit15IsTransparent) {
    THue hue;
    // A table of pure blue would recolour every pixel it touched, so equal pictures show that the
    // hue was ignored.
    hue.ColorTable.fill(0x001F);
    QByteArray entry = landEntry();
    const TArt plain(entry, TArtType::atLand);
    EXPECT_EQ(TArt(entry, TArtType::atLand, 0, &hue, false).Graphic, plain.Graphic);

    entry.replace(0, 2, rowData({0x8C63})); // row 0, column 21
    // The fill differs from the marked colour, so the check below shows that the transparent pixel
    // keeps its stored colour and does not take the fill.
    const TArt marked(entry, TArtType::atLand, 0x0421);
    EXPECT_EQ(pixel(marked.Graphic, 21, 0), transparent(0x0C63)) << "a stored bit 15 flips to transparent";
    EXPECT_EQ(pixel(marked.Graphic, 22, 0), opaque(landColor(22, 0)));
}

// One static row decoded into a picture of the given width: which columns are covered.
struct StaticRowCase {
    const char* name;
    int width;
    QByteArray data;
    const char* mask;
};

class StaticArtRows : public testing::TestWithParam<StaticRowCase> {};

TEST_P(StaticArtRows, CoverExactlyTheirRunsInsideThePicture) {
    const StaticRowCase& row = GetParam();
    // One row whose table word is 0, so the run data is read from its first word.
    const QByteArray entry = StaticArtRaw(0xABCD, int16_t(row.width), 1, {0}, row.data);
    // This fill is pure red, which is where the 0x00FF0000 expected below comes from.
    const TArt art(entry, TArtType::atStatic, 0x7C00);
    ASSERT_EQ(art.Graphic.size(), QSize(row.width, 1));
    EXPECT_EQ(mask(art.Graphic, 0), row.mask);
    // Every covered pixel shows the colour its run stored; the colours are 0x0100 + column.
    for (int x = 0; x < row.width; ++x) {
        if (row.mask[x] == 'X')
            EXPECT_EQ(pixel(art.Graphic, x, 0), opaque(uint16_t(0x0100 + x))) << x;
        else
            EXPECT_EQ(pixel(art.Graphic, x, 0), 0x00FF0000u) << "transparent pixels carry the fill colour";
    }
}

// The first case skips 2 columns, draws 3, skips 1 and draws 1, which lands on column 6.
// ZeroLengthRun shows that a length of 0 ends the row only together with a gap of 0: gaps 2 and 1
// add up and drawing starts at column 3. A run of 5 from column 2 in a picture 4 wide covers
// columns 2 and 3. Where the data stops early, the whole colours read so far stay and the rest of
// the row is transparent.
INSTANTIATE_TEST_SUITE_P(
    Table, StaticArtRows,
    testing::Values(StaticRowCase{"SeveralRuns", 10, rowData({2, 3, 0x102, 0x103, 0x104, 1, 1, 0x106, 0, 0}),
                                  "..XXX.X..."},
                    StaticRowCase{"ZeroLengthRun", 8, rowData({2, 0, 1, 2, 0x103, 0x104, 0, 0}), "...XX..."},
                    StaticRowCase{"RunOverflowingTheWidth", 4,
                                  rowData({2, 5, 0x102, 0x103, 1, 1, 1, 0x1FF, 0, 0}), "..XX"},
                    StaticRowCase{"OffsetPastTheWidth", 4, rowData({65535, 1, 0x1FF, 0, 0}), "...."},
                    StaticRowCase{"DataEndingMidRun", 8, rowData({1, 4, 0x101, 0x102}), ".XX....."},
                    StaticRowCase{"HalfAColourAtTheEnd", 8,
                                  rowData({0, 3, 0x100, 0x101}) + QByteArray(1, '\x02'), "XX......"},
                    StaticRowCase{"RunLengthCutShort", 8, rowData({0, 1, 0x100, 3}) + QByteArray(1, '\x01'),
                                  "X......."},
                    StaticRowCase{"NoEndMarker", 6, rowData({1, 2, 0x101, 0x102}), ".XX..."},
                    StaticRowCase{"EndMarkerFirst", 6, rowData({0, 0, 0, 2, 0x100, 0x101}), "......"},
                    StaticRowCase{"NoData", 3, QByteArray(), "..."}),
    [](const testing::TestParamInfo<StaticRowCase>& info) { return std::string(info.param.name); });

TEST(StaticArt, EachRowStartsWhereItsTableWordPoints) {
    // Words count from the table's end: rows 0 and 1 share the data at word 6, row 2 points past
    // the entry, row 3 starts at the first word.
    const QByteArray rows = rowData({0, 2, 0x100, 0x101, 0, 0, 3, 1, 0x103, 0, 0});
    // Word 6 holds 3, 1, 0x103, so rows 0 and 1 show one pixel in column 3. Word 0 holds 0, 2,
    // 0x100, 0x101, so row 3 covers columns 0 and 1.
    const TArt art(StaticArtRaw(7, 5, 4, {6, 6, 1000, 0}, rows), TArtType::atStatic);
    ASSERT_EQ(art.Graphic.size(), QSize(5, 4));
    EXPECT_EQ(mask(art.Graphic, 0), "...X.");
    EXPECT_EQ(mask(art.Graphic, 1), "...X.");
    EXPECT_EQ(mask(art.Graphic, 2), ".....");
    EXPECT_EQ(mask(art.Graphic, 3), "XX...");

    // The size comes from the header, so the full 5 x 4 picture exists although two of its four
    // table words are missing. No row has run data, so everything stays transparent.
    const QByteArray cut = StaticArtRaw(7, 5, 4, {6, 0}, QByteArray()); // the table ends after row 1
    const TArt shortTable(cut, TArtType::atStatic);
    ASSERT_EQ(shortTable.Graphic.size(), QSize(5, 4));
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(mask(shortTable.Graphic, y), ".....") << y;
}

TEST(StaticArt, SizesOutsideOneToTheCapGiveNoPicture) {
    struct SizeRow {
        int16_t width, height;
        bool picture;
    };
    // The cap of 2048 is itself allowed and 2049 is not, on either side. One bad side is enough to
    // refuse the picture.
    const SizeRow rows[] = {
        {0, 5, false},    {5, 0, false},    {-1, 5, false},        {5, -3, false},
        {2049, 1, false}, {1, 2049, false}, {32767, 32767, false}, {-32768, -32768, false},
        {2048, 1, true},  {1, 2048, true},  {1, 1, true}};
    for (const SizeRow& row : rows) {
        // Neither table nor runs follow the size, so an accepted size still yields a picture of
        // full dimensions. The header is kept even when the size is refused.
        const TArt art(StaticArtRaw(0x01020304, row.width, row.height, {}, QByteArray()), TArtType::atStatic);
        EXPECT_EQ(art.Header, 0x01020304u);
        EXPECT_EQ(art.Graphic.isNull(), !row.picture) << row.width << "x" << row.height;
        if (row.picture) {
            EXPECT_EQ(art.Graphic.size(), QSize(row.width, row.height));
        }
    }
    // The two bytes present fill the low half, low byte first, and the missing ones count as zero.
    EXPECT_EQ(TArt(QByteArray("\x01\x02", 2), TArtType::atStatic).Header, 0x0201u)
        << "a cut header reads as 0";
}

TEST(StaticArt, HuesEveryStoredColourOrOnlyTheGreyOnes) {
    THue hue;
    for (int i = 0; i < 32; ++i)
        hue.ColorTable[size_t(i)] = uint16_t(0x0200 + i);
    // Reached by the stored colour 0x1405, whose red channel is 5.
    hue.ColorTable[5] = 0x8005; // a hue entry with bit 15 set turns transparent

    struct HueRow {
        uint16_t stored;
        bool partial;
        uint32_t shown;
    };
    const uint16_t fill = 0x4210; // the same 15 bits as the grey colour
    // The red channel picks the hue entry: 0x7C00 has red 31 and gives entry 31, 0x8421 has red 1
    // and gives entry 1. With partial set, a colour is hued when its three channels are equal, as
    // in 0x4210 with 16, 16, 16, while 0x7C00 with 31, 0, 0 stays. The stored bit 15 does not
    // carry over into a hued colour; the table entry's own bit decides.
    const HueRow rows[] = {
        {0x4210, true, opaque(0x0210)},       // grey 16: entry 16, even though it looks like the fill
        {0x7C00, true, opaque(0x7C00)},       // pure red stays
        {0x4210, false, opaque(0x0210)},      // entry 16
        {0x7C00, false, opaque(0x021F)},      // entry 31
        {0x1405, false, transparent(0x0005)}, // red 5: the stored entry with bit 15
        {0xC210, false, transparent(fill)},   // equal to the fill in all 16 bits: neither hued nor shown
        {0x8421, true, opaque(0x0201)},       // bit 15 set but not the fill: hued, then opaque
        {0x8421, false, opaque(0x0201)},
    };
    for (const HueRow& row : rows) {
        // The run skips column 0 and draws column 1, so one picture shows both an uncovered pixel
        // and the stored colour.
        const QByteArray entry = StaticArtRaw(0, 2, 1, {0}, rowData({1, 1, row.stored, 0, 0}));
        const TArt art(entry, TArtType::atStatic, fill, &hue, row.partial);
        EXPECT_EQ(pixel(art.Graphic, 1, 0), row.shown)
            << std::hex << row.stored << " partial " << row.partial;
        EXPECT_EQ(pixel(art.Graphic, 0, 0), transparent(fill)) << "pixels no run covers are never hued";
        // Without a hue the stored bit 15 decides on its own, so 0x8421 is transparent here
        // although it is opaque once hued.
        const TArt unhued(entry, TArtType::atStatic, fill);
        EXPECT_EQ(pixel(unhued.Graphic, 1, 0),
                  row.stored & 0x8000 ? transparent(row.stored) : opaque(row.stored));
    }
}

TEST(StaticArt, ChannelsWidenByBitReplication) {
    // The one rule for art and textures: 16 -> 132, 3 -> 24, 24 -> 198, 31 -> 255.
    const QByteArray entry = StaticArtRaw(0, 2, 1, {0}, rowData({0, 2, 0x4203, 0x7FF8, 0, 0}));
    const TArt art(entry, TArtType::atStatic);
    EXPECT_EQ(pixel(art.Graphic, 0, 0), 0xFF848418u); // 16, 16, 3
    EXPECT_EQ(pixel(art.Graphic, 1, 0), 0xFFFFFFC6u); // 31, 31, 24
}

TEST(Art, EncodingADecodedPictureGivesTheWrittenBytesBack) {
    const QByteArray land = landEntry();
    // The fill lies in the pixels outside the diamond and must not appear in the encoded bytes.
    // The same holds for the static pictures below, which use another fill.
    TArt terrain(land, TArtType::atLand, 0x7FFF);
    EXPECT_EQ(terrain.GetSize(), 2024);
    EXPECT_EQ(terrain.Buffer, land);

    for (int s = 0; s < 4; ++s) {
        const QByteArray entry = StaticArtFromPicture(0x1000u + uint32_t(s), SampleStaticWidth(s),
                                                      SampleStaticHeight(s), SampleStaticPicture(s));
        TArt art(entry, TArtType::atStatic, 0x03E0);
        EXPECT_EQ(art.GetSize(), entry.size()) << s;
        EXPECT_EQ(art.Buffer, entry) << s;
        QBuffer device;
        device.open(QIODevice::WriteOnly);
        // Writing to a device has to give the same bytes as Buffer, with nothing added around the
        // entry.
        art.Write(device);
        EXPECT_EQ(device.data(), entry);
    }

    TArt wrongSize(TArtType::atLand);
    // One row short of the terrain size, so there is nothing to encode and the size is 0.
    wrongSize.Graphic = QImage(44, 43, QImage::Format_ARGB32);
    EXPECT_EQ(wrongSize.GetSize(), 0) << "terrain is encoded at 44 x 44 only";
    TArt empty(TArtType::atStatic);
    EXPECT_EQ(empty.GetSize(), 0);
}

TEST(Art, CloneKeepsKindHeaderAndPixelsButNotTheId) {
    TArt art(StaticArtFromPicture(0xFEED, 6, 7, SampleStaticPicture(1)), TArtType::atStatic, 0x1111);
    // Set to a value other than 0, so the check on the copy shows that the id was dropped and not
    // merely unset from the start.
    art.ID = 0x4001;
    const std::unique_ptr<TMulBlock> block = art.Clone();
    const auto& copy = dynamic_cast<const TArt&>(*block);
    EXPECT_EQ(copy.ID, 0);
    EXPECT_EQ(copy.ArtType, TArtType::atStatic);
    EXPECT_EQ(copy.Header, 0xFEEDu);
    EXPECT_EQ(copy.Graphic, art.Graphic);
    EXPECT_FALSE(copy.OnChanged);
    // An art made from its kind alone starts with header 1, the value that absent entries also
    // show in the provider tests.
    EXPECT_EQ(TArt(TArtType::atLand).Header, 1u);
}

// An art file and index in memory with the provider over them.
struct ArtFiles {
    // As the buffers point at the two byte arrays and the provider uses the buffers, the members
    // must stay in this order to be built and destroyed safely.
    QByteArray data;
    QByteArray index;
    QBuffer dataDevice{&data};
    QBuffer indexDevice{&index};
    std::unique_ptr<TArtProvider> provider;
    explicit ArtFiles(const IndexedFiles& AFiles) : data(AFiles.Data()), index(AFiles.Index()) {
        dataDevice.open(QIODevice::ReadOnly);
        indexDevice.open(QIODevice::ReadOnly);
        provider = std::make_unique<TArtProvider>(dataDevice, indexDevice, true);
    }
};

// An index that places the same bytes under terrain id $3FFF and static id $4000.
IndexedFiles aroundTheStaticBoundary(const QByteArray& AEntry) {
    IndexedFiles files;
    files.AppendData(AEntry);
    // An entry's position in the index is its id, so $3FFF absent entries fill ids 0 to $3FFE and
    // the next two land on $3FFF and $4000.
    for (int id = 0; id < 0x3FFF; ++id)
        files.AddAbsent();
    files.AddRaw({0, int32_t(AEntry.size()), 0});
    files.AddRaw({0, int32_t(AEntry.size()), 0});
    return files;
}

TEST(ArtProvider, TheKindComesFromTheIdNotTheEntry) {
    // Both ids name the same terrain bytes, so a difference in the result can come from the id
    // alone.
    ArtFiles files(aroundTheStaticBoundary(landEntry()));
    const auto terrain = files.provider->GetArt(0x3FFF);
    EXPECT_EQ(terrain->ArtType, TArtType::atLand);
    EXPECT_EQ(terrain->ID, 0x3FFF);
    EXPECT_EQ(terrain->Graphic.size(), QSize(44, 44));
    EXPECT_TRUE(terrain->OnChanged) << "GetArt sets the provider's callbacks";

    const auto asStatic = files.provider->GetArt(0x4000);
    EXPECT_EQ(asStatic->ArtType, TArtType::atStatic);
    // The first colours read as a header and a size: whatever it gives, it is a static's decoding.
    const QByteArray entry = landEntry();
    ASSERT_GE(entry.size(), 8);
    // The cast to uint8_t comes first because char may be signed: a byte such as 0x80 would
    // otherwise extend its sign over the higher bytes when the parts are combined.
    const auto byteAt = [&entry](int i) { return uint32_t(uint8_t(entry[i])); };
    const int16_t width = int16_t(byteAt(4) | byteAt(5) << 8);
    const int16_t height = int16_t(byteAt(6) | byteAt(7) << 8);
    EXPECT_EQ(asStatic->Header, byteAt(0) | byteAt(1) << 8 | byteAt(2) << 16 | byteAt(3) << 24);
    // The sample colours decide which branch applies, so the test repeats the size rule, 1 to 2048
    // on both sides, instead of fixing one outcome.
    if (width > 0 && height > 0 && width <= 2048 && height <= 2048) {
        EXPECT_EQ(asStatic->Graphic.size(), QSize(width, height));
    } else {
        EXPECT_TRUE(asStatic->Graphic.isNull());
    }

    const auto block = files.provider->GetBlock(0x3FFF);
    EXPECT_EQ(dynamic_cast<const TArt&>(*block).Graphic, terrain->Graphic);
}

TEST(ArtProvider, EntriesPastTheFileEndDeliverWhatIsThere) {
    const QByteArray statics = StaticArtFromPicture(9, 6, 5, SampleStaticPicture(0));
    IndexedFiles files;
    // The terrain takes bytes 0 to 2023, so the static appended below starts at offset 2024, which
    // the raw entries rely on.
    files.Add(landEntry());                                 // 0: whole terrain
    files.AddRaw({0, 2024, 0});                             // 1: the same, kept for comparison
    // Reading starts at byte 1824 and runs to the end of the file, through the last 200 terrain
    // bytes and into the static.
    files.AddRaw({2024 - 200, 1 << 30, 0});                 // 2: Size far past the end
    files.AddRaw({1 << 30, 2024, 0});                       // 3: Offset past the end
    files.AddRaw({int32_t(2024 + statics.size()), 100, 0}); // 4: Offset exactly at the end
    files.AppendData(statics);
    // Entries 0 to 4 are in place, and absent ones fill up to $3FFF so that the next four are
    // static ids.
    while (files.Entries().size() < 0x4000)
        files.AddAbsent();
    files.AddRaw({2024, int32_t(statics.size()), 0});     // $4000: whole static
    files.AddRaw({2024, 0x7FFFFFFF, 0});                  // $4001: Size past the end
    files.AddRaw({0x7FFFFFFF, 50, 0});                    // $4002: Offset past the end
    files.AddRaw({2024, int32_t(statics.size()) - 7, 0}); // $4003: cut mid-row
    ArtFiles art(files);
    TArtProvider& provider = *art.provider;

    // The QImage is copied out of the art, which is itself destroyed at the end of this statement.
    const QImage whole = provider.GetArt(0)->Graphic;
    EXPECT_EQ(provider.GetArt(1)->Graphic, whole);
    const QImage tail = provider.GetArt(2)->Graphic;
    EXPECT_EQ(tail.size(), QSize(44, 44)) << "the last 200 bytes of the terrain and the static entry";
    // No bytes can be read for these two, yet the index does not mark them absent, so they give a
    // full-size transparent terrain picture where an absent entry gives none.
    for (const int id : {3, 4}) {
        const auto none = provider.GetArt(id);
        EXPECT_EQ(none->Graphic.size(), QSize(44, 44)) << id;
        for (int y = 0; y < 44; ++y)
            EXPECT_EQ(mask(none->Graphic, y), std::string(44, '.')) << id;
    }

    const QImage picture = provider.GetArt(0x4000)->Graphic;
    ASSERT_EQ(picture.size(), QSize(6, 5));
    EXPECT_EQ(provider.GetArt(0x4001)->Graphic, picture);
    // With no bytes the width and height read as 0, so there is no picture, and the header reads 0
    // where an absent entry would show 1.
    const auto past = provider.GetArt(0x4002);
    EXPECT_TRUE(past->Graphic.isNull());
    EXPECT_EQ(past->Header, 0u) << "an empty entry, not an absent one";
    const QImage cut = provider.GetArt(0x4003)->Graphic;
    ASSERT_EQ(cut.size(), QSize(6, 5));
    EXPECT_NE(cut, picture);
    // The 7 missing bytes come off the end, so the first four rows keep their shape and the loss
    // falls in the last one.
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(mask(cut, y), mask(picture, y)) << y;
}

TEST(ArtProvider, TheReadLimitStillCoversTheFarthestPixelAStaticCanName) {
    // The largest picture, its last row at the farthest table word and made of one-pixel runs, the
    // costliest form; the index claims far more bytes than that, and garbage follows.
    constexpr int side = 2048;
    // Zero words send the first 2047 rows to the 0, 0 marker at the start of the run data, so they
    // are empty. The last row starts at word 65535, the highest a table word can name.
    std::vector<uint16_t> table(side, 0);
    table.back() = 0xFFFF;
    QByteArray rows = rowData({0, 0});
    // Pads the 4 bytes already there to 131070, which is 2 * 65535, so the runs appended next
    // begin exactly at the word the table names.
    rows.append(QByteArray(2 * 0xFFFF - rows.size(), '\x7F'));
    // A run of one pixel takes three words, so this row needs 2048 * 6 = 12288 bytes. With the
    // 8-byte head, the 4096-byte table, the padding and the end marker, the entry needs 147466
    // bytes, and a read limit below that would lose the last pixels.
    for (int x = 0; x < side; ++x)
        AppendArtRun(rows, 0, 1, {uint16_t(0x0100 + x % 7)});
    AppendArtRun(rows, 0, 0, {});
    IndexedFiles files;
    files.Add(StaticArtRaw(0, side, side, table, rows) + PatternBytes(100000));
    files.Entries()[0].Size = 0x7FFFFFFF;
    // Repeats entry 0 up to and including $4000, so that a static id names these bytes. Ids below
    // it would decode them as terrain.
    while (files.Entries().size() <= 0x4000)
        files.AddRaw(files.Entries()[0]);
    ArtFiles art(files);
    const QImage picture = art.provider->GetArt(0x4000)->Graphic;
    ASSERT_EQ(picture.size(), QSize(side, side));
    // The last column is 2047, and 2047 % 7 = 3, so the colour is 0x0103. It is the final pixel
    // stored and the first to vanish if reading stops early.
    EXPECT_EQ(pixel(picture, side - 1, side - 1), opaque(uint16_t(0x0100 + (side - 1) % 7)));
    EXPECT_EQ(pixel(picture, 0, side - 1), opaque(0x0100));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
}

TEST(ArtProvider, AbsentEntriesGiveAnArtWithoutData) {
    IndexedFiles files;
    files.AppendData(landEntry());
    // The three ways an index marks an entry absent: a negative offset, a size of 0 and a negative
    // size. Ids 3 and $4000 lie past the end of this index and -1 before it, and they must give
    // the same result.
    files.AddRaw({-1, 2024, 0});
    files.AddRaw({0, 0, 0});
    files.AddRaw({0, -5, 0});
    ArtFiles art(files);
    for (const int32_t id : {0, 1, 2, 3, 0x4000, -1, INT32_MAX}) {
        const auto absent = art.provider->GetArt(id, 0x7FFF);
        // Header 1 with no picture is the mark of an absent entry, and the art still carries the
        // requested id and the kind that follows from it.
        EXPECT_EQ(absent->Header, 1u) << id;
        EXPECT_TRUE(absent->Graphic.isNull()) << id;
        EXPECT_EQ(absent->ID, id);
        EXPECT_EQ(absent->ArtType, id < 0x4000 ? TArtType::atLand : TArtType::atStatic);
        EXPECT_FALSE(art.provider->Exists(id)) << id;
    }
}

TEST(ArtProvider, ReadsThroughADeviceAsTheEntryNamesIt) {
    // Ten foreign bytes come first, so the pictures match only if reading starts at the entry's
    // offset.
    QByteArray bytes = QByteArray(10, 'x') + landEntry();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    EXPECT_EQ(TArt(device, TGenericIndex(10, 2024, 0), TArtType::atLand).Graphic,
              TArt(landEntry(), TArtType::atLand).Graphic);
    // A negative offset gives the absent result here too, without a provider in between to check
    // the entry.
    const TArt negative(device, TGenericIndex(-1, 2024, 0), TArtType::atLand);
    EXPECT_EQ(negative.Header, 1u);
    EXPECT_TRUE(negative.Graphic.isNull());
}

} // namespace
