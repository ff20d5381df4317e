/*
 * Checks a reader for a file that packs several resources, then the contents of the packed file
 * the program uses. The file starts with a 32-bit count and that many 32-bit offsets; at each
 * offset lie a 32-bit size and the resource's bytes. A damaged table fails at construction, while
 * a damaged resource merely comes back shorter or empty when it is asked for. The manager holds
 * one resource at a time, so a test that needs bytes after asking for another number copies them
 * first.
 */
#include "gamedata/resource_manager.h"

#include "gamedata/data_file_error.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <vector>

namespace {

// Fixtures are spelled out as hex bytes, little-endian, exactly as they lie in the file.
class ResourceFileTest : public testing::Test {
protected:
    // Writes the bytes and returns the path; fromHex skips the spaces between the groups. The file
    // object closes on return, so the data is on disk before a manager opens it. A second call in
    // the same test replaces the file, so a manager made from the first one should not be used
    // after it.
    QString Write(const char* AHex) {
        const QString path = dir.filePath(QStringLiteral("vellmar.dat"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::fromHex(AHex));
        return path;
    }

    QTemporaryDir dir;
};

// Copies the bytes, so the result stays valid when the manager loads another resource.
QByteArray Contents(TEnhancedMemoryStream& AStream) {
    return QByteArray(reinterpret_cast<const char*>(AStream.Memory()), AStream.GetSize());
}

// Count 2; offsets 12 and 20; at 12 the size 4 and four bytes; at 20 the size 0.
const char* const kTwoResources = "02000000 0c000000 14000000 04000000 deadbeef 00000000";

TEST_F(ResourceFileTest, ReadsTheTableAndEachResource) {
    TResourceManager manager(Write(kTwoResources));
    EXPECT_EQ(manager.Count, 2);
    EXPECT_EQ(manager.Offsets, (std::vector<uint32_t>{12, 20}));
    EXPECT_EQ(manager.CurrentResource, -1);

    // Resource 0 works first although the held number starts at -1.
    TEnhancedMemoryStream& first = manager.GetResource(0);
    EXPECT_EQ(Contents(first).toHex(), "deadbeef");
    EXPECT_EQ(first.GetPosition(), 0);
    EXPECT_EQ(manager.CurrentResource, 0);

    // A resource of size 0 is a valid one: its number is held, unlike a number outside the table,
    // which leaves -1.
    TEnhancedMemoryStream& second = manager.GetResource(1);
    EXPECT_EQ(second.GetSize(), 0);
    EXPECT_EQ(manager.CurrentResource, 1);
}

TEST_F(ResourceFileTest, RepeatedRequestReturnsTheSameStreamRewound) {
    TResourceManager manager(Write(kTwoResources));
    TEnhancedMemoryStream& first = manager.GetResource(0);
    // The bytes de ad form the little-endian word 0xADDE. Reading them moves the position to 2,
    // which the next request has to undo.
    EXPECT_EQ(first.ReadWord(), 0xADDE);
    EXPECT_EQ(first.GetPosition(), 2);

    TEnhancedMemoryStream& again = manager.GetResource(0);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.GetPosition(), 0);
    // All four bytes are read from the start; without the rewind only be ef would be left.
    EXPECT_EQ(again.ReadCardinal(), 0xEFBEADDEu);

    // Another number replaces the held resource; asking for the first again reads it anew.
    EXPECT_EQ(manager.GetResource(1).GetSize(), 0);
    EXPECT_EQ(Contents(manager.GetResource(0)).toHex(), "deadbeef");
}

TEST_F(ResourceFileTest, NumbersOutsideTheTableGiveAnEmptyStream) {
    TResourceManager manager(Write(kTwoResources));
    for (const int32_t index :
         {-1, 2, 6, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}) {
        // Loads a real resource before each bad number, so bytes left over from it would show up
        // as a size other than 0.
        manager.GetResource(0);
        TEnhancedMemoryStream& stream = manager.GetResource(index);
        EXPECT_EQ(stream.GetSize(), 0) << index;
        EXPECT_EQ(manager.CurrentResource, -1) << index;
    }
    // The held number was reset to -1, so this request has to read resource 0 from the file again.
    EXPECT_EQ(Contents(manager.GetResource(0)).toHex(), "deadbeef");
}

struct DamagedResource {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* file;
    // The bytes the stream must hold, as hex digits without spaces, because toHex gives them that
    // way.
    QByteArray expected;
};

class DamagedResourceTest : public ResourceFileTest, public testing::WithParamInterface<DamagedResource> {};

TEST_P(DamagedResourceTest, HoldsTheBytesThatAreThere) {
    TResourceManager manager(Write(GetParam().file));
    TEnhancedMemoryStream& stream = manager.GetResource(0);
    EXPECT_EQ(Contents(stream).toHex(), GetParam().expected);
    EXPECT_EQ(stream.GetPosition(), 0);
    // Memory follows the bytes read, never the stored size.
    EXPECT_LT(stream.Capacity(), 1 << 20);
}

// In these files the count is 1, so the table ends at byte 8 and is itself valid. The size field
// is not believed: 0a000000 promises 10 bytes, but three follow and three are returned. A size
// field of which only two bytes exist counts as no resource at all.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedResourceTest,
    testing::Values(DamagedResource{"OffsetPastTheEnd", "01000000 00100000 04000000 aabbccdd", ""},
                    DamagedResource{"OffsetAtTheEnd", "01000000 08000000", ""},
                    DamagedResource{"SizeCutShort", "01000000 08000000 0400", ""},
                    DamagedResource{"SizePastTheEnd", "01000000 08000000 0a000000 aabbcc", "aabbcc"},
                    DamagedResource{"HugeSize", "01000000 08000000 ffffffff aabbcc", "aabbcc"},
                    DamagedResource{"HugeOffset", "01000000 ffffffff", ""},
                    DamagedResource{"ZeroSize", "01000000 08000000 00000000 aabbcc", ""}),
    [](const testing::TestParamInfo<DamagedResource>& AInfo) { return std::string(AInfo.param.name); });

struct DamagedTable {
    const char* name;
    const char* file;
};

class DamagedTableTest : public ResourceFileTest, public testing::WithParamInterface<DamagedTable> {};

// The error must carry the file's path and offset 0, the place of the count, whichever way the
// table is damaged.
TEST_P(DamagedTableTest, FailsAtConstructionNamingTheFile) {
    const QString path = Write(GetParam().file);
    try {
        TResourceManager manager(path);
        FAIL() << "no error for a damaged table";
    } catch (const EDataFileError& error) {
        EXPECT_EQ(error.FileName(), path);
        EXPECT_EQ(error.Offset(), 0);
    }
}

// A table needs 4 bytes plus 4 for each offset. A count of 3 needs 16 bytes, but that file has 12.
// A count of 0x7fffffff times 4 does not fit in 32 bits, so a wrapped product must not pass the
// check.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedTableTest,
    testing::Values(DamagedTable{"Empty", ""}, DamagedTable{"CountCutShort", "0200"},
                    DamagedTable{"NegativeCount", "ffffffff 08000000"},
                    DamagedTable{"MostNegativeCount", "00000080 08000000"},
                    DamagedTable{"CountOneLargerThanTheFileHolds", "03000000 0c000000 0c000000"},
                    DamagedTable{"HugeCount", "ffffff7f 08000000"}),
    [](const testing::TestParamInfo<DamagedTable>& AInfo) { return std::string(AInfo.param.name); });

TEST_F(ResourceFileTest, TableFillingTheWholeFileAndCountZeroAreAccepted) {
    // The count of 2 needs 4 + 2 * 4 = 12 bytes, exactly the file's length. Both offsets then
    // point at the end, which gives empty resources and no error.
    TResourceManager full(Write("02000000 0c000000 0c000000"));
    EXPECT_EQ(full.Count, 2);
    EXPECT_EQ(full.GetResource(1).GetSize(), 0);

    TResourceManager none(Write("00000000"));
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(none.GetResource(0).GetSize(), 0);
}

TEST_F(ResourceFileTest, MissingFileFailsWithTheOpenError) {
    const QString path = dir.filePath(QStringLiteral("absent.dat"));
    try {
        TResourceManager manager(path);
        FAIL() << "no error for a missing file";
    } catch (const EDataFileError& error) {
        EXPECT_EQ(error.FileName(), path);
        // A file that could not be opened has no position to report, which sets this error apart
        // from a damaged table at offset 0.
        EXPECT_EQ(error.Offset(), EDataFileError::kNoOffset);
    }
}

// The file can change while the manager is open, so the limits must come from its present length
// and not from the one seen at construction.
TEST_F(ResourceFileTest, FileCutShortAfterOpeningIsReadAsItIsNow) {
    const QString path = Write(kTwoResources);
    TResourceManager manager(path);
    // Another program truncates the file inside resource 0.
    ASSERT_TRUE(QFile::resize(path, 18));
    // Resource 0 has its size field at bytes 12 to 15, so a file of 18 bytes leaves two of its
    // four data bytes.
    EXPECT_EQ(Contents(manager.GetResource(0)).toHex(), "dead");
    ASSERT_TRUE(QFile::resize(path, 14));
    // Asking for resource 1 first drops the held resource 0; otherwise the next line would get it
    // from memory. At 14 bytes even the size field of resource 0 is cut in half.
    EXPECT_EQ(manager.GetResource(1).GetSize(), 0);
    EXPECT_EQ(manager.GetResource(0).GetSize(), 0);
}

TEST_F(ResourceFileTest, GlobalManagerLivesBetweenInitializeAndFinalize) {
    InitializeResourceManager(Write(kTwoResources));
    ASSERT_NE(ResourceManager, nullptr);
    EXPECT_EQ(Contents(ResourceManager->GetResource(0)).toHex(), "deadbeef");
    FinalizeResourceManager();
    EXPECT_EQ(ResourceManager, nullptr);

    // A failed start must leave the global pointer null, so code that tests it does not find a
    // half-made manager.
    EXPECT_THROW(InitializeResourceManager(dir.filePath(QStringLiteral("absent.dat"))), EDataFileError);
    EXPECT_EQ(ResourceManager, nullptr);
}

TEST(ResourceFilePath, ReplacesTheLastExtensionOfTheFileName) {
    // Only a dot after the last slash starts an extension, so the one in vellmar.d stays. Of two
    // extensions the last is replaced, and a name without one gets .dat added.
    const std::pair<const char*, const char*> rows[] = {
        {"/opt/vellmar/vellmar", "/opt/vellmar/vellmar.dat"},
        {"/opt/vellmar/vellmar.exe", "/opt/vellmar/vellmar.dat"},
        {"/opt/vellmar.d/vellmar", "/opt/vellmar.d/vellmar.dat"},
        {"/opt/vellmar/vellmar.tar.gz", "/opt/vellmar/vellmar.tar.dat"},
        {"C:/Games/Vellmar.exe", "C:/Games/Vellmar.dat"},
    };
    for (const auto& [path, expected] : rows)
        EXPECT_EQ(ResourceFilePathFor(QString::fromLatin1(path)), QString::fromLatin1(expected)) << path;
    // Qt can tell the program's path only once a QCoreApplication exists, so the test program has
    // to create one first.
    EXPECT_EQ(ProgramResourceFilePath(), QCoreApplication::applicationFilePath() + QStringLiteral(".dat"));
}

// The resource file that the build packs from the committed assets.
class PackedResourcesTest : public testing::Test {
protected:
    void SetUp() override {
#ifdef VELLMAR_PACKED_RESOURCE_FILE
        const QString path = QStringLiteral(VELLMAR_PACKED_RESOURCE_FILE);
#else
        const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../vellmar.dat");
#endif
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // manager without checking it.
        ASSERT_TRUE(QFile::exists(path)) << qPrintable(path) << " was not built";
        manager = std::make_unique<TResourceManager>(path);
    }

    // Decodes a resource into a picture with its own pixels, which stays valid after the manager
    // loads another one. Bytes that cannot be decoded give a null image, so callers check for that
    // before reading pixels.
    QImage Picture(int32_t AIndex) {
        TEnhancedMemoryStream& stream = manager->GetResource(AIndex);
        return QImage::fromData(reinterpret_cast<const uchar*>(stream.Memory()), stream.GetSize())
            .convertToFormat(QImage::Format_ARGB32);
    }

    std::unique_ptr<TResourceManager> manager;
};

// A power of two has a single bit set, and subtracting 1 clears it: 64 & 63 is 0, but 44 & 43 is
// 40. Zero would pass that step too, so it is ruled out first, along with negative values.
bool IsPowerOfTwo(int AValue) {
    return AValue > 0 && (AValue & (AValue - 1)) == 0;
}

TEST_F(PackedResourcesTest, HoldsSixResourcesWithPicturesOfTheirSizes) {
    EXPECT_EQ(manager->Count, 6);
    // Resource 3 is the font picture, tested further down, and 4 holds its metrics, not a picture.
    // The top left corner of picture 0 is left out of the corner check because that arrow points
    // there.
    const std::pair<int32_t, QSize> pictures[] = {{0, {32, 32}}, {1, {32, 32}}, {2, {44, 44}}, {5, {24, 24}}};
    for (const auto& [index, size] : pictures) {
        const QImage image = Picture(index);
        ASSERT_FALSE(image.isNull()) << index;
        EXPECT_EQ(image.size(), size) << index;
        // Corners stay clear so that the overlay's alpha hit test and the map show through.
        for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, 0), QPoint(0, size.height() - 1),
                                    QPoint(size.width() - 1, size.height() - 1)})
            if (index != 0 || corner != QPoint(0, 0)) {
                EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << index;
            }
    }
    const QImage font = Picture(3);
    ASSERT_FALSE(font.isNull());
    EXPECT_TRUE(IsPowerOfTwo(font.width()) && IsPowerOfTwo(font.height()))
        << font.width() << "x" << font.height();
}

TEST_F(PackedResourcesTest, ArrowsPointToTheTopLeftCornerAndTheTopEdge) {
    const QImage corner = Picture(0);
    const QImage edge = Picture(1);
    // The arrow bodies are mostly opaque; the far corner and the sides beside the edge arrow's tip
    // are clear, so a click there does not hit the arrow.
    EXPECT_GT(qAlpha(corner.pixel(5, 5)), 128);
    EXPECT_EQ(qAlpha(corner.pixel(31, 31)), 0);
    EXPECT_GT(qAlpha(edge.pixel(16, 6)), 128);
    EXPECT_GT(qAlpha(edge.pixel(16, 28)), 128);
    EXPECT_EQ(qAlpha(edge.pixel(3, 5)), 0);
    EXPECT_EQ(qAlpha(edge.pixel(28, 5)), 0);
}

TEST_F(PackedResourcesTest, VirtualTileCoversExactlyTheTerrainDiamond) {
    // The comparison works both ways: a clear pixel inside the diamond fails just as a visible one
    // outside does.
    const QImage tile = Picture(2);
    for (int y = 0; y < 44; ++y) {
        // Rows 0-21: 2 (y + 1) pixels from column 21 - y; rows 22 + k: 2 (22 - k) from column k.
        const int first = y < 22 ? 21 - y : y - 22;
        // Row 0 covers columns 21 and 22, rows 21 and 22 cover all 44 columns, and row 43 is back
        // to columns 21 and 22.
        const int length = y < 22 ? 2 * (y + 1) : 2 * (22 - (y - 22));
        for (int x = 0; x < 44; ++x) {
            const bool inside = x >= first && x < first + length;
            EXPECT_EQ(qAlpha(tile.pixel(x, y)) != 0, inside) << x << "," << y;
        }
    }
    // Translucent inside, so the map stays visible under the layer.
    EXPECT_LT(qAlpha(tile.pixel(22, 22)), 255);
}

TEST_F(PackedResourcesTest, LightSourceMarkerIsSolidInTheMiddle) {
    const QImage marker = Picture(5);
    EXPECT_EQ(qAlpha(marker.pixel(12, 12)), 255);
}

// One glyph as read from the metrics. The stored form takes 1 + 4 * 2 + 4 * 4 = 25 bytes without
// gaps, whereas the compiler may pad this struct, so records are read field by field and not
// copied whole.
struct GlyphRecord {
    uint8_t character;
    int16_t leftOffset;
    uint16_t advance, width, height;
    float x1, y1, x2, y2;
};

// Fixes the byte order first and then copies the bits into a float. The memcpy avoids reading
// through a float pointer at an address that may be unaligned.
float FloatAt(const uchar* AData) {
    const uint32_t bits = qFromLittleEndian<uint32_t>(AData);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

TEST_F(PackedResourcesTest, FontMetricsDescribeTheGlyphPicture) {
    const QImage font = Picture(3);
    ASSERT_FALSE(font.isNull());
    // Resource 3 is no longer held once 4 is asked for: the picture above is a copy.
    TEnhancedMemoryStream& stream = manager->GetResource(4);
    const QByteArray metrics = Contents(stream);
    ASSERT_GE(metrics.size(), 2);
    // Two bytes for the width of a space come first, then records of 25 bytes with nothing left
    // over.
    ASSERT_EQ((metrics.size() - 2) % 25, 0);
    const auto* data = reinterpret_cast<const uchar*>(metrics.constData());
    const uint16_t spaceWidth = qFromLittleEndian<uint16_t>(data);
    EXPECT_GT(spaceWidth, 0);

    std::map<uint8_t, GlyphRecord> glyphs;
    for (qsizetype at = 2; at + 25 <= metrics.size(); at += 25) {
        const uchar* r = data + at;
        const GlyphRecord g{r[0],
                            qFromLittleEndian<int16_t>(r + 1),
                            qFromLittleEndian<uint16_t>(r + 3),
                            qFromLittleEndian<uint16_t>(r + 5),
                            qFromLittleEndian<uint16_t>(r + 7),
                            FloatAt(r + 9),
                            FloatAt(r + 13),
                            FloatAt(r + 17),
                            FloatAt(r + 21)};
        // The insertion fails for a character that is already there, which is how a duplicate
        // record is found.
        EXPECT_TRUE(glyphs.emplace(g.character, g).second) << "second record for " << int(g.character);
    }
    // These are the printable ASCII characters after the space, which has no need of a glyph
    // because its width stands in the header.
    for (int c = 33; c <= 126; ++c)
        EXPECT_TRUE(glyphs.count(uint8_t(c))) << "no glyph for " << c;

    // Each rectangle maps exactly onto whole pixels of the picture, inside it, without overlaps,
    // holds ink, and no ink lies outside the rectangles.
    std::vector<bool> covered(size_t(font.width()) * size_t(font.height()));
    // Cells are stored row after row, so (x, y) lies at y * width + x. The lambda returns the
    // proxy object of vector<bool>, so assigning to its result changes the vector.
    const auto cell = [&](int x, int y) { return covered[size_t(y) * size_t(font.width()) + size_t(x)]; };
    for (const auto& [character, g] : glyphs) {
        // A glyph without an area has no rectangle to check.
        if (g.width == 0 && g.height == 0)
            continue;
        // The corners are stored as fractions of the picture's size. Rounding alone would hide a
        // corner that lies between pixels, so the four comparisons below turn the whole pixels
        // back into fractions.
        const QRect rect(qRound(g.x1 * font.width()), qRound(g.y1 * font.height()), g.width, g.height);
        EXPECT_FLOAT_EQ(g.x1, float(rect.left()) / font.width()) << character;
        EXPECT_FLOAT_EQ(g.y1, float(rect.top()) / font.height()) << character;
        EXPECT_FLOAT_EQ(g.x2, float(rect.left() + g.width) / font.width()) << character;
        EXPECT_FLOAT_EQ(g.y2, float(rect.top() + g.height) / font.height()) << character;
        // This has to stop the test, because the loops below would otherwise index outside the
        // covered cells.
        ASSERT_TRUE(font.rect().contains(rect)) << character;
        int ink = 0;
        // QRect's right and bottom are the last pixels inside, hence the <=, while x2 and y2 above
        // lie one pixel further.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                EXPECT_FALSE(cell(x, y)) << "overlap at " << character;
                cell(x, y) = true;
                ink += qAlpha(font.pixel(x, y)) != 0;
            }
        EXPECT_GT(ink, 0) << character;
    }
    // By now the covered cells are the union of all rectangles, so any visible pixel elsewhere
    // belongs to no glyph. The assertion stops at the first one instead of reporting them all.
    for (int y = 0; y < font.height(); ++y)
        for (int x = 0; x < font.width(); ++x)
            if (!cell(x, y)) {
                ASSERT_EQ(qAlpha(font.pixel(x, y)), 0) << x << "," << y;
            }

    // Glyph tops share one line, so glyphs that stand on the baseline have one height.
    const uint16_t baseline = glyphs.at('A').height;
    for (const uint8_t c : {'0', '1', '8', 'x', 'H'})
        EXPECT_EQ(glyphs.at(c).height, baseline) << c;
    // The g reaches below the baseline, so its rectangle must be taller although it starts on the
    // same line.
    EXPECT_GT(glyphs.at('g').height, baseline);
    // Altitude labels down to "-128" fit the 44-pixel width of a cell.
    int width = 0;
    // Each character takes up its left offset plus its advance. The left offset is signed, so a
    // glyph may also start further left and shorten the label.
    for (const uint8_t c : {'-', '1', '2', '8'})
        width += glyphs.at(c).leftOffset + glyphs.at(c).advance;
    EXPECT_LE(width, 44);
}

} // namespace
