// Two users on the test map server: the first with the real connection module and windows, the
// second a plain socket that speaks the protocol. They see each other come and go, chat both ways
// and jump to each other's view; the server changes the first user's access level and blocks it.
#include "net/access_level.h"
#include "net/client_packets.h"
#include "net/connection_packets.h"
#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "platform/message_dialog.h"
#include "ui/chat/client_messages.h"
#include "ui/main_window/frm_main.h"
#include "world/landscape.h"

#include "support/game_data_writer.h"
#include "support/login_test.h"
#include "support/packet_bytes.h"
#include "support/test_map_server.h"
#include "support/window_front_end.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QTcpSocket>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr uint16_t kBlocks = 8;

// Bytes of a NUL-ended string.
QByteArray z(const QByteArray& AText) {
    return AText + QByteArray(1, '\0');
}

// The second user: logs in over a plain socket and keeps the payloads of the $0C packets it gets.
class PeerClient {
public:
    explicit PeerClient(const QString& AName) : FName(AName) {
        QObject::connect(&FSocket, &QTcpSocket::readyRead, [this] { Read(); });
    }

    bool LogIn(uint16_t APort) {
        FSocket.connectToHost(QStringLiteral("127.0.0.1"), APort);
        if (!FSocket.waitForConnected(5000))
            return false;
        Send(TLoginRequestPacket(FName.toUtf8(), QByteArrayLiteral("secret")));
        return LoginTest::waitFor([&] { return FLoggedIn; });
    }
    void Send(TPacket&& APacket) {
        TEnhancedMemoryStream& stream = APacket.Stream();
        FSocket.write(reinterpret_cast<const char*>(stream.Memory()), qint64(stream.GetSize()));
        FSocket.flush();
    }
    bool Received(const QByteArray& APayload) const {
        return std::find(FClientMessages.begin(), FClientMessages.end(), APayload) != FClientMessages.end();
    }
    void Close() { FSocket.disconnectFromHost(); }

private:
    // Cuts the server's packets: the change packets $06 to $0B have the lengths of the client's,
    // every other id a length field.
    void Read() {
        FPending += FSocket.readAll();
        while (!FPending.isEmpty()) {
            const auto id = uint8_t(FPending[0]);
            qsizetype length = id >= 0x06 && id <= 0x0B ? TestMapServer::ClientPacketLength(id) : 0;
            const qsizetype header = length == 0 ? 5 : 1;
            if (length == 0) {
                if (FPending.size() < 5)
                    return;
                length = 0;
                for (int i = 0; i < 4; ++i)
                    length |= qsizetype(uint8_t(FPending[1 + i])) << (8 * i);
                if (length < 5)
                    return;
            }
            if (FPending.size() < length)
                return;
            const QByteArray payload = FPending.mid(header, length - header);
            FPending.remove(0, length);
            if (id == 0x02 && payload.startsWith(QByteArrayLiteral("\x03\x00")))
                FLoggedIn = true;
            if (id == 0x0C)
                FClientMessages.push_back(payload);
        }
    }

    QString FName;
    QTcpSocket FSocket;
    QByteArray FPending;
    bool FLoggedIn = false;
    std::vector<QByteArray> FClientMessages;
};

class ClientsEndToEnd : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        data.PutSample();
        const TLoginInput input = ServeTestLogin(server, kBlocks, data.Path());
        ASSERT_NE(input.Port, 0);
        server.ServeWorld(kBlocks, kBlocks, 7, 4, 0);
        server.SetClientList(true);
        window = LogInWithWindows(frontEnd, network, input.Port, data.Path());
        ASSERT_TRUE(window);
        // The first user's own list holds itself, without a chat line.
        ASSERT_TRUE(waitFor([&] { return names() == QStringList{QStringLiteral("editor")}; }));
        EXPECT_EQ(window->vstChat->topLevelItemCount(), 0);
    }
    QString ShownText(TMessageKind AKind, const QString& ACaption, const QString& AText) const override {
        return QStringLiteral("%1|%2|%3").arg(int(AKind)).arg(ACaption, AText);
    }

    QStringList names() const {
        QStringList found;
        for (int i = 0; i < window->lbClients->count(); ++i)
            found << window->lbClients->item(i)->text();
        return found;
    }
    // Sender and text of the newest chat line.
    QStringList lastChatLine() const {
        const int count = window->vstChat->topLevelItemCount();
        if (count == 0)
            return {};
        const QTreeWidgetItem* line = window->vstChat->topLevelItem(count - 1);
        return {line->text(1), line->text(2)};
    }
    bool serverGot(int AConnection, const QByteArray& APacket) const {
        for (const TestMapServer::Packet& packet : server.Received())
            if (packet.Connection == AConnection && packet.Bytes == APacket)
                return true;
        return false;
    }

    SyntheticGameData::DataFolder data;
    TestMapServer server;
    TfrmMain* window = nullptr;
};

TEST_F(ClientsEndToEnd, TwoUsersSeeEachOtherChatJumpAndLeave) {
    const QString guest = QStringLiteral("Гость");
    const QByteArray guestBytes = guest.toUtf8();
    PeerClient peer(guest);
    ASSERT_TRUE(peer.LogIn(server.Port()));
    EXPECT_EQ(server.ClientName(2), guestBytes);

    // The newcomer gets both names; the first user hears of it.
    ASSERT_TRUE(waitFor([&] { return peer.Received("\x03" + z("editor") + z(guestBytes)); }));
    ASSERT_TRUE(waitFor([&] { return names().size() == 2; }));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("editor"), guest}));
    EXPECT_EQ(lastChatLine(),
              (QStringList{QStringLiteral("System"), QStringLiteral("Пользователь \"Гость\" зашол.")}));

    // Chat both ways: the server hands every line to everyone with the sender's name.
    // QTest types ASCII only; the Cyrillic text goes in as a paste would.
    window->edChat->insert(QStringLiteral("привет"));
    QTest::keyClick(window->edChat, Qt::Key_Return);
    EXPECT_TRUE(window->edChat->text().isEmpty());
    const QByteArray hello = QStringLiteral("привет").toUtf8();
    ASSERT_TRUE(waitFor([&] { return peer.Received("\x05" + z("editor") + z(hello)); }));
    ASSERT_TRUE(waitFor([&] {
        return lastChatLine() == QStringList{QStringLiteral("editor"), QStringLiteral("привет")};
    }));
    peer.Send(TChatMessagePacket(QByteArrayLiteral("hi there")));
    ASSERT_TRUE(waitFor([&] { return lastChatLine() == QStringList{guest, QStringLiteral("hi there")}; }));
    EXPECT_TRUE(window->ClientMessages().AttentionMarked());

    // "Перейти" on the guest moves the view to where the guest last was, and tells the server.
    peer.Send(TUpdateClientPosPacket(37, 51));
    window->lbClients->setCurrentItem(window->lbClients->findItems(guest, Qt::MatchExactly).front());
    window->mnuGoToClient->trigger();
    ASSERT_TRUE(waitFor([&] { return serverGot(1, VariablePacket(0x0C, "\x06" + z(guestBytes))); }));
    ASSERT_TRUE(waitFor([&] { return window->ViewX() == 37 && window->ViewY() == 51; }));
    ASSERT_TRUE(waitFor([&] { return serverGot(1, PositionPacket(37, 51)); }));
    // The guest jumps to the first user, whose position the server learnt from the client.
    peer.Send(TGotoClientPosPacket(QByteArrayLiteral("editor")));
    ASSERT_TRUE(waitFor([&] { return peer.Received(QByteArray("\x04\x25\x00\x33\x00", 5)); }));

    // The guest leaves: the first user's list loses it, with a chat line.
    peer.Close();
    ASSERT_TRUE(waitFor([&] { return names() == QStringList{QStringLiteral("editor")}; }));
    EXPECT_EQ(lastChatLine(),
              (QStringList{QStringLiteral("System"), QStringLiteral("Пользователь \"Гость\" отключился.")}));
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join('\n').toStdString();
}

struct AccessCase {
    uint8_t Level;
    std::vector<std::array<uint16_t, 4>> WriteAreas;
    QString Dialog; // empty: none
    bool ToolsEnabled;
    std::vector<std::array<uint16_t, 2>> Writable;
    std::vector<std::array<uint16_t, 2>> NotWritable;
};

class AccessListener {
public:
    void OnAccessChanged(TAccessLevel ALevel) { levels.push_back(int(ALevel)); }
    std::vector<int> levels;
};

TEST_F(ClientsEndToEnd, AccessLevelMessagesChangeTheRightsAndLevelZeroDisconnects) {
    PeerClient peer(QStringLiteral("watcher"));
    ASSERT_TRUE(peer.LogIn(server.Port()));
    ASSERT_TRUE(waitFor([&] { return names().size() == 2; }));
    AccessListener listener;
    window->AddAccessListener({&listener, &AccessListener::OnAccessChanged});
    const QString caption = QStringLiteral("Изменён уровень доступа");
    const auto warning = [&](const QString& AText) {
        return QStringLiteral("%1|%2|%3").arg(int(TMessageKind::Warning)).arg(caption, AText);
    };

    const std::vector<AccessCase> cases = {
        // The same level only replaces the write areas.
        {2, {{0, 0, 7, 7}}, {}, true, {{3, 3}, {7, 7}}, {{8, 7}, {20, 20}}},
        {1,
         {{16, 16, 23, 23}, {40, 0, 41, 63}},
         warning(QStringLiteral("Ваш уровень был изменён на Viewer.")),
         false,
         {{16, 23}, {41, 60}},
         {{3, 3}, {24, 16}, {42, 0}}},
        // No areas: the whole map.
        {255,
         {},
         warning(QStringLiteral("Ваш уровень был изменён на Administrator.")),
         true,
         {{3, 3}, {63, 63}},
         {}},
    };
    std::vector<int> expectedLevels;
    for (const AccessCase& test : cases) {
        SCOPED_TRACE(test.Level);
        dialogs.clear();
        ASSERT_TRUE(server.SendAccessLevel(1, test.Level, test.WriteAreas));
        expectedLevels.push_back(test.Level);
        ASSERT_TRUE(waitFor([&] { return listener.levels == expectedLevels; }));
        EXPECT_EQ(dialogs, test.Dialog.isEmpty() ? QStringList{} : QStringList{test.Dialog});
        EXPECT_EQ(int(network->AccessLevel()), test.Level);
        EXPECT_EQ(window->acDraw->isEnabled(), test.ToolsEnabled);
        EXPECT_TRUE(window->windowTitle().contains(GetAccessLevelString(TAccessLevel(test.Level))));
        auto* landscape = GameResources->LandscapeAs<TLandscape>();
        for (const auto& [x, y] : test.Writable)
            EXPECT_TRUE(landscape->CanWrite(x, y)) << x << "," << y;
        for (const auto& [x, y] : test.NotWritable)
            EXPECT_FALSE(landscape->CanWrite(x, y)) << x << "," << y;
    }

    // Level 0: the blocking dialog, the quit packet, the listeners told, and the server closes the
    // connection, which ends the login; the other user sees the first leave.
    dialogs.clear();
    ASSERT_TRUE(server.SendAccessLevel(1, 0));
    expectedLevels.push_back(0);
    ASSERT_TRUE(waitFor([&] { return listener.levels == expectedLevels; }));
    EXPECT_EQ(dialogs, QStringList{warning(QStringLiteral("Ваш аккаунт был заблокирован."))});
    EXPECT_TRUE(waitFor([&] { return serverGot(1, QByteArray("\x02\x06\x00\x00\x00\x05", 6)); }));
    ASSERT_TRUE(waitFor([&] { return peer.Received("\x02" + z("editor")); }));
    ASSERT_TRUE(waitFor([&] { return !frontEnd.session; }));
}

} // namespace
