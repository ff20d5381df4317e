// Logins to the test map server through the connection module with the real session windows: the
// radar map downloads at the first login and comes from the cache at the second, a press on it
// moves the view at the server, and a saved location outlives the logout.
#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "platform/message_dialog.h"
#include "ui/common/modal_dialogs.h"
#include "ui/common/paint_box.h"
#include "ui/main_window/frm_about.h"
#include "ui/main_window/frm_main.h"
#include "ui/radar/frm_radar_map.h"
#include "ui/radar/locations_page.h"

#include "support/file_bytes.h"
#include "support/game_data_writer.h"
#include "support/login_test.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

constexpr uint16_t kBlocks = 16;

QRgb pixelOf(uint16_t AColor) {
    return qRgb(((AColor >> 10) & 31) << 3, ((AColor >> 5) & 31) << 3, (AColor & 31) << 3);
}

class RadarEndToEnd : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        data.PutSample();
        const TLoginInput input = ServeTestLogin(server, kBlocks, data.Path());
        ASSERT_NE(input.Port, 0);
        world = &server.ServeWorld(kBlocks, kBlocks, 20240611, 4, 0);
        ASSERT_TRUE(LogIn({input, input}));
    }

    TfrmRadarMap& radar() const { return *frontEnd.session->RadarMap(); }

    // Disconnects as the user does and waits for the next login's windows.
    void logInAgain() {
        main().mnuDisconnect->trigger();
        ASSERT_TRUE(waitFor([&] {
            return server.ConnectionCount() == 2 && network->State() == TdmNetwork::TState::LoggedIn &&
                   frontEnd.session;
        }));
    }

    bool radarShowsTheWorld() const {
        for (uint16_t x = 0; x < kBlocks; ++x)
            for (uint16_t y = 0; y < kBlocks; ++y)
                if (radar().Radar().pixel(x, y) != pixelOf(world->RadarColor(x, y)))
                    return false;
        return true;
    }

    // The packets of one connection with this id and sub-id, payloads in hex.
    QStringList received(int AConnection, uint8_t AId, int ASubId) const {
        QStringList found;
        for (const TestMapServer::Packet& packet : server.Received())
            if (packet.Connection == AConnection && packet.Id == AId && packet.SubId() == ASubId)
                found << QString::fromLatin1(packet.Payload().toHex(' '));
        return found;
    }

    void pressRadar(QPoint APixel) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(APixel),
                          radar().pbRadar->mapToGlobal(QPointF(APixel)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(radar().pbRadar, &press);
    }

    // The windows' GL contexts are made, used and freed inside every test.
    const DriverAllocations driver;
    SyntheticGameData::DataFolder data;
    TestMapServer server;
    TestWorld* world = nullptr;
};

TEST_F(RadarEndToEnd, TheFirstLoginDownloadsTheRadarMapAndTheSecondDrawsItFromTheCache) {
    // The checksum request follows the main window's two position packets.
    ASSERT_TRUE(waitFor([&] { return server.CountReceived(0x0D, 0x02) == 1; }));
    std::vector<int> order;
    for (const TestMapServer::Packet& packet : server.Received())
        if ((packet.Id == 0x0C && packet.SubId() == 0x04) || packet.Id == 0x0D)
            order.push_back(packet.Id * 256 + packet.SubId());
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<int>(order.begin(), order.begin() + 4),
              (std::vector<int>{0x0C04, 0x0C04, 0x0D01, 0x0D02}));
    EXPECT_TRUE(frontEnd.calls.contains(QStringLiteral("Status:Обновление миникарты")));
    ASSERT_TRUE(waitFor([&] { return radarShowsTheWorld(); }));
    EXPECT_FALSE(frontEnd.statusVisible);
    EXPECT_FALSE(frontEnd.modalWait);

    // The radar button shows it; a press moves the view at the server.
    main().tbRadarMap->click();
    EXPECT_TRUE(radar().isVisible());
    pressRadar(QPoint(3, 5));
    ASSERT_TRUE(waitFor([&] { return received(1, 0x0C, 0x04).contains(QStringLiteral("04 18 00 28 00")); }));
    EXPECT_EQ(main().ViewX(), 24);
    EXPECT_EQ(main().ViewY(), 40);

    // A block that changes at the server changes one pixel; the server keeps it for the next login.
    world->RadarColor(2, 7) = 0x7C00;
    server.Send(ServerPacket::RadarBlock(2, 7, 0x7C00));
    ASSERT_TRUE(waitFor([&] { return radar().Radar().pixel(2, 7) == qRgb(0xF8, 0, 0); }));
    EXPECT_TRUE(radarShowsTheWorld());

    logInAgain();
    EXPECT_EQ(ReadFileBytes(frontEnd.configDir.filePath(QStringLiteral("RadarMap.cache"))),
              world->RadarColors());
    ASSERT_TRUE(waitFor([&] { return received(2, 0x0D, 0x01).size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return radarShowsTheWorld(); }));
    // One more round trip, so that a download request would have arrived by now.
    server.Send(ServerPacket::RadarBlock(0, 0, 0x001F));
    ASSERT_TRUE(waitFor([&] { return radar().Radar().pixel(0, 0) == qRgb(0, 0, 0xF8); }));
    EXPECT_TRUE(received(2, 0x0D, 0x02).isEmpty());
    EXPECT_FALSE(frontEnd.statusVisible);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

TEST_F(RadarEndToEnd, ALocationAddedBeforeALogoutJumpsAfterTheNextLogin) {
    const TInputQueryHandler previous =
        SetInputQueryHandler([](const QString&, const QString&, const QString&) {
            return std::optional<QString>(QStringLiteral("Бухта"));
        });
    main().SetViewPosition(40, 50);
    main().findChild<TLocationsPage*>()->btnAddLocation->click();
    SetInputQueryHandler(previous);

    logInAgain();
    auto* page = main().findChild<TLocationsPage*>();
    ASSERT_EQ(page->vstLocations->topLevelItemCount(), 1);
    EXPECT_EQ(page->vstLocations->topLevelItem(0)->text(1), QStringLiteral("Бухта"));
    page->vstLocations->setCurrentItem(page->vstLocations->topLevelItem(0));
    page->vstLocationsDblClick();
    ASSERT_TRUE(waitFor([&] { return received(2, 0x0C, 0x04).contains(QStringLiteral("04 28 00 32 00")); }));
    EXPECT_EQ(main().ViewX(), 40);

    // The about box opens from the help menu and closes again.
    bool shown = false;
    QTimer::singleShot(0, frontEnd.session->AboutBox(), [&] {
        shown = frontEnd.session->AboutBox()->isVisible();
        frontEnd.session->AboutBox()->btnClose->click();
    });
    main().mnuAbout->trigger();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

} // namespace
