// A whole login against the test map server: the connection module with the real socket, the game
// data of a synthetic folder, the real landscape and main window, and the frame that the map view
// draws from the blocks the server sent. A second client's edit then reaches the draw list.
#include "app/session_windows.h"
#include "gamedata/game_resource_manager.h"
#include "net/dm_network.h"
#include "net/map_packets.h"
#include "platform/color16.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tools/frm_boundaries.h"
#include "ui/tools/frm_lightlevel.h"
#include "ui/tools/frm_virtual_layer.h"
#include "world/landscape.h"
#include "world/map_cell.h"
#include "world/static_item.h"
#include "world/world_item_list.h"

#include "render/tile_id_list_model.h"
#include "support/file_bytes.h"
#include "support/game_data_writer.h"
#include "support/gl_test_context.h"
#include "support/login_test.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"
#include "ui/tools/fake_cursor.h"

#include <QAction>
#include <QCheckBox>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr uint16_t kBlocks = 4;
constexpr uint16_t kCells = kBlocks * 8;
constexpr uint16_t kCentre = kCells / 2;
constexpr int kViewWidth = 400;
constexpr int kViewHeight = 300;
constexpr int kHalfCell = 22;

bool near(QRgb AActual, uint32_t AExpected, int ATolerance) {
    return std::abs(qRed(AActual) - int((AExpected >> 16) & 0xFF)) <= ATolerance &&
           std::abs(qGreen(AActual) - int((AExpected >> 8) & 0xFF)) <= ATolerance &&
           std::abs(qBlue(AActual) - int(AExpected & 0xFF)) <= ATolerance;
}

class EndToEndDrawing : public LoginTest {
protected:
    void SetUp() override {
        SharedContext& gl = GLContext();
        if (!gl.Missing.isEmpty())
            GTEST_SKIP() << gl.Missing.toStdString();
        LoginTest::SetUp();
        data.PutSample();
        const TLoginInput input =
            ServeTestLogin(server, kBlocks, data.Path(), {{0, 0, kCells - 1, kCells - 1}});
        ASSERT_NE(input.Port, 0);
        world = &server.ServeWorld(kBlocks, kBlocks, 20240611, 4, 0);
        // A flat, bare patch in the middle, whose cells are drawn with their art and unlit.
        for (uint16_t x = kCentre - 4; x <= kCentre + 4; ++x)
            for (uint16_t y = kCentre - 4; y <= kCentre + 4; ++y)
                world->CellAt(x, y).Z = 0;
        for (uint16_t bx = 0; bx < kBlocks; ++bx)
            for (uint16_t by = 0; by < kBlocks; ++by)
                std::erase_if(world->BlockStatics(bx, by), [](const TestWorld::Static& AItem) {
                    return AItem.X + 5 >= kCentre && AItem.X <= kCentre + 5 && AItem.Y + 5 >= kCentre &&
                           AItem.Y <= kCentre + 5;
                });

        window = LogInWithWindows(frontEnd, network, server.Port(), data.Path());
        ASSERT_TRUE(window);
    }
    // Shows the window with a map view of a fixed size around the world's centre and waits until
    // the frame holds every block of the view.
    void showAtCentre() {
        const DriverAllocations driver;
        window->oglGameWindow->setFixedSize(kViewWidth, kViewHeight);
        window->show();
        window->SetViewPosition(kCentre, kCentre);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(waitFor([&] {
            for (uint16_t bx = 0; bx < kBlocks; ++bx)
                for (uint16_t by = 0; by < kBlocks; ++by)
                    if (!GameResources->LandscapeAs<TLandscape>()->GetMapBlock(bx, by))
                        return false;
            return true;
        }));
    }

    // Cells whose four corners lie at one altitude (drawn with their art, unlit) and that have no
    // statics of their own, inside the view.
    std::vector<std::pair<uint16_t, uint16_t>> flatCells() const {
        std::vector<std::pair<uint16_t, uint16_t>> cells;
        for (uint16_t x = kCentre - 4; x <= kCentre + 3; ++x)
            for (uint16_t y = kCentre - 4; y <= kCentre + 3; ++y) {
                const int8_t z = world->CellAt(x, y).Z;
                if (world->CellAt(x + 1, y).Z != z || world->CellAt(x, y + 1).Z != z ||
                    world->CellAt(x + 1, y + 1).Z != z)
                    continue;
                if (!world->StaticsAt(x, y).empty())
                    continue;
                int32_t sx = 0, sy = 0;
                window->MapToScreen(x, y, sx, sy);
                sy += kHalfCell - 4 * z;
                if (sx >= 0 && sx < kViewWidth && sy >= 0 && sy < kViewHeight)
                    cells.emplace_back(x, y);
            }
        return cells;
    }

    // The cells of ACells whose middle pixel shows the art colour of their terrain tile.
    int matchingCells(const std::vector<std::pair<uint16_t, uint16_t>>& ACells, QString* AReport = nullptr) {
        const DriverAllocations driver;
        const QImage frame = window->oglGameWindow->grabFramebuffer();
        if (frame.isNull())
            return -1;
        const qreal ratio = frame.width() / qreal(kViewWidth);
        int matches = 0;
        for (const auto& [x, y] : ACells) {
            const TestWorld::Cell& cell = world->CellAt(x, y);
            int32_t sx = 0, sy = 0;
            window->MapToScreen(x, y, sx, sy);
            sy += kHalfCell - 4 * cell.Z;
            const QRgb pixel = frame.pixel(int(sx * ratio), int(sy * ratio));
            const uint32_t expected =
                Color16ToRGB(SyntheticGameData::SampleLandColor(cell.TileID, kHalfCell, kHalfCell));
            if (near(pixel, expected, 12))
                ++matches;
            else if (AReport)
                *AReport += QStringLiteral("(%1,%2) tile %3: %4 for %5; ")
                                .arg(x)
                                .arg(y)
                                .arg(cell.TileID)
                                .arg(pixel & 0xFFFFFF, 6, 16, QChar('0'))
                                .arg(expected & 0xFFFFFF, 6, 16, QChar('0'));
        }
        return matches;
    }

    SyntheticGameData::DataFolder data;
    TestMapServer server;
    TestWorld* world = nullptr;
    TfrmMain* window = nullptr;
};

TEST_F(EndToEndDrawing, TheFrameShowsTheTerrainOfTheServedWorld) {
    showAtCentre();
    const auto cells = flatCells();
    ASSERT_GE(cells.size(), 3u) << "the seed gives too few flat, uncovered cells";
    // The blocks come after the first frame; the frame shows them once they are in.
    const bool drawn = waitFor([&] { return matchingCells(cells) == int(cells.size()); });
    if (matchingCells({}) < 0)
        GTEST_SKIP() << "the map view cannot be read back";
    QString report;
    matchingCells(cells, &report);
    EXPECT_TRUE(drawn) << report.toStdString();
    EXPECT_GE(server.CountReceived(0x04), 1);
    EXPECT_TRUE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

TEST_F(EndToEndDrawing, AnotherClientsEditsReachTheDrawListWithoutARebuild) {
    showAtCentre();
    const auto cells = flatCells();
    ASSERT_FALSE(cells.empty());
    ASSERT_TRUE(waitFor([&] { return matchingCells(cells) == int(cells.size()); }));

    // Only the live edits change the draw list from here on.
    ASSERT_TRUE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built));
    const auto [x, y] = cells.front();
    const int8_t z = world->CellAt(x, y).Z;
    const auto staticsAt = [&] {
        int found = 0;
        PScreenEntry entry = nullptr;
        while (window->ScreenBuffer()->Iterate(entry)) {
            const auto* item = dynamic_cast<const TStaticItem*>(entry->Item);
            found += item && item->X() == x && item->Y() == y && item->Z() == z + 1 && item->TileID() == 2;
        }
        return found;
    };
    ASSERT_EQ(staticsAt(), 0);
    const uint32_t before = window->ScreenBuffer()->Count();

    QTcpSocket other;
    other.connectToHost(QStringLiteral("127.0.0.1"), server.Port());
    ASSERT_TRUE(other.waitForConnected(5000));
    TInsertStaticPacket insert(x, y, int8_t(z + 1), 2, 0);
    TDrawMapPacket draw(uint16_t(x + 1), y, z, 3);
    for (TPacket* packet : {static_cast<TPacket*>(&insert), static_cast<TPacket*>(&draw)}) {
        TEnhancedMemoryStream& stream = packet->Stream();
        other.write(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
    }
    other.flush();

    ASSERT_TRUE(waitFor([&] { return staticsAt() == 1; }));
    ASSERT_TRUE(waitFor([&] {
        TMapCell* cell = GameResources->LandscapeAs<TLandscape>()->GetMapCell(uint16_t(x + 1), y);
        return cell && cell->TileID() == 3;
    }));
    EXPECT_EQ(window->ScreenBuffer()->Count(), before + 1);
    EXPECT_TRUE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built));

    // The redrawn cell shows its new terrain in the next frame.
    const std::vector<std::pair<uint16_t, uint16_t>> redrawn{{uint16_t(x + 1), y}};
    if (world->CellAt(uint16_t(x + 2), y).Z == z && world->CellAt(uint16_t(x + 1), uint16_t(y + 1)).Z == z &&
        world->CellAt(uint16_t(x + 2), uint16_t(y + 1)).Z == z) {
        EXPECT_TRUE(waitFor([&] { return matchingCells(redrawn) == 1; }));
    }
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

TEST_F(EndToEndDrawing, TheViewOptionWindowsOpenAtTheCursorDriveTheViewAndHideOnceLeft) {
    showAtCentre();
    ASSERT_TRUE(
        waitFor([&] { return window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built); }));
    FakeCursor cursor(window->oglGameWindow->mapToGlobal(QPoint(100, 80)));
    TfrmVirtualLayer* layer = window->ToolWindows().frmVirtualLayer;
    ASSERT_NE(layer, nullptr);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F8);
    ASSERT_TRUE(layer->isVisible());
    EXPECT_EQ(layer->pos(), cursor.Position - QPoint(8, 8));

    // With the layer ticked, each visible cell gets a marker tile at the layer's altitude.
    const auto layerAt = [&](int AZ) {
        const TWorldItemList* tiles = window->VirtualTiles();
        if (!window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built) || !tiles ||
            tiles->Count() == 0)
            return false;
        for (const TWorldItem* tile : *tiles)
            if (tile->Z() != AZ)
                return false;
        return true;
    };
    QTest::mouseClick(layer->cbShowLayer, Qt::LeftButton);
    EXPECT_TRUE(layer->cbShowLayer->isChecked());
    EXPECT_TRUE(waitFor([&] { return layerAt(0); }));
    layer->seZ->selectAll();
    QTest::keyClicks(layer->seZ, QStringLiteral("12"));
    EXPECT_EQ(layer->tbZ->value(), 12);
    EXPECT_TRUE(waitFor([&] { return layerAt(12); }));

    // The cursor leaves: the window hides at once.
    cursor.Position = layer->mapToGlobal(QPoint(layer->width() + 40, 0));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(layer, &leave);
    EXPECT_TRUE(layer->isHidden());

    // F7 and the light-level button, with the cursor never coming in: each hides after a second.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F7);
    window->tbLightlevel->click();
    TfrmBoundaries* boundaries = window->ToolWindows().frmBoundaries;
    TfrmLightlevel* light = window->ToolWindows().frmLightlevel;
    ASSERT_TRUE(boundaries && light);
    EXPECT_TRUE(boundaries->isVisible());
    EXPECT_TRUE(light->isVisible());
    cursor.Position = window->oglGameWindow->mapToGlobal(QPoint(kViewWidth - 5, kViewHeight - 5));
    EXPECT_TRUE(waitFor([&] { return boundaries->isHidden() && light->isHidden(); }));
}

// The tile browser of a login: the user ticks both boxes, narrows the list by name, finds a tile by
// typing its id and reads its hint; a "vlight.txt" beside the program puts the light-source marker
// on the statics it lists.
class EndToEndTileBrowser : public EndToEndDrawing {
protected:
    void SetUp() override {
        WriteFileBytes(frontEnd.appDir.filePath(QStringLiteral("vlight.txt")), "S1\r\n");
        EndToEndDrawing::SetUp();
        if (!world)
            return;
        world->BlockStatics(kCentre / 8, kCentre / 8).push_back({kCentre, kCentre, 0, 1, 0});
        world->BlockStatics(kCentre / 8, kCentre / 8).push_back({kCentre + 1, kCentre, 0, 0, 0});
    }

    // The screen rectangle of the static with tile ATile at (AX, AY), once the draw list has it.
    std::optional<TScreenRect> staticRect(uint16_t AX, uint16_t AY, int32_t ATile) const {
        PScreenEntry entry = nullptr;
        while (window->ScreenBuffer()->Iterate(entry)) {
            const auto* item = dynamic_cast<const TStaticItem*>(entry->Item);
            if (item && item->X() == AX && item->Y() == AY && item->TileID() == ATile)
                return entry->ScreenRect;
        }
        return std::nullopt;
    }
};

TEST_F(EndToEndTileBrowser, TheUserFindsATileByNameAndIdAndSeesTheLightSourceMarker) {
    showAtCentre();
    TTileBrowser& browser = window->TileBrowser();
    window->pcLeft->setCurrentIndex(0);
    QTest::mouseClick(window->cbTerrain, Qt::LeftButton);
    QTest::mouseClick(window->cbStatics, Qt::LeftButton);
    EXPECT_EQ(browser.Model().Ids(), (std::vector<int32_t>{0, 1, 2, 3, 0x4000, 0x4001, 0x4002, 0x4003}));

    QTest::keyClicks(browser.edFilter, QStringLiteral("STATIC"));
    QTest::keyClick(browser.edFilter, Qt::Key_Return);
    EXPECT_EQ(browser.Model().Ids(), (std::vector<int32_t>{0x4000, 0x4001, 0x4002, 0x4003}));

    QTest::keyClick(browser.vdtTiles, '2');
    QTest::keyClicks(browser.edSearchID, QStringLiteral("s"));
    QTest::keyClick(browser.edSearchID, Qt::Key_Return);
    ASSERT_EQ(browser.vdtTiles->SelectedRows(), std::vector<int>{2});

    QWidget* viewport = browser.vdtTiles->viewport();
    const QPoint row = browser.vdtTiles->visualRect(browser.Model().index(2, 2)).center();
    QHelpEvent help(QEvent::ToolTip, row, viewport->mapToGlobal(row));
    QCoreApplication::sendEvent(viewport, &help);
    EXPECT_EQ(browser.TileHint().Name, QByteArray("Static 2"));
    EXPECT_EQ(browser.TileHint().Flags, QStringLiteral("Flags = [Animation]"));

    // Static 1 is listed: its entry is the 24-pixel marker; static 0 keeps its art (10 pixels wide).
    ASSERT_TRUE(
        waitFor([&] { return staticRect(kCentre, kCentre, 1) && staticRect(kCentre + 1, kCentre, 0); }));
    EXPECT_TRUE(window->LightSourceTiles().Get(1));
    EXPECT_EQ(staticRect(kCentre, kCentre, 1)->Width(), 24);
    EXPECT_EQ(staticRect(kCentre, kCentre, 1)->Height(), 24);
    EXPECT_EQ(staticRect(kCentre + 1, kCentre, 0)->Width(), 10);
}

TEST_F(EndToEndDrawing, TheKeysMoveTheViewAndASwitchRedrawsItOnce) {
    showAtCentre();
    const auto cells = flatCells();
    ASSERT_FALSE(cells.empty());
    ASSERT_TRUE(waitFor([&] { return matchingCells(cells) == int(cells.size()); }));
    server.TakeReceived();

    // D moves right on screen: +8 in X, -8 in Y; the server hears the new position.
    window->oglGameWindow->setFocus();
    QTest::keyClick(window->oglGameWindow, Qt::Key_D);
    QTest::keyClick(window->oglGameWindow, Qt::Key_A);
    const QByteArray right = ServerPacket::U16(kCentre + 8) + ServerPacket::U16(kCentre - 8);
    const QByteArray back = ServerPacket::U16(kCentre) + ServerPacket::U16(kCentre);
    ASSERT_TRUE(waitFor([&] { return server.CountReceived(0x0C, 0x04) == 2; }));
    std::vector<QByteArray> positions;
    for (const TestMapServer::Packet& packet : server.Received())
        if (packet.Id == 0x0C && packet.SubId() == 0x04)
            positions.push_back(packet.Payload().mid(1));
    EXPECT_EQ(positions, (std::vector<QByteArray>{right, back}));
    EXPECT_EQ(window->ViewX(), kCentre);
    EXPECT_EQ(window->ViewY(), kCentre);
    ASSERT_TRUE(
        waitFor([&] { return window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built); }));

    // The white background only asks for a repaint, which the idle loop makes once.
    ASSERT_TRUE(waitFor([&] { return !window->RepaintNeeded(); }));
    const uint64_t before = window->MapView().FramesPainted();
    window->mnuWhiteBackground->trigger();
    EXPECT_TRUE(window->RepaintNeeded());
    ASSERT_TRUE(waitFor([&] { return !window->RepaintNeeded(); }));
    // The platform may present the repaint a little later when the window is slow to expose.
    EXPECT_TRUE(waitFor([&] { return window->MapView().FramesPainted() > before; }));
    EXPECT_TRUE(window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Filtered));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

} // namespace
