// A login to the test map server with the real session windows, driven with the mouse on the map
// view: the hover item under the pointer, a drag of the draw tool with its ghost terrain, a ghost
// static, a tool switch that leaves no ghost, a middle-button pan, and a static under the pointer
// that the server deletes while it is hover item and anchor.
#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "render/material.h"
#include "render/screen_buffer.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/tiles/tile_browser.h"
#include "world/ghost_tile.h"
#include "world/landscape.h"
#include "world/map_cell.h"
#include "world/world_item_list.h"

#include "support/game_data_writer.h"
#include "support/global_test_state.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include "flat_world_login.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

class ToolsEndToEnd : public FlatWorldLogin {
protected:
    bool hovers(uint16_t AX, uint16_t AY, TWorldItemKind AKind) const {
        const TWorldItem* item = main().CurrentTile();
        return item && item->Kind() == AKind && item->X() == AX && item->Y() == AY;
    }
    QStringList ghostCells() const {
        QStringList cells;
        for (uint16_t x = 0; x < kBlocks * 8; ++x)
            for (uint16_t y = 0; y < kBlocks * 8; ++y)
                if (const TMapCell* cell = landscape().GetMapCell(x, y); cell && cell->IsGhost)
                    cells << QStringLiteral("%1,%2:%3").arg(x).arg(y).arg(cell->GhostID);
        return cells;
    }
    QStringList ghostStatics() const {
        QStringList ghosts;
        for (TWorldItem* item : *main().MapView().VirtualTiles())
            if (dynamic_cast<TGhostTile*>(item))
                ghosts << QStringLiteral("%1,%2:%3/%4")
                              .arg(item->X())
                              .arg(item->Y())
                              .arg(item->TileID())
                              .arg(item->Z());
        return ghosts;
    }
};

TEST_F(ToolsEndToEnd, TheMouseFindsTheHoverItemDrawsAPreviewAndPansTheView) {
    QTest::mouseMove(window(), cellPoint(20, 20));
    ASSERT_TRUE(waitFor([&] { return hovers(20, 20, TWorldItemKind::MapCell); }));
    EXPECT_EQ(main().lblTileInfo->text(), QStringLiteral("Рельеф ID: $1, X: 20, Y: 20, Z: 0"));

    // A drag of the draw tool with terrain tile 2 previews the rectangle; unasked, the release
    // commits it at once.
    main().mnuSecurityQuestion->setChecked(false);
    main().cbTerrain->setChecked(true);
    ASSERT_TRUE(main().TileBrowser().SelectTileByID(2));
    main().acDraw->trigger();
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, cellPoint(20, 20));
    QTest::mouseMove(window(), cellPoint(22, 21));
    ASSERT_TRUE(waitFor([&] { return hovers(22, 21, TWorldItemKind::MapCell); }));
    EXPECT_EQ(ghostCells(), (QStringList{"20,20:2", "20,21:2", "21,20:2", "21,21:2", "22,20:2", "22,21:2"}));
    EXPECT_EQ(main().GhostRect(), (TCellRect{20, 20, 22, 21}));
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, cellPoint(22, 21));

    // Another tool leaves no ghost behind.
    main().acDelete->trigger();
    EXPECT_EQ(ghostCells(), QStringList());

    // A static tile pressed onto one cell stands on the terrain there.
    main().cbStatics->setChecked(true);
    ASSERT_TRUE(main().TileBrowser().SelectTileByID(0x4001));
    main().acDraw->trigger();
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, cellPoint(24, 19));
    ASSERT_TRUE(waitFor([&] { return hovers(24, 19, TWorldItemKind::MapCell); }));
    EXPECT_EQ(main().SelectedTile(), main().CurrentTile());
    EXPECT_EQ(ghostStatics(), QStringList{"24,19:1/0"});
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, cellPoint(24, 19));
    main().acSelect->trigger();
    EXPECT_EQ(ghostStatics(), QStringList());

    // In one middle-button drag, a jump of nine cells does not pan; a step of three pans by three.
    QTest::mouseMove(window(), cellPoint(20, 20));
    ASSERT_TRUE(waitFor([&] { return hovers(20, 20, TWorldItemKind::MapCell); }));
    QTest::mousePress(window(), Qt::MiddleButton, Qt::NoModifier, cellPoint(20, 20));
    QTest::mouseMove(window(), cellPoint(29, 20));
    ASSERT_TRUE(waitFor([&] { return hovers(29, 20, TWorldItemKind::MapCell); }));
    EXPECT_EQ(main().ViewX(), 20);
    const QPoint stepTo = cellPoint(32, 21);
    QTest::mouseMove(window(), stepTo);
    EXPECT_EQ(main().ViewX(), 23);
    EXPECT_EQ(main().ViewY(), 21);
    QTest::mouseRelease(window(), Qt::MiddleButton, Qt::NoModifier, stepTo);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

TEST_F(ToolsEndToEnd, TheServerDeletingTheStaticUnderTheMouseClearsHoverItemAndAnchor) {
    const QPoint middle = staticPoint();
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, middle);
    ASSERT_TRUE(hovers(kStatic.X, kStatic.Y, TWorldItemKind::Static));
    EXPECT_EQ(main().SelectedTile(), main().CurrentTile());
    EXPECT_TRUE(main().lblTileInfo->text().startsWith(QStringLiteral("Статика ID: $0, X: 22, Y: 22, Z: 0")));

    QByteArray identity;
    for (const uint16_t value : {kStatic.X, kStatic.Y})
        identity += ServerPacket::U16(value);
    identity += ServerPacket::U8(uint8_t(kStatic.Z)) + ServerPacket::U16(kStatic.TileID) +
                ServerPacket::U16(kStatic.Hue);
    ASSERT_TRUE(server.Send(ServerPacket::Fixed(0x08, identity)));
    ASSERT_TRUE(waitFor([&] { return !staticEntry(); }));
    // Found again under the pointer, it is the terrain there, or nothing.
    EXPECT_TRUE(!main().CurrentTile() || main().CurrentTile()->Kind() == TWorldItemKind::MapCell);
    EXPECT_EQ(main().SelectedTile(), nullptr);
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

} // namespace
