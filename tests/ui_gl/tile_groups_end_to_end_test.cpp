// A login to the test map server with the real session windows and a groups file beside the
// program: a group lists its tiles, they fill the random list that the draw tool picks from, a
// dragged splitter stays within its limits, and a preset saved before a logout restores the list
// after the next login.
#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "platform/message_dialog.h"
#include "render/tile_id_list_model.h"
#include "ui/common/modal_dialogs.h"
#include "ui/main_window/frm_main.h"
#include "ui/tiles/random_list.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tools/frm_draw_settings.h"

#include "support/file_bytes.h"
#include "support/game_data_writer.h"
#include "support/login_test.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

constexpr uint16_t kBlocks = 8;

// A press, a move and a release on a splitter, AByPixels up or down the page.
void dragSplitter(QFrame* ASplitter, int AByPixels) {
    const QPoint start(10, 2);
    auto send = [ASplitter](QEvent::Type AType, QPoint AAt, Qt::MouseButtons AButtons) {
        QMouseEvent event(AType, QPointF(AAt), ASplitter->mapToGlobal(QPointF(AAt)),
                          AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, AButtons,
                          Qt::NoModifier);
        QApplication::sendEvent(ASplitter, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    const int before = ASplitter->y();
    send(QEvent::MouseMove, start + QPoint(0, AByPixels), Qt::LeftButton);
    // The splitter has moved with the pointer: the release is where the pointer is now.
    send(QEvent::MouseButtonRelease, start + QPoint(0, before + AByPixels - ASplitter->y()), Qt::NoButton);
}

class TileGroupsEndToEnd : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        data.PutSample();
        WriteFileBytes(frontEnd.appDir.filePath(QStringLiteral("gtiles.xml")),
                       R"(<groups><genericnode name="Камни"><item id="1"/><item id="3"/><item id="2"/>
                          </genericnode><genericnode name="Трава"><land id="1"/></genericnode></groups>)");
        const TLoginInput input = ServeTestLogin(server, kBlocks, data.Path());
        ASSERT_NE(input.Port, 0);
        server.ServeWorld(kBlocks, kBlocks, 7, 4, 0);
        ASSERT_TRUE(LogIn({input, input}));
    }
    void TearDown() override {
        SetInputQueryHandler(previousQuery);
        LoginTest::TearDown();
    }

    const DriverAllocations driver;
    SyntheticGameData::DataFolder data;
    TestMapServer server;
    TInputQueryHandler previousQuery;
};

TEST_F(TileGroupsEndToEnd, AGroupFillsTheRandomListWhichAPresetBringsBackAfterTheNextLogin) {
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
    QTreeWidget* groups = main().TileBrowser().tvGroups;
    ASSERT_EQ(groups->topLevelItemCount(), 2);
    EXPECT_EQ(groups->topLevelItem(0)->text(0), QStringLiteral("Камни"));
    groups->topLevelItem(0)->setSelected(true);
    EXPECT_EQ(main().TileBrowser().Model().Ids(), (std::vector<int32_t>{0x4001, 0x4003, 0x4002}));

    // The user picks the random tile of the set: the random list shows up, and takes the group.
    TRandomList& random = main().RandomList();
    EXPECT_TRUE(random.vdtRandom->isHidden());
    main().findChild<TfrmDrawSettings*>()->rbRandom->setChecked(true);
    EXPECT_TRUE(random.vdtRandom->isVisible());
    main().TileBrowser().vdtTiles->selectAll();
    random.btnAddRandom->click();
    EXPECT_EQ(random.Ids(), (std::vector<int32_t>{0x4001, 0x4003, 0x4002}));

    // Dragged up, the tile splitter moves with the pointer, then stops above the tile list's minimum.
    const int before = main().spTileList->y();
    dragSplitter(main().spTileList, -30);
    EXPECT_EQ(main().spTileList->y(), before - 30);
    EXPECT_EQ(random.gbRandom->y(), before - 30 + 5);
    dragSplitter(main().spTileList, -1000);
    EXPECT_EQ(main().spTileList->y(), main().spGroupList->y() + 5 + 64 + 1);

    previousQuery = SetInputQueryHandler([](const QString&, const QString&, const QString&) {
        return std::optional<QString>(QStringLiteral("Камни"));
    });
    random.btnRandomPresetSave->click();

    main().mnuDisconnect->trigger();
    ASSERT_TRUE(waitFor([&] {
        return server.ConnectionCount() == 2 && network->State() == TdmNetwork::TState::LoggedIn &&
               frontEnd.session;
    }));
    main().show();
    TRandomList& again = main().RandomList();
    EXPECT_TRUE(again.Ids().empty());
    ASSERT_EQ(again.cbRandomPreset->count(), 1);
    again.cbRandomPreset->setCurrentIndex(0);
    emit again.cbRandomPreset->activated(0);
    EXPECT_EQ(again.Ids(), (std::vector<int32_t>{0x4001, 0x4003, 0x4002}));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

} // namespace
