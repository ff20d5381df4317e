// The demo as a user meets it: the demo's data folder and map server, a whole login with the real
// socket and main window, and the full HD frame that the map view draws from the served blocks.
#include "demo/demo_data.h"
#include "demo/demo_world.h"

#include "net/dm_network.h"
#include "render/material.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "render/tile_id_list_model.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/tiles/tile_browser.h"
#include "world/map_cell.h"

#include "support/gl_test_context.h"
#include "support/login_test.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QImage>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;

class DemoSmokeTest : public LoginTest {
protected:
    void SetUp() override {
        // The skip returns before the login, so a machine without the needed GL support builds no
        // data folder and starts no server.
        SharedContext& gl = GLContext();
        if (!gl.Missing.isEmpty())
            GTEST_SKIP() << gl.Missing.toStdString();
        LoginTest::SetUp();
        QString error;
        ASSERT_TRUE(dataDir.isValid());
        // The folder must be written and the server listening before the login, which takes the
        // folder's path and the server's port.
        ASSERT_TRUE(DemoData::WriteFolder(dataDir.path(), error)) << error.toStdString();
        world = &DemoWorld::Serve(server);
        ASSERT_TRUE(server.Listen());

        window = LogInWithWindows(frontEnd, network, server.Port(), dataDir.path());
        ASSERT_TRUE(window);
    }
    // Tells whether each block that the view touches around the spawn cell has arrived. The
    // visible range is read only once the screen buffer is built, and spawn must be set
    // beforehand.
    bool viewBlocksCached() const {
        if (!window->ScreenBufferState().testFlag(TfrmMain::TScreenBufferFlag::Built))
            return false;
        auto* landscape = GameResources->LandscapeAs<TLandscape>();
        const TVisibleRange& range = window->VisibleRange();
        // Cells become block numbers by dividing by 8, with both ends included: a spawn Y of 100
        // with offsets -20 and 20 covers cells 80 to 120, so blocks 10 to 15.
        for (int by = (spawn.Y + range.LowOffsetY) / 8; by <= (spawn.Y + range.HighOffsetY) / 8; ++by)
            for (int bx = (spawn.X + range.LowOffsetX) / 8; bx <= (spawn.X + range.HighOffsetX) / 8; ++bx)
                if (!landscape->GetMapBlock(uint16_t(bx), uint16_t(by)))
                    return false;
        return true;
    }

    // The altitude of the middle of a cell's diamond, from its four corners.
    double middleZ(uint16_t AX, uint16_t AY) const {
        // Corners past the east or south edge take the last cell's altitude. A world 16 blocks
        // wide ends at cell 127, so x = 128 is read as 127.
        const auto z = [&](int AOffsetX, int AOffsetY) {
            const int x = std::min(AX + AOffsetX, world->Width() * 8 - 1);
            const int y = std::min(AY + AOffsetY, world->Height() * 8 - 1);
            return world->CellAt(uint16_t(x), uint16_t(y)).Z;
        };
        // Dividing by 4.0 keeps the fraction: corners 1, 0, 0 and 0 give 0.25, where integer
        // division would give 0.
        return (z(0, 0) + z(1, 0) + z(0, 1) + z(1, 1)) / 4.0;
    }

    QTemporaryDir dataDir;
    TestMapServer server;
    TestWorld* world = nullptr;
    DemoWorld::Cell spawn;
    TfrmMain* window = nullptr;
};

TEST_F(DemoSmokeTest, TheFullHDFrameShowsEveryCellOfTheVillageWithItsTerrain) {
    const DriverAllocations driver;
    spawn = DemoWorld::Spawn(*world);
    window->oglGameWindow->setFixedSize(kViewWidth, kViewHeight);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->SetViewPosition(spawn.X, spawn.Y);
    // The wait keeps running the event loop, so the socket can deliver blocks between checks; it
    // gives up after 15 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewBlocksCached(); }, 15000));
    EXPECT_GE(server.CountReceived(0x04), 1);

    // Every terrain entry has a picture: its art, or a texture when it is stretched.
    int terrainEntries = 0;
    // A null entry starts the walk at the beginning of the buffer, and each call moves it on until
    // there are no more.
    PScreenEntry entry = nullptr;
    while (window->ScreenBuffer()->Iterate(entry)) {
        // The buffer also holds items that are not terrain; the cast gives null for those and they
        // are passed over.
        const auto* cell = dynamic_cast<const TMapCell*>(entry->Item);
        if (!cell)
            continue;
        ++terrainEntries;
        const bool art = entry->Material && entry->Material->RealWidth() > 0;
        EXPECT_TRUE(art || entry->TexMaterial) << "no picture for terrain " << cell->TileID() << " at ("
                                               << cell->X() << ", " << cell->Y() << ")";
    }
    // Without this, a buffer with no terrain would pass the loop above with nothing checked.
    ASSERT_GT(terrainEntries, 0);

    // The middle of each cell's diamond inside the frame is drawn (not the black background), and
    // the cells there show at least four kinds of terrain.
    window->oglGameWindow->update();
    // update() only schedules a repaint, so events have to run before the frame is read back.
    QTest::qWait(100);
    const QImage frame = window->oglGameWindow->grabFramebuffer();
    if (frame.isNull())
        GTEST_SKIP() << "the map view cannot be read back";
    // The grabbed image is in device pixels while MapToScreen is scaled here as widget pixels. On
    // a display with scale 2 the frame is 3840 wide and the ratio is 2.0.
    const double ratio = frame.width() / double(kViewWidth);
    std::set<DemoData::TerrainKind> kinds;
    QStringList black;
    // Has to go back to null, or the second walk would not start from the first entry.
    entry = nullptr;
    while (window->ScreenBuffer()->Iterate(entry)) {
        const auto* cell = dynamic_cast<const TMapCell*>(entry->Item);
        if (!cell)
            continue;
        int32_t sx = 0, sy = 0;
        window->MapToScreen(cell->X(), cell->Y(), sx, sy);
        const int px = int(sx * ratio);
        // The middle of a flat diamond lies 22 pixels below sy, and each unit of altitude lifts it
        // by 4. With sy = 300, a middle altitude of 5 and a ratio of 2, the row is (300 + 22 - 20)
        // * 2 = 604.
        const int py = int((sy + 22 - 4 * middleZ(cell->X(), cell->Y())) * ratio);
        // The buffer can hold cells whose middle falls outside the frame; reading a pixel there
        // would be out of range, so they are left out along with a 2-pixel border.
        if (px < 2 || py < 2 || px >= frame.width() - 2 || py >= frame.height() - 2)
            continue;
        // The mask drops the alpha byte, so opaque black, 0xFF000000, counts as black too.
        // Positions are gathered so that one failure names every black cell.
        if ((frame.pixel(px, py) & 0xFFFFFF) == 0)
            black << QStringLiteral("(%1, %2)").arg(cell->X()).arg(cell->Y());
        // Tiles that belong to no known kind add nothing, and the set counts each kind once.
        if (const auto kind = DemoData::KindOfTerrain(uint16_t(cell->TileID())))
            kinds.insert(*kind);
    }
    EXPECT_TRUE(black.isEmpty()) << "black diamonds at " << black.join(QStringLiteral(", ")).toStdString();
    EXPECT_GE(kinds.size(), 4u);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

} // namespace

namespace {

// The demo's data folder brings tile groups; the nature group takes in its sub-groups.
TEST_F(DemoSmokeTest, TheDataFolderBringsTileGroups) {
    QTreeWidget* groups = window->TileBrowser().tvGroups;
    ASSERT_EQ(groups->topLevelItemCount(), 2);
    EXPECT_EQ(groups->topLevelItem(0)->text(0), QStringLiteral("Природа"));
    ASSERT_EQ(groups->topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(groups->topLevelItem(0)->child(1)->text(0), QStringLiteral("Деревья"));
    // Selecting the group is what fills the tile list that is compared below.
    groups->topLevelItem(1)->setSelected(true);
    std::vector<int32_t> village;
    for (const uint16_t number :
         {DemoData::Static::WallAlongX, DemoData::Static::WallAlongY, DemoData::Static::DoorAlongX,
          DemoData::Static::WindowWallAlongY, DemoData::Static::WoodenFloor, DemoData::Static::LampPost,
          DemoData::Static::Barrel})
        village.push_back(0x4000 + number);
    EXPECT_EQ(window->TileBrowser().Model().Ids(), village);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

} // namespace
