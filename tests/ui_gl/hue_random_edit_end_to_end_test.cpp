// A login to the test map server with the real session windows, edited with the mouse: the hue
// picked in the hue window goes with the static that the draw tool places and with the one that
// the hue tool colours, and a drag of the draw tool with the random tile checked places only the
// tiles of the random list.
#include "render/tile_id_list_model.h"
#include "ui/main_window/frm_main.h"
#include "ui/tiles/random_list.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tools/frm_draw_settings.h"
#include "ui/tools/frm_hue_settings.h"
#include "world/landscape.h"
#include "world/static_item.h"
#include "world/static_item_list.h"

#include "support/test_map_server.h"

#include "flat_world_login.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

uint16_t u16At(const QByteArray& ABytes, qsizetype AOffset) {
    return uint16_t(uint8_t(ABytes[AOffset]) | uint8_t(ABytes[AOffset + 1]) << 8);
}

// A static as the client names it on the wire: X, Y, Z, tile and hue, little-endian.
struct WireStatic {
    uint16_t X = 0;
    uint16_t Y = 0;
    int8_t Z = 0;
    uint16_t Tile = 0;
    uint16_t Hue = 0;

    static WireStatic At(const QByteArray& APayload, qsizetype AOffset = 0) {
        return {u16At(APayload, AOffset), u16At(APayload, AOffset + 2), int8_t(APayload[AOffset + 4]),
                u16At(APayload, AOffset + 5), u16At(APayload, AOffset + 7)};
    }
    bool operator==(const WireStatic&) const = default;
};

class HueRandomEditEndToEnd : public FlatWorldLogin {
protected:
    void SetUp() override {
        FlatWorldLogin::SetUp();
        if (HasFatalFailure())
            return;
        // The confirmation is not what these tests are about: every commit goes out on release.
        main().mnuSecurityQuestion->setChecked(false);
        server.TakeReceived();
    }

    void click(const QPoint& AAt) {
        QTest::mouseMove(window(), AAt);
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, AAt);
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, AAt);
    }
    void drag(uint16_t AFromX, uint16_t AFromY, uint16_t AToX, uint16_t AToY) {
        QTest::mouseMove(window(), cellPoint(AFromX, AFromY));
        QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, cellPoint(AFromX, AFromY));
        QTest::mouseMove(window(), cellPoint(AToX, AToY));
        QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, cellPoint(AToX, AToY));
    }
    // Clicks the row of AId in the tile list, statics listed.
    void clickTile(int32_t AId) {
        main().cbStatics->setChecked(true);
        TTileListView& tiles = *main().TileBrowser().vdtTiles;
        const int row = tiles.TileModel()->RowOf(AId);
        ASSERT_GE(row, 0) << AId;
        const QModelIndex index = tiles.TileModel()->index(row, 0);
        tiles.scrollTo(index);
        QTest::mouseClick(tiles.viewport(), Qt::LeftButton, Qt::NoModifier, tiles.visualRect(index).center());
        ASSERT_TRUE(tiles.selectionModel()->isRowSelected(row, QModelIndex()));
    }
    // The payloads of the packets with AId that the server has received.
    std::vector<QByteArray> received(uint8_t AId) const {
        std::vector<QByteArray> payloads;
        for (const TestMapServer::Packet& packet : server.Received())
            if (packet.Id == AId)
                payloads.push_back(packet.Payload());
        return payloads;
    }
    bool hasStatic(uint16_t AX, uint16_t AY) const {
        const TStaticItemList* statics = landscape().GetStaticList(AX, AY);
        return statics && !statics->Empty();
    }
};

TEST_F(HueRandomEditEndToEnd, TheHueClickedInTheHueWindowGoesWithTheDrawnStaticAndTheHuedOne) {
    TfrmHueSettings& hues = *main().ToolWindows().frmHueSettings;
    main().acHue->trigger();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hues));
    const QRect row3 = hues.lbHue->visualItemRect(hues.lbHue->item(3));
    QTest::mouseClick(hues.lbHue->viewport(), Qt::LeftButton, Qt::NoModifier, row3.center());
    ASSERT_EQ(main().SelectedHue(), 3);

    main().acDraw->trigger();
    clickTile(0x4001);
    click(cellPoint(24, 19));
    ASSERT_TRUE(waitFor([&] { return !received(0x07).empty() && hasStatic(24, 19); }));
    const std::vector<QByteArray> inserts = received(0x07);
    ASSERT_EQ(inserts.front().size(), 9);
    EXPECT_EQ(WireStatic::At(inserts.front()), (WireStatic{24, 19, 0, 1, 3}));

    main().acHue->trigger();
    ASSERT_EQ(main().SelectedHue(), 3);
    click(staticPoint());
    ASSERT_TRUE(waitFor([&] { return !received(0x0B).empty(); }));
    const QByteArray hue = received(0x0B).front();
    ASSERT_EQ(hue.size(), 11);
    EXPECT_EQ(WireStatic::At(hue),
              (WireStatic{kStatic.X, kStatic.Y, kStatic.Z, kStatic.TileID, kStatic.Hue}));
    EXPECT_EQ(u16At(hue, 9), 3);
    // The server's echo colours the client's static.
    ASSERT_TRUE(waitFor([&] {
        const TStaticItemList* statics = landscape().GetStaticList(kStatic.X, kStatic.Y);
        return statics && statics->Count() == 1 && (*statics)[0]->Hue() == 3;
    }));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

TEST_F(HueRandomEditEndToEnd, ADragWithTheRandomTileInsertsOnlyTilesOfTheRandomList) {
    main().RandomList().Add({0x4001, 0x4002, 0x4003});
    main().acDraw->trigger();
    TfrmDrawSettings& draw = *main().ToolWindows().frmDrawSettings;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&draw));
    QTest::mouseClick(draw.rbRandom, Qt::LeftButton);
    ASSERT_TRUE(draw.rbRandom->isChecked());
    // A static tile selected in the list that is not in the random list.
    clickTile(0x4000);

    drag(18, 18, 20, 20);
    // Once the echo has placed a static on every cell, the server has had every insert.
    ASSERT_TRUE(waitFor([&] {
        for (uint16_t x = 18; x <= 20; ++x)
            for (uint16_t y = 18; y <= 20; ++y)
                if (!hasStatic(x, y))
                    return false;
        return true;
    }));
    const std::vector<QByteArray> inserts = received(0x07);
    ASSERT_FALSE(inserts.empty());
    const std::set<uint16_t> listed{1, 2, 3};
    for (const QByteArray& payload : inserts) {
        ASSERT_EQ(payload.size(), 9);
        const WireStatic inserted = WireStatic::At(payload);
        EXPECT_TRUE(listed.count(inserted.Tile)) << inserted.Tile;
        EXPECT_TRUE(inserted.X >= 18 && inserted.X <= 20 && inserted.Y >= 18 && inserted.Y <= 20)
            << inserted.X << "," << inserted.Y;
    }
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

} // namespace
