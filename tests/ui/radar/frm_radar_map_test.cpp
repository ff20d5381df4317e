/*
 * Checks the radar map window against a simulated server: it asks for a checksum, compares the
 * answer with its cache file, and downloads the whole map if they do not match. Packets from the
 * server go in through receive(), which uses the handler registered for 0x0D; the window's own
 * packets and its calls to the status window are recorded as text in the order they happen. A
 * payload starts with a byte that selects its kind: 1 for the checksum, 2 for the whole map, 3 for
 * a single block. The image is written to the cache when the window is destroyed, so tests reset
 * the window before reading the file.
 */
#include "ui/radar/frm_radar_map.h"

#include "net/packet_handlers.h"
#include "platform/enhanced_memory_stream.h"
#include "support/file_bytes.h"
#include "ui/common/paint_box.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// Width and height differ, so swapping the axes changes the expected results.
constexpr uint16_t kWidth = 32; // blocks
constexpr uint16_t kHeight = 24;

// Makes a copy, because the packet is destroyed when the Send callback returns.
QByteArray bytesOf(TPacket& APacket) {
    TEnhancedMemoryStream& stream = APacket.Stream();
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
}

// Low byte first: 0x7C1F becomes 1F 7C.
QByteArray u16(uint16_t AValue) {
    return QByteArray(1, char(AValue & 0xFF)) + char(AValue >> 8);
}

// The low word comes first, so all four bytes are in little-endian order.
QByteArray u32(uint32_t AValue) {
    return u16(uint16_t(AValue)) + u16(uint16_t(AValue >> 16));
}

// Colour words in column-major order, bit 15 clear as a written cache has them.
QByteArray colorWords(uint16_t ASeed) {
    QByteArray words;
    for (uint32_t i = 0; i < uint32_t(kWidth) * kHeight; ++i)
        words += u16(uint16_t((i * 37 + ASeed) & 0x7FFF));
    return words;
}

// No bytes at all give the checksum 0, which one of the cache cases relies on.
uint32_t crcOf(const QByteArray& ABytes) {
    return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(ABytes.constData()), uInt(ABytes.size())));
}

// The image's pixel for a colour word, as the 5-bit channels shifted by 3 give it.
QRgb pixelOf(uint16_t AColor) {
    return qRgb(((AColor >> 10) & 31) << 3, ((AColor >> 5) & 31) << 3, (AColor & 31) << 3);
}

// Columns are stored one after the other: (2, 9) is word 2 * 24 + 9 = 57, at byte 114. The casts
// to uint8_t matter where char is signed, since a low byte from 0x80 up would otherwise spread its
// sign over the high byte.
uint16_t wordAt(const QByteArray& AWords, uint16_t AX, uint16_t AY) {
    const qsizetype at = 2 * (qsizetype(AX) * kHeight + AY);
    return uint16_t(uint8_t(AWords[at]) | uint8_t(AWords[at + 1]) << 8);
}

class RadarMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitializePacketHandlers();
        ASSERT_TRUE(dir.isValid());
    }
    // The window removes its handler when it is destroyed, so it has to go before the handlers are
    // finalized.
    void TearDown() override {
        window.reset();
        FinalizePacketHandlers();
    }

    QString cacheFile() const { return dir.filePath(QStringLiteral("RadarMap.cache")); }

    // Sets up the window with callbacks that record into the fixture. A jump also updates view, so
    // the window reads back the position it has just set. A cache file that a test needs must be
    // written before this call.
    TfrmRadarMap& create() {
        TfrmRadarMapContext context;
        context.Width = kWidth;
        context.Height = kHeight;
        context.ConfigDir = dir.path() + QLatin1Char('/');
        context.ViewPosition = [this] { return view; };
        context.SetViewPosition = [this](uint16_t AX, uint16_t AY) {
            jumps.push_back(QPoint(AX, AY));
            view = QPoint(AX, AY);
        };
        context.Send = [this](std::unique_ptr<TPacket> APacket) { sent << bytesOf(*APacket).toHex(' '); };
        context.StatusWindow = {[this](const QString& AText) { status << QStringLiteral("Text:") + AText; },
                                [this] { status << QStringLiteral("Show"); },
                                [this] { status << QStringLiteral("Hide"); },
                                [this] { status << QStringLiteral("BeginModalWait"); },
                                [this] { status << QStringLiteral("EndModalWait"); }};
        context.ServerPaused = [this] { return paused; };
        context.ModalWaitEnded = [this] { ++waitsEnded; };
        window = std::make_unique<TfrmRadarMap>(context);
        return *window;
    }

    // Hands a $0D payload to the registered receiver, as the connection module does.
    void receive(const QByteArray& APayload) {
        ASSERT_TRUE(PacketHandlers[0x0D]);
        TEnhancedMemoryStream stream;
        stream.Write(APayload.constData(), int32_t(APayload.size()));
        // Writing leaves the position at the end; the handler has to read from the start.
        stream.SetPosition(0);
        PacketHandlers[0x0D]->Process(stream);
    }

    // Creates the window and answers its checksum request with the CRC of AServerWords.
    void loginWith(const QByteArray& AServerWords) {
        create();
        receive(QByteArray(1, '\x01') + u32(crcOf(AServerWords)));
    }

    QTemporaryDir dir;
    std::unique_ptr<TfrmRadarMap> window;
    QPoint view{0, 0};
    std::vector<QPoint> jumps;
    QStringList sent;
    QStringList status;
    bool paused = false;
    int waitsEnded = 0;
};

TEST_F(RadarMapTest, CreationRegistersTheRadarReceiverAndAsksForTheChecksum) {
    create();
    EXPECT_EQ(window->objectName(), QStringLiteral("frmRadarMap"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Миникарта (1:8)"));
    EXPECT_EQ(window->parent(), nullptr);
    for (const char* name : {"sbMain", "pbRadar", "pnlBottom", "lblPosition"})
        EXPECT_TRUE(window->findChild<QWidget*>(QLatin1String(name))) << name;
    EXPECT_EQ(window->pbRadar->size(), QSize(kWidth, kHeight));
    // The maximum size equals the initial size, so the window cannot be made larger than the map
    // needs.
    EXPECT_EQ(window->maximumSize(), window->size());
    EXPECT_TRUE(window->lblPosition->text().isEmpty());
    EXPECT_EQ(window->Radar().pixel(5, 5), qRgb(0, 0, 0));
    ASSERT_TRUE(PacketHandlers[0x0D]);
    EXPECT_EQ(PacketHandlers[0x0D]->PacketLength(), 0u);
    EXPECT_EQ(sent, QStringList{"0d 01"});
    // Destroying the window must empty its slot in the handler table.
    window.reset();
    EXPECT_FALSE(PacketHandlers[0x0D]);
}

struct CacheCase {
    const char* name;
    // The bytes of the file as they are on disk, which need not have the length of a whole map.
    std::optional<QByteArray> cache; // nothing: no cache file
    QByteArray server;               // the server's colour words; its checksum is sent
    bool download;
};

void PrintTo(const CacheCase& ACase, std::ostream* AOut) {
    *AOut << ACase.name;
}

// A matching checksum is not enough: the cache cut to 100 bytes agrees with the server's checksum
// but is not 1536 bytes long, so the map is still downloaded. In the last case the server's
// checksum is 0, and a missing file must not pass for a match with it.
const CacheCase kCacheCases[] = {
    {"Match", colorWords(1), colorWords(1), false},
    {"Mismatch", colorWords(2), colorWords(1), true},
    {"NoCache", std::nullopt, colorWords(1), true},
    {"WrongLengthWithItsOwnChecksum", colorWords(1).left(100), colorWords(1).left(100), true},
    {"ServerChecksumZeroWithoutCache", std::nullopt, QByteArray(), true},
};

class RadarCacheTest : public RadarMapTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(RadarCacheTest, DownloadsOnlyWhenTheCacheDoesNotMatch) {
    if (GetParam().cache)
        WriteFileBytes(cacheFile(), *GetParam().cache);
    loginWith(GetParam().server);
    if (GetParam().download) {
        EXPECT_EQ(sent, (QStringList{"0d 01", "0d 02"}));
        EXPECT_EQ(status, (QStringList{"Text:Обновление миникарты", "Show", "BeginModalWait"}));
        EXPECT_TRUE(window->WaitingForMap());
        // Still black, also in the mismatch case: a cache that was turned down is not shown while
        // the download runs.
        EXPECT_EQ(window->Radar().pixel(3, 4), qRgb(0, 0, 0));
    } else {
        EXPECT_EQ(sent, QStringList{"0d 01"});
        EXPECT_TRUE(status.isEmpty());
        EXPECT_FALSE(window->WaitingForMap());
        // The last of these points, (31, 23), reads the final word of the cache.
        for (const auto& [x, y] : {std::pair<uint16_t, uint16_t>{0, 0}, {3, 4}, {kWidth - 1, kHeight - 1}})
            EXPECT_EQ(window->Radar().pixel(x, y), pixelOf(wordAt(*GetParam().cache, x, y)));
    }
}

INSTANTIATE_TEST_SUITE_P(Caches, RadarCacheTest, ::testing::ValuesIn(kCacheCases),
                         [](const ::testing::TestParamInfo<CacheCase>& AInfo) {
                             // googletest uses this as part of the test name, so each case needs a
                             // unique name of letters, digits and underscores.
                             return std::string(AInfo.param.name);
                         });

TEST_F(RadarMapTest, TheWholeMapEndsTheWaitAndIsWrittenByteForByteAtDestruction) {
    const QByteArray words = colorWords(7);
    loginWith(words);
    // Drops the messages of the download request, so only those caused by the map's arrival are
    // compared.
    status.clear();
    receive(QByteArray(1, '\x02') + words);
    EXPECT_EQ(status, (QStringList{"EndModalWait", "Hide"}));
    EXPECT_EQ(waitsEnded, 1);
    EXPECT_FALSE(window->WaitingForMap());
    EXPECT_EQ(window->Radar().pixel(2, 9), pixelOf(wordAt(words, 2, 9)));
    window.reset();
    EXPECT_EQ(ReadFileBytes(cacheFile()), words);
}

TEST_F(RadarMapTest, TheWholeMapDuringAPauseLeavesTheStatusWindowToThePause) {
    loginWith(colorWords(7));
    status.clear();
    paused = true;
    receive(QByteArray(1, '\x02') + colorWords(7));
    // During a pause the wait still ends and is reported once; only the calls to the status window
    // are left out.
    EXPECT_TRUE(status.isEmpty());
    EXPECT_FALSE(window->WaitingForMap());
    EXPECT_EQ(waitsEnded, 1);
}

TEST_F(RadarMapTest, AWholeMapNotAskedForHidesNothingAndALongOneStaysInTheImage) {
    const QByteArray words = colorWords(3);
    WriteFileBytes(cacheFile(), words);
    loginWith(words);
    // Two maps' worth of data, 3072 bytes, arrive without a request. The first 1536 fill the
    // image, and the rest must not reach the image or the file.
    receive(QByteArray(1, '\x02') + colorWords(4) + colorWords(5));
    EXPECT_TRUE(status.isEmpty());
    EXPECT_EQ(waitsEnded, 0);
    window.reset();
    EXPECT_EQ(ReadFileBytes(cacheFile()), colorWords(4));
}

TEST_F(RadarMapTest, OneBlockChangesOnePixelAndOneOutsideTheMapNothing) {
    create();
    receive(QByteArray(1, '\x03') + u16(kWidth - 1) + u16(2) + u16(0x7C1F));
    receive(QByteArray(1, '\x03') + u16(kWidth) + u16(2) + u16(0x7FFF));
    receive(QByteArray(1, '\x03') + u16(0) + u16(kHeight) + u16(0x7FFF));
    // All pixels are checked because a bad coordinate could land on a valid one: in column order,
    // x = 0 with y = 24 is the same place as (1, 0).
    for (uint16_t x = 0; x < kWidth; ++x)
        for (uint16_t y = 0; y < kHeight; ++y)
            ASSERT_EQ(window->Radar().pixel(x, y),
                      x == kWidth - 1 && y == 2 ? qRgb(0xF8, 0, 0xF8) : qRgb(0, 0, 0))
                << x << "," << y;
}

// Cell (80, 160) lies in block (10, 20). The marker runs from 3 pixels before it to 2 after it, so
// 7 to 12 by 17 to 22, with a black border one pixel wide around a red 4 x 4 centre. The loops go
// two pixels further out to show that the map around it is untouched, stopping at the map's lower
// edge.
TEST_F(RadarMapTest, TheMarkerCoversSixBySixPixelsAtTheViewsBlock) {
    WriteFileBytes(cacheFile(), colorWords(9));
    loginWith(colorWords(9));
    view = QPoint(80, 160);
    const QImage shown = window->pbRadar->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(kWidth, kHeight));
    for (int x = 5; x <= 14; ++x)
        for (int y = 15; y <= 24 && y < kHeight; ++y) {
            const bool inside = x >= 7 && x <= 12 && y >= 17 && y <= 22;
            const bool fill = x >= 8 && x <= 11 && y >= 18 && y <= 21;
            const QRgb expected = !inside ? pixelOf(wordAt(colorWords(9), uint16_t(x), uint16_t(y)))
                                  : fill  ? qRgb(255, 0, 0)
                                          : qRgb(0, 0, 0);
            // The mask leaves out the alpha byte and compares colour only.
            EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, expected & 0xFFFFFF) << x << "," << y;
        }
}

// One pixel stands for 8 cells each way, so (10, 20) becomes 80, 160 both in the label and in the
// jump.
TEST_F(RadarMapTest, ThePointerShowsItsCellAndAPressJumpsThere) {
    create();
    const QPointF at(10, 20);
    QMouseEvent move(QEvent::MouseMove, at, window->pbRadar->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window->pbRadar, &move);
    EXPECT_EQ(window->lblPosition->text(), QStringLiteral("X: 80, Y: 160"));
    // Any button jumps.
    QMouseEvent press(QEvent::MouseButtonPress, at, window->pbRadar->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(window->pbRadar, &press);
    EXPECT_EQ(jumps, std::vector<QPoint>{QPoint(80, 160)});
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window->pbRadar, &leave);
    EXPECT_TRUE(window->lblPosition->text().isEmpty());
}

TEST_F(RadarMapTest, ClosingOnlyHidesAndKeepsTheImage) {
    create();
    receive(QByteArray(1, '\x03') + u16(1) + u16(1) + u16(0x001F));
    window->show();
    ASSERT_TRUE(window->isVisible());
    window->close();
    EXPECT_FALSE(window->isVisible());
    // Closing writes no cache file; that is left to the destructor.
    EXPECT_FALSE(QFile::exists(cacheFile()));
    window->show();
    EXPECT_EQ(window->Radar().pixel(1, 1), qRgb(0, 0, 0xF8));
}

TEST_F(RadarMapTest, ACacheThatCannotBeWrittenDoesNotStopTheTeardown) {
    // With its directory gone, the cache file cannot be created. The destructor has to get past
    // this and still remove its packet handler.
    QDir(dir.path()).removeRecursively();
    create();
    EXPECT_NO_THROW(window.reset());
    EXPECT_FALSE(PacketHandlers[0x0D]);
}

} // namespace
