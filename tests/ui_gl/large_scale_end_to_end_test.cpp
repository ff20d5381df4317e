// An administrator on the test map server runs a large-scale operation: the dialog from the
// administration menu, an area drawn on the map image, two actions checked, statics dragged from
// the main window's tile list into the delete list, and "Выполнить" sends exactly the packet that
// the settings make, inside a compressed packet.
#include "net/dm_network.h"
#include "net/large_scale_packet.h"
#include "net/tcp_client_component.h"
#include "platform/message_dialog.h"
#include "render/tile_id_list_model.h"
#include "ui/admin/frm_large_scale_command.h"
#include "ui/common/paint_box.h"
#include "ui/main_window/frm_main.h"
#include "ui/radar/area_editor.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "world/map_cell.h"

#include "support/administrator_login.h"
#include "support/game_data_writer.h"
#include "support/global_test_state.h"
#include "support/press_drag_release.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

QByteArray bytesOf(TPacket& APacket) {
    TEnhancedMemoryStream& stream = APacket.Stream();
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
}

class LargeScaleEndToEnd : public AdministratorLogin {
protected:
    // The server keeps every large-scale operation it receives; nothing more to serve.
    void ServeAdministration() override {}

    TfrmLargeScaleCommand& dialog() const { return *frontEnd.session->LargeScaleCommand(); }
    TAreaEditor& editor() const { return dialog().AreaEditor(); }

    void drag(QPoint AFrom, QPoint ATo) { PressDragRelease(*editor().pbArea, AFrom, ATo); }
};

TEST_F(LargeScaleEndToEnd, AnAdministratorDeletesStaticsAndSetsTheAltitudeOfAnArea) {
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    ASSERT_TRUE(main().mnuLargeScaleCommands->isVisible());
    main().mnuLargeScaleCommands->trigger();
    ASSERT_TRUE(dialog().isVisible());
    EXPECT_EQ(dialog().windowTitle(), QStringLiteral("Глобальные Операции"));

    // An area drawn up and to the left of its first point.
    drag({9, 7}, {4, 3});
    ASSERT_EQ(editor().Areas(), (std::vector<TRect32>{{72, 56, 32, 24}}));
    dialog().FindActionNode(1)->setCheckState(0, Qt::Checked);
    dialog().FindActionNode(3)->setCheckState(0, Qt::Checked);
    dialog().seTerrainAltitude1->setValue(12);
    dialog().seTerrainAltitude2->setValue(-4);

    // Two statics and a terrain tile dragged from the tile list; the delete list keeps the statics.
    QTest::mouseClick(main().cbTerrain, Qt::LeftButton);
    QTest::mouseClick(main().cbStatics, Qt::LeftButton);
    TTileListView& tiles = *main().TileBrowser().vdtTiles;
    const std::vector<int32_t> statics{0x4001, 0x4003};
    QItemSelection chosen;
    for (const int32_t id : {0x0001, 0x4001, 0x4003}) {
        const int row = tiles.TileModel()->RowOf(id);
        ASSERT_GE(row, 0) << id;
        chosen.select(tiles.TileModel()->index(row, 0), tiles.TileModel()->index(row, 0));
    }
    tiles.selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const std::unique_ptr<QMimeData> dragged(
        tiles.TileModel()->mimeData(tiles.selectionModel()->selectedIndexes()));
    ASSERT_TRUE(TfrmLargeScaleCommand::AcceptsDrag(*dialog().vdtDeleteStaticsTiles, &tiles, *dragged));
    dialog().DropTiles(*dialog().vdtDeleteStaticsTiles, *dragged);
    EXPECT_EQ(dialog().vdtDeleteStaticsTiles->TileModel()->Ids(), statics);

    dialog().btnExecute->click();
    EXPECT_FALSE(dialog().isVisible());
    ASSERT_TRUE(waitFor([&] { return !server.LargeScaleOperations().empty(); }));

    TLargeScaleSettings expected;
    expected.Areas = {{72, 56, 32, 24}};
    expected.Altitude = {true, true, 12, -4, 0};
    expected.DeleteStatics = {true, {uint16_t(statics[0]), uint16_t(statics[1])}};
    const std::unique_ptr<TPacket> built = BuildLargeScalePacket(expected);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(server.LargeScaleOperations(), std::vector<QByteArray>{bytesOf(*built)});
    // Written out: one area with its corners in order, altitude -4 to 12, the two statics from
    // -128 to 127.
    EXPECT_EQ(bytesOf(*built).toHex(' ').toStdString(),
              "0e 1e 00 00 00 01 20 00 18 00 48 00 38 00 00 01 01 fc 0c 00 01 02 00 01 40 03 40 80 7f 00");
    EXPECT_EQ(server.CountReceived(0x0E), 0);
    EXPECT_TRUE(dialogs.isEmpty());
}

} // namespace
