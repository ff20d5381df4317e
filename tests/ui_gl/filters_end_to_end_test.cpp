// A login to the test map server with the real session windows: the altitude boundaries hide a
// static above the maximum, the walk marks tint the terrain, a lit view collects its lamp, and a
// held press of the select tool opens the grab menu, whose entries copy the static's tile and hue,
// add its tile to the filter and move the virtual layer to it.
#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "render/light_manager.h"
#include "render/material.h"
#include "render/screen_buffer.h"
#include "render/tile_id_list_model.h"
#include "ui/main_window/frm_main.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/tiles/frm_filter.h"
#include "ui/tiles/random_list.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tools/frm_boundaries.h"
#include "ui/tools/frm_hue_settings.h"
#include "ui/tools/frm_lightlevel.h"
#include "ui/tools/frm_virtual_layer.h"
#include "ui/tools/grab_tile_menu.h"
#include "world/landscape.h"

#include "flat_world_login.h"
#include "support/game_data_writer.h"
#include "support/global_test_state.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// Two statics of tile 1 (one raised, in hue 4) and the sample's lamp, tile 3.
constexpr TestWorld::Static kRaised{22, 22, 2, 1, 4};
constexpr TestWorld::Static kLow{20, 24, 0, 1, 0};
constexpr TestWorld::Static kLamp{24, 20, 0, 3, 0};

class FiltersEndToEnd : public FlatWorldLogin {
protected:
    std::vector<TestWorld::Static> ServedStatics() const override { return {kRaised, kLow, kLamp}; }
    bool Drawn() const override { return entryOf(kRaised) && entryOf(kLow) && entryOf(kLamp); }

    PScreenEntry entryOf(const TestWorld::Static& AStatic) const {
        PScreenEntry entry = nullptr;
        while (main().ScreenBuffer()->Iterate(entry))
            if (entry->Item->Kind() == TWorldItemKind::Static && entry->Item->X() == AStatic.X &&
                entry->Item->Y() == AStatic.Y)
                return entry;
        return nullptr;
    }
    // A pixel of the static's own picture on its middle row, in pixels of the map view.
    QPoint pictureOf(const TestWorld::Static& AStatic) const {
        const PScreenEntry entry = entryOf(AStatic);
        const TScreenRect rect = entry->ScreenRect;
        const int32_t row = (rect.Bottom - rect.Top) / 2;
        int32_t column = 0;
        while (column < rect.Right - rect.Left && !entry->Material->HitTest(column, row))
            ++column;
        return QPoint(rect.Left + column, rect.Top + row);
    }
    // The colour drawn at a point of the map view in the next frame.
    QRgb drawn(const QPoint& APoint) const { return main().oglGameWindow->grabFramebuffer().pixel(APoint); }
    // Whether each static is drawn: not filtered out of the frame just painted.
    std::vector<bool> shown() const {
        main().oglGameWindow->grabFramebuffer();
        std::vector<bool> states;
        for (const TestWorld::Static& item : {kRaised, kLow, kLamp})
            states.push_back(entryOf(item)->State == 0);
        return states;
    }
    QAction* entryNamed(QWidget* AMenu, const char* AName) const {
        return AMenu->findChild<QAction*>(QString::fromLatin1(AName));
    }
};

TEST_F(FiltersEndToEnd, BoundariesWalkMarksAndLightsShapeTheFrame) {
    TfrmBoundaries& boundaries = *main().ToolWindows().frmBoundaries;
    const QPoint raised = pictureOf(kRaised);
    const QRgb asDrawn = drawn(raised);
    boundaries.tbMaxZ->setValue(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    EXPECT_NE(drawn(raised), asDrawn);
    // The maximum itself is shown.
    boundaries.tbMaxZ->setValue(2);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(drawn(raised), asDrawn);
    boundaries.tbMinZ->setValue(1);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    boundaries.tbMinZ->setValue(-128);

    // The walk marks tint open terrain.
    int32_t sx = 0;
    int32_t sy = 0;
    main().MapToScreen(18, 18, sx, sy);
    const QPoint terrain(sx, sy + 22);
    const QRgb untinted = drawn(terrain);
    main().acWalkable->trigger();
    EXPECT_NE(drawn(terrain), untinted);
    main().acWalkable->trigger();
    EXPECT_EQ(drawn(terrain), untinted);

    // A lit view collects the lamp as its light source.
    main().ToolWindows().frmLightlevel->tbLightlevel->setValue(8);
    shown();
    ASSERT_TRUE(main().LightManager());
    EXPECT_FALSE(main().LightManager()->LightSources.empty());
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

TEST_F(FiltersEndToEnd, TheGrabMenuOfAHeldStaticCopiesFiltersAndSetsTheLayer) {
    TfrmFilter& filter = *main().FilterWindow();
    main().cbStatics->setChecked(true);
    main().acSelect->trigger();
    const QPoint point = main().oglGameWindow->mapTo(&main(), pictureOf(kRaised));

    // Holds the button on the raised static until the menu opens, then runs one entry of it.
    const auto grab = [&](const char* AEntry) {
        // The pointer comes back over the static after the previous menu.
        QTest::mouseMove(window(), point + QPoint(0, 1));
        QTest::mouseMove(window(), point);
        ASSERT_TRUE(waitFor(
            [&] { return main().CurrentTile() && main().CurrentTile()->Kind() == TWorldItemKind::Static; }));
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, point);
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        QWidget* menu = QApplication::activePopupWidget();
        EXPECT_EQ(menu, main().GrabMenu().pmGrabTileInfo);
        // The leave that opening the menu sent keeps the hover item.
        ASSERT_TRUE(main().CurrentTile());
        EXPECT_EQ(main().CurrentTile()->Kind(), TWorldItemKind::Static);
        EXPECT_TRUE(entryNamed(menu, "mnuGrabHue")->isEnabled());
        entryNamed(menu, AEntry)->trigger();
        menu->close();
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, point);
        ASSERT_TRUE(waitFor([&] { return !main().GrabMenu().IsOpen(); }));
    };

    grab("mnuGrabTileID");
    TTileListView& tiles = *main().TileBrowser().vdtTiles;
    ASSERT_TRUE(tiles.currentIndex().isValid());
    EXPECT_EQ(tiles.TileModel()->IdAt(tiles.currentIndex().row()), 0x4000 + kRaised.TileID);

    grab("mnuGrabHue");
    EXPECT_EQ(main().SelectedHue(), kRaised.Hue);

    // With the filter on, the statics of the grabbed tile go under the exclusive rule and are all
    // that is left of the statics under the inclusive rule.
    grab("mnuGrabFilterTileID");
    EXPECT_EQ(filter.TileModel().Ids(), std::vector<int32_t>{0x4000 + kRaised.TileID});
    EXPECT_TRUE(filter.cbTileFilter->isChecked());
    main().tbFilter->click();
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    filter.SetFilterRule(TfrmFilter::frInclusive);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    main().tbFilter->click();

    grab("mnuGrabVirtualLayerZ");
    TfrmVirtualLayer& layer = *main().ToolWindows().frmVirtualLayer;
    EXPECT_EQ(layer.seZ->value(), kRaised.Z);
    EXPECT_TRUE(layer.cbShowLayer->isChecked());

    // A double click on the static adds the tile the tile list shows selected to the random list.
    QTest::mouseMove(window(), point + QPoint(0, 1));
    QTest::mouseMove(window(), point);
    ASSERT_TRUE(waitFor([&] { return main().CurrentTile() != nullptr; }));
    const std::vector<int32_t> before = main().RandomList().Ids();
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, point);
    main().tmGrabTileInfo->stop();
    std::vector<int32_t> expected = before;
    expected.push_back(0x4000 + kRaised.TileID);
    EXPECT_EQ(main().RandomList().Ids(), expected);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

} // namespace
