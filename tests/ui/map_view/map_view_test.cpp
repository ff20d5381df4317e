/*
 * Builds the main window's list of screen entries without showing the window and checks the
 * result: the block request sent, the entries listed and the tiles of the virtual layer. A test
 * first creates the landscape, whose sender receives the block requests, and then the window,
 * which is given a plain pointer to that landscape. BuildScreenEntries() works out the range of
 * cells from the view position and the size of the game window. At 800 x 600 the range reaches 22
 * cells each way from the view position and is cut off at the map's edge.
 */
#include "ui/map_view/map_view.h"

#include "render/map_view_geometry.h"

#include "render/screen_buffer.h"
#include "support/global_test_state.h"
#include "support/offline_main_context.h"
#include "support/test_map_server.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/tools/frm_virtual_layer.h"
#include "world/landscape_fixture.h"
#include "world/map_cell.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// The main window of a login on a map of AWidth x AHeight blocks, without game data or resources.
class MapViewWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dirs.isValid()); }
    // The window goes first because its context was given the raw landscape pointer.
    void TearDown() override {
        window.reset();
        landscape.reset();
    }

    // ABlocks counts blocks of 8 x 8 cells, so 16 gives a square map of 128 x 128 cells.
    void createLandscape(uint16_t ABlocks, TPacketSender ASender) {
        landscape = std::make_unique<TLandscape>(ABlocks, ABlocks, gameData(tiles), std::move(ASender));
    }

    // Call createLandscape() first, because the context takes landscape.get() at this moment. The
    // window's own Send drops its packets, so a test sees block requests only through the sender
    // passed to the landscape.
    TfrmMain& createWindow(int AWidth, int AHeight) {
        TfrmMainContext context = OfflineMainContext(landscape.get(), dirs.path());
        context.Send = [](std::unique_ptr<TPacket>) {};
        context.CheckClose = [](QObject*) {};
        window = std::make_unique<TfrmMain>(context);
        window->oglGameWindow->resize(AWidth, AHeight);
        return *window;
    }

    int countEntries(TWorldItemKind AKind) const {
        int count = 0;
        PScreenEntry entry = nullptr;
        // Starting from nullptr begins at the head of the list; each call moves entry on, and
        // false ends the walk.
        while (window->ScreenBuffer()->Iterate(entry))
            if (entry->Item->Kind() == AKind)
                ++count;
        return count;
    }

    GlobalTestState globals{
        [this](TMessageKind, const QString&, const QString& AText) { messages << AText; }};
    QStringList messages;
    QTemporaryDir dirs;
    // Declared before the landscape, so the tiles outlive the landscape that was built on them.
    StaticTiles tiles{64};
    std::unique_ptr<TLandscape> landscape;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(MapViewWindowTest, TheFirstBlockRequestOfAViewAtTheCornerIsTheRangesBlocks) {
    TestMapServer server;
    ASSERT_TRUE(server.Listen());
    server.ServeWorld(16, 16, 3);
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    createLandscape(16, [&socket](std::unique_ptr<TPacket> APacket) {
        TEnhancedMemoryStream& stream = APacket->Stream();
        socket.write(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
    });
    createWindow(800, 600).BuildScreenEntries();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.CountReceived(0x04) > 0; }, 5000));

    // Cells 0 to 22 each way: blocks 0 to 2 and one more, column by column.
    QByteArray expected("\x04\x45\x00\x00\x00", 5);
    // Sixteen blocks of two 16-bit numbers take 64 bytes; with the 5 header bytes that makes 69,
    // the 0x45 in the header above.
    for (uint16_t x = 0; x <= 3; ++x)
        for (uint16_t y = 0; y <= 3; ++y)
            expected += u16(x) + u16(y);
    EXPECT_EQ(server.Received().front().Bytes.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    EXPECT_FALSE(server.FramingError());
    // The landscape's sender refers to the local socket, so both objects have to go before the
    // test body ends, which is earlier than TearDown().
    window.reset();
    landscape.reset();
}

TEST_F(MapViewWindowTest, AMaximisedViewGrowsTheBlockCacheBeforeAsking) {
    RecordingSender sent;
    createLandscape(128, sent.sender());
    TfrmMain& frame = createWindow(2560, 1440);
    frame.SetViewPosition(512, 512);
    frame.BuildScreenEntries();
    // Radius 66: cells 446 to 578, blocks 55 to 73 each way.
    const int blocks = 19 * 19;
    // 446 / 8 gives 55 and 578 / 8 gives 72; one more block makes 73, hence 19 each way and a
    // single packet of 5 + 4 * 361 = 1449 bytes.
    ASSERT_EQ(sent.packets->size(), 1u);
    EXPECT_EQ(sent.packets->front().size(), 5 + 4 * blocks);
    EXPECT_GE(landscape->BlockCacheSize(), 2 * blocks);
}

TEST_F(MapViewWindowTest, ARebuildFillsAndPreparesTheRangeAndLeavesTheListBuiltAndSorted) {
    RecordingSender sent;
    createLandscape(16, sent.sender());
    QByteArray records;
    for (uint16_t x = 0; x < 2; ++x)
        records += blockRecord(x, 0, flatCells(3), {BlockStatic{4, 1, 1, 0, 0}});
    // Only blocks (0, 0) and (1, 0) are delivered; the rest of the range stays uncached and adds
    // no entries.
    dispatch(0x04, records);

    TfrmMain& frame = createWindow(800, 600);
    frame.BuildScreenEntries();
    EXPECT_EQ(frame.ScreenBufferState(),
              TfrmMain::TScreenBufferFlag::Built | TfrmMain::TScreenBufferFlag::Sorted);
    // Cells 0 to 22 wide and high: of the two cached blocks, 8 + 8 columns of 8 rows.
    EXPECT_EQ(countEntries(TWorldItemKind::MapCell), 128);
    EXPECT_EQ(countEntries(TWorldItemKind::Static), 2);
    EXPECT_TRUE(frame.ScreenBuffer()->JumpPointersValid());
    PScreenEntry entry = nullptr;
    while (frame.ScreenBuffer()->Iterate(entry)) {
        int32_t sx = 0;
        int32_t sy = 0;
        frame.MapToScreen(entry->Item->X(), entry->Item->Y(), sx, sy);
        // MapToScreen() is given only X and Y, and the ground is flat, so one fixed offset fits
        // all cells: a square of 44 x 44 pixels.
        if (entry->Item->Kind() == TWorldItemKind::MapCell) {
            EXPECT_EQ(entry->ScreenRect, (TScreenRect{sx - 22, sy - 12, sx + 22, sy + 32}));
        }
    }

    frame.tbStatics->click();
    frame.BuildScreenEntries();
    EXPECT_EQ(countEntries(TWorldItemKind::Static), 0);
    frame.MarkScreenStale();
    EXPECT_FALSE(frame.ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built));
}

TEST_F(MapViewWindowTest, TheVirtualLayerHasOneTileForEachVisibleCellAtItsAltitude) {
    RecordingSender sent;
    createLandscape(16, sent.sender());
    TfrmMain& frame = createWindow(800, 600);
    frame.SetViewPosition(30, 40);
    auto* layer = new TfrmVirtualLayer(frame.ToolWindowHooks(), &frame);
    TToolWindows windows;
    windows.frmVirtualLayer = layer;
    frame.SetToolWindows(windows);
    layer->seZ->setValue(-7);
    layer->cbShowLayer->setChecked(true);
    frame.BuildScreenEntries();
    ASSERT_EQ(frame.VirtualTiles()->Count(), 45 * 45);
    // A set drops duplicates, so its size proves that no two tiles share a cell. It sorts by x and
    // then y, so its ends are the corners of the range: 30 - 22 = 8 and 40 - 22 = 18 up to 52 and
    // 62.
    std::set<std::pair<int, int>> cells;
    for (const TWorldItem* tile : *frame.VirtualTiles()) {
        EXPECT_EQ(tile->Kind(), TWorldItemKind::Virtual);
        EXPECT_EQ(tile->Z(), -7);
        EXPECT_EQ(tile->Priority, -7);
        EXPECT_EQ(tile->PriorityBonus, 127);
        cells.insert({tile->X(), tile->Y()});
    }
    EXPECT_EQ(cells.size(), size_t(45 * 45));
    EXPECT_EQ(*cells.begin(), std::make_pair(8, 18));
    EXPECT_EQ(*cells.rbegin(), std::make_pair(52, 62));
    EXPECT_EQ(countEntries(TWorldItemKind::Virtual), 45 * 45);

    // Moved to the corner the range shrinks: the tiles are reused and the rest goes.
    const TWorldItem* first = frame.VirtualTiles()->Items(0);
    // The range is now 0 to 22 each way, which needs 529 of the 2025 tiles. The same pointer at
    // index 0 shows that the object was kept and given a new position.
    frame.SetViewPosition(0, 0);
    frame.BuildScreenEntries();
    ASSERT_EQ(frame.VirtualTiles()->Count(), 23 * 23);
    EXPECT_EQ(frame.VirtualTiles()->Items(0), first);
    EXPECT_EQ(first->X(), 0);
    EXPECT_EQ(first->Y(), 0);

    layer->cbShowLayer->setChecked(false);
    frame.BuildScreenEntries();
    EXPECT_EQ(frame.VirtualTiles()->Count(), 0);
    EXPECT_EQ(countEntries(TWorldItemKind::Virtual), 0);
}

} // namespace
