// Logins to the test map server through the connection module with the real session windows: the
// user picks a hue in the hue window that the draw options' colour box opens, and the filter window
// takes statics dragged from the tile list, hides when the mouse enters the map view and comes back
// over the filter button.
#include "gamedata/color_conversion.h"
#include "net/dm_network.h"
#include "render/tile_id_list_model.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/tiles/frm_filter.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tools/frm_draw_settings.h"
#include "ui/tools/frm_hue_settings.h"
#include "world/static_item.h"

#include "support/game_data_writer.h"
#include "support/login_test.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"
#include "ui/tools/fake_cursor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

constexpr uint16_t kBlocks = 4;

class HueAndFilterEndToEnd : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        data.PutSample();
        const TLoginInput input = ServeTestLogin(server, kBlocks, data.Path());
        ASSERT_NE(input.Port, 0);
        server.ServeWorld(kBlocks, kBlocks, 20240611, 4, 0);
        window = LogInWithWindows(frontEnd, network, server.Port(), data.Path());
        ASSERT_TRUE(window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // Both tile kinds listed; the rows of AIds selected.
    void selectTiles(const std::vector<int32_t>& AIds) {
        QTest::mouseClick(window->cbTerrain, Qt::LeftButton);
        QTest::mouseClick(window->cbStatics, Qt::LeftButton);
        TTileListView& tiles = *window->TileBrowser().vdtTiles;
        tiles.clearSelection();
        for (const int32_t id : AIds) {
            const int row = tiles.TileModel()->RowOf(id);
            ASSERT_GE(row, 0) << id;
            tiles.selectionModel()->select(tiles.TileModel()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    SyntheticGameData::DataFolder data;
    TestMapServer server;
    TfrmMain* window = nullptr;
};

TEST_F(HueAndFilterEndToEnd, TheHueChosenInTheHueWindowIsTheSelectedHueAndShowsInTheColourBox) {
    TfrmDrawSettings& draw = *window->ToolWindows().frmDrawSettings;
    TfrmHueSettings& hues = *window->ToolWindows().frmHueSettings;
    selectTiles({0x4002});
    FakeCursor cursor(window->mapToGlobal(QPoint(200, 200)));
    draw.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&draw));
    cursor.Position = draw.pbHue->mapToGlobal(QPoint(4, 4));
    QTest::mouseClick(draw.pbHue, Qt::LeftButton);
    ASSERT_TRUE(hues.isVisible());
    EXPECT_EQ(hues.PreviewTile(), 0x4002);
    EXPECT_EQ(hues.width(), TfrmHueSettings::kCompactWidth);
    EXPECT_EQ(hues.SelectedHue(), 0);

    const QRect row3 = hues.lbHue->visualItemRect(hues.lbHue->item(3));
    QTest::mouseClick(hues.lbHue->viewport(), Qt::LeftButton, Qt::NoModifier, row3.center());
    EXPECT_EQ(hues.SelectedHue(), 3);
    EXPECT_EQ(hues.edHue->text(), QStringLiteral("$3"));
    // The tools draw and hue with it.
    EXPECT_EQ(window->SelectedHue(), 3);

    // Hue 3 is entry 2 of the sample's hue file: colour 0 is 2, colour 31 is $7FFD.
    const QImage box = draw.pbHue->grab().toImage();
    const int middle = box.height() / 2;
    EXPECT_EQ(box.pixel(2, middle) & 0xFFFFFF, Color1555ToRGB(2));
    EXPECT_EQ(box.pixel(2 + 62, middle) & 0xFFFFFF, Color1555ToRGB(0x7FFD));
    EXPECT_TRUE(dialogs.isEmpty());

    // The hue tool brings the hue window up again.
    hues.hide();
    window->acHue->trigger();
    EXPECT_TRUE(window->acHue->isChecked());
    EXPECT_TRUE(hues.isVisible());
}

TEST_F(HueAndFilterEndToEnd, TheFilterTakesDraggedStaticsAndHidesWhileTheMouseIsInTheMapView) {
    TfrmFilter& filter = *window->FilterWindow();
    window->tbFilter->click();
    ASSERT_TRUE(filter.isVisible());
    const QPoint panelEdge = window->pcLeft->mapToGlobal(QPoint(window->pcLeft->width(), 0));
    EXPECT_EQ(filter.frameGeometry().topLeft(), panelEdge - QPoint(8, 8));

    // What a drag of a terrain row and two static rows from the tile list carries.
    selectTiles({0x0001, 0x4001, 0x4003});
    TTileListView& tiles = *window->TileBrowser().vdtTiles;
    const std::unique_ptr<QMimeData> dragged(
        tiles.TileModel()->mimeData(tiles.selectionModel()->selectedIndexes()));
    // As a drag does: it enters the list, then drops on it.
    QDragEnterEvent entered(QPoint(10, 10), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(filter.vdtFilter->viewport(), &entered);
    EXPECT_TRUE(entered.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(filter.vdtFilter->viewport(), &dropped);
    EXPECT_EQ(filter.TileModel().Ids(), (std::vector<int32_t>{0x4001, 0x4003}));
    EXPECT_TRUE(filter.cbTileFilter->isChecked());

    TStaticItem listed, other;
    listed.SetTileID(3);
    other.SetTileID(2);
    EXPECT_FALSE(filter.PassesFilter(listed));
    EXPECT_TRUE(filter.PassesFilter(other));
    filter.SetFilterRule(TfrmFilter::frInclusive);
    EXPECT_TRUE(filter.PassesFilter(listed));
    EXPECT_FALSE(filter.PassesFilter(other));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), window->oglGameWindow->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(window->oglGameWindow, &enter);
    EXPECT_FALSE(filter.isVisible());
    QMouseEvent hover(QEvent::MouseMove, QPointF(3, 3), window->tbFilter->mapToGlobal(QPointF(3, 3)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->tbFilter, &hover);
    EXPECT_TRUE(filter.isVisible());
    window->tbFilter->click();
    EXPECT_FALSE(filter.isVisible());
}

} // namespace
