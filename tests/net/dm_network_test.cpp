/*
 * Drives TdmNetwork through client sessions with a fake socket, a scripted front end and a
 * settable clock. Creating a Harness runs the first login from the script and begins connecting; a
 * test then raises socket events or feeds raw server bytes, and checks what was sent, which
 * dialogs appeared and how the front end was called. TakeSent empties the record of sent bytes, so
 * calling it discards earlier traffic before the part under test. Table-driven tests build a new
 * Harness for each row, so no connection state carries over.
 */
#include "net/connection_packets.h"
#include "net/dm_network.h"
#include "net/packet_handlers.h"
#include "net/packet_size_limit.h"
#include "platform/message_dialog.h"
#include "platform/program_end.h"
#include "support/fake_tcp_client.h"
#include "support/global_test_state.h"
#include "support/packet_bytes.h"
#include "support/recording_front_end.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Id 0x02, the length 6 as four little-endian bytes, then 05. The length counts the five header
// bytes as well.
const QByteArray kQuit = hex("02 06 00 00 00 05");
const QByteArray kVersion6 = VariablePacket(0x02, hex("01 06 00 00 00"));

// Builds the reply to a login request: 03 00 for an accepted login, the level, then both sizes low
// byte first, so a width of 768 (0x0300) goes out as 00 03. The payload has 9 bytes and the packet
// 14.
QByteArray loginAccepted(uint8_t level, uint16_t width, uint16_t height) {
    QByteArray payload = hex("03 00");
    payload.append(char(level));
    payload.append(char(width & 0xFF)).append(char(width >> 8));
    payload.append(char(height & 0xFF)).append(char(height >> 8));
    payload.append(hex("00 00")); // no write areas: the whole map is writable
    return VariablePacket(0x02, payload);
}

// A handled packet: its id and the bytes its handler was given, without id or length field.
struct Dispatch {
    uint8_t id;
    QByteArray window;
    bool operator==(const Dispatch& other) const { return id == other.id && window == other.window; }
};

// One client session against a fake socket and a recording front end, from creation on.
struct Harness {
    Harness()
        : globals([this](TMessageKind kind, const QString& caption, const QString& text) {
              // A kind other than Error is recorded as a warning. The three-argument arg fills its
              // places in one pass, so a percent sign inside a text is not expanded.
              dialogs << QStringLiteral("%1|%2|%3")
                             .arg(kind == TMessageKind::Error ? "error" : "warning", caption, text);
          }) {
        input.Host = QStringLiteral("localhost");
        input.Port = 2597;
        input.Username = QStringLiteral("admin");
        input.Password = QStringLiteral("secret");
        input.DataDir = QStringLiteral("/data");
        // DataModuleCreate runs the first login at once, so the answer must be in the script
        // before that call.
        frontEnd.script.push_back(input);
        auto ownedClient = std::make_unique<FakeTcpClient>();
        // Taken before the move: the module owns the socket from then on, and this pointer is
        // valid as long as the module lives.
        client = ownedClient.get();
        network = std::make_unique<TdmNetwork>(std::move(ownedClient), frontEnd);
        network->SetClock([this] { return now; });
        frontEnd.onCancel = [this](QObject* dialog) { network->CheckClose(dialog); };
        network->DataModuleCreate();
    }
    // Members are destroyed in reverse order, so dispatched would go before network. The explicit
    // reset ends the module while everything its callbacks use still exists.
    ~Harness() { network.reset(); }

    // Leaves a logged-in session on a 64 by 48 map. The last TakeSent throws the login request
    // away, so tests start with nothing sent.
    void connectAndLogIn() {
        client->RaiseConnect();
        client->Receive(kVersion6);
        client->Receive(loginAccepted(2, 64, 48));
        client->TakeSent();
    }

    // A length of 0 declares a variable packet with its own length field. Another value is the
    // fixed size including the id, so 8 for id 0x06 gives a window of 7 bytes.
    void recordPackets(uint8_t id, uint32_t length) {
        RegisterPacketHandler(id,
                              std::make_unique<TPacketHandler>(length, [this, id](TEnhancedMemoryStream& s) {
                                  QByteArray window(s.GetSize(), '\0');
                                  s.Read(window.data(), s.GetSize());
                                  dispatched.push_back({id, window});
                              }));
    }

    QStringList dialogs;
    // Declared first: it outlives the connection module, whose destructor still unregisters.
    GlobalTestState globals;
    TLoginInput input;
    RecordingFrontEnd frontEnd;
    FakeTcpClient* client = nullptr;
    std::unique_ptr<TdmNetwork> network;
    std::vector<Dispatch> dispatched;
    // Milliseconds on the module's clock. Tests advance it by hand instead of waiting.
    int64_t now = 1'000'000'000;
};

class Network : public ::testing::Test, public Harness {};

// No socket event has been raised yet, so this is the state the Harness constructor leaves behind.
TEST_F(Network, CreationRunsTheFirstLoginAndStartsAnAttempt) {
    EXPECT_EQ(client->lastHost, QStringLiteral("localhost"));
    EXPECT_EQ(client->lastPort, 2597);
    EXPECT_EQ(frontEnd.statusText, QStringLiteral("Соединение"));
    EXPECT_TRUE(frontEnd.statusVisible);
    EXPECT_EQ(frontEnd.LoginDialog(), nullptr) << "the dialog is freed once the attempt started";
    EXPECT_EQ(network->State(), TdmNetwork::TState::Connecting);
    EXPECT_TRUE(PacketHandlers[0x02]);
}

// dispatchedAfterChunk needs one entry per chunk and holds running totals: {0, 1} means that the
// first chunk completed nothing and the second completed one packet.
struct CutRow {
    const char* what;
    std::vector<QByteArray> chunks;
    std::vector<size_t> dispatchedAfterChunk;
    std::vector<Dispatch> expected;
    int quits;
};

// A length includes its header, so 5 is the smallest valid one. After a bad id or length the
// packet borders are unknown, so the rest of the chunk is dropped and a quit is sent, yet later
// chunks are still read: in the 0x77 row the 06 packet behind the bad id is lost and the one in
// the next chunk is handled.
TEST(NetworkTable, ReceivedBytesAreCutIntoPackets) {
    const CutRow rows[] = {
        {"two packets in one chunk",
         {hex("0c 07 00 00 00 aa bb 06 01 02 03 04 05 06 07")},
         {2},
         {{0x0C, hex("aa bb")}, {0x06, hex("01 02 03 04 05 06 07")}},
         0},
        {"a split packet", {hex("0c 07 00 00 00 aa"), hex("bb")}, {0, 1}, {{0x0C, hex("aa bb")}}, 0},
        {"a partial length field", {hex("0c 07 00"), hex("00 00 aa bb")}, {0, 1}, {{0x0C, hex("aa bb")}}, 0},
        {"an empty variable packet", {hex("0c 05 00 00 00")}, {1}, {{0x0C, QByteArray()}}, 0},
        {"an unknown id mid-stream drops everything",
         {hex("0c 06 00 00 00 01 77 06 01 02 03 04 05 06 07"), hex("06 09 09 09 09 09 09 09")},
         {1, 2},
         {{0x0C, hex("01")}, {0x06, hex("09 09 09 09 09 09 09")}},
         1},
        {"length 0", {hex("0c 00 00 00 00 06 01 02 03 04 05 06 07")}, {0}, {}, 1},
        {"length 3", {hex("0c 03 00 00 00 06 01 02 03 04 05 06 07")}, {0}, {}, 1},
        {"a length above the limit", {hex("0c ff ff ff 7f")}, {0}, {}, 1},
    };
    for (const auto& row : rows) {
        Harness h;
        h.client->RaiseConnect();
        h.recordPackets(0x0C, 0);
        h.recordPackets(0x06, 8);
        for (size_t i = 0; i < row.chunks.size(); ++i) {
            h.client->Receive(row.chunks[i]);
            EXPECT_EQ(h.dispatched.size(), row.dispatchedAfterChunk[i]) << row.what << ", chunk " << i;
        }
        EXPECT_EQ(h.dispatched, row.expected) << row.what;
        EXPECT_EQ(h.client->TakeSent(), row.quits == 1 ? kQuit : QByteArray()) << row.what;
        // Holds for refused streams too. Leftover bytes would otherwise be joined to the next
        // chunk and misread.
        EXPECT_EQ(h.network->ReceiveQueue().GetSize(), 0) << row.what;
    }
}

TEST_F(Network, AFailingReceiverIsReportedOnceAndThePacketsBehindItGoOn) {
    client->RaiseConnect();
    recordPackets(0x0C, 0);
    RegisterPacketHandler(0x20, std::make_unique<TPacketHandler>(2, [](TEnhancedMemoryStream&) {
                              throw std::runtime_error("broken receiver");
                          }));
    // The two bytes of 0x20 come first and a whole 0x0C packet follows in the same chunk. The
    // exception must not stop the cutting loop, or the packet with 02 would be lost.
    client->Receive(hex("20 01 0c 06 00 00 00 02"));
    client->Receive(hex("0c 06 00 00 00 03"));
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.value(0).endsWith(QStringLiteral("broken receiver")));
    EXPECT_EQ(dispatched, (std::vector<Dispatch>{{0x0C, hex("02")}, {0x0C, hex("03")}}));
}

TEST_F(Network, Version6SendsTheLoginRequestAndForgetsThePassword) {
    client->RaiseConnect();
    client->Receive(kVersion6);
    EXPECT_EQ(frontEnd.statusText, QStringLiteral("Авторизация"));
    // The payload is 03 and both strings with their closing zeros: 1 + 6 + 7 = 14 bytes. The size
    // is passed because of the inner zeros, and the literal is split because the a of admin would
    // count as another hex digit of the escape.
    EXPECT_EQ(client->TakeSent(), VariablePacket(0x02, QByteArray("\x03"
                                                                  "admin\0secret\0",
                                                                  14)));
    EXPECT_EQ(network->State(), TdmNetwork::TState::Authorising);
    client->Receive(kVersion6);
    EXPECT_EQ(client->TakeSent(), QByteArray()) << "a second version packet is ignored";
}

TEST_F(Network, AnotherVersionIsAnErrorAndAQuit) {
    client->RaiseConnect();
    client->Receive(VariablePacket(0x02, hex("01 05 00 00 00")));
    EXPECT_EQ(
        dialogs,
        QStringList{"error|Ошибка|Неизвестная версия протокола. Возможно вам надо обновить ваш клиент."});
    // The quit is the whole output, so no login request went out for version 5.
    EXPECT_EQ(client->TakeSent(), kQuit);
}

TEST(NetworkTable, RefusedLoginsShowTheirWarning) {
    const char* texts[] = {"Указанный вами аккаунт не существует.", "Вы указали не правильный пароль.",
                           "В данный момент к серверу уже подключен клиент использующий этот аккаунт.",
                           "У указанного вами аккаунта нет доступа."};
    // Results 1 to 4 select texts[result - 1]. Result 5 is the first without a text and must show
    // no dialog.
    for (uint8_t result = 1; result <= 5; ++result) {
        Harness h;
        h.client->RaiseConnect();
        h.client->Receive(kVersion6);
        h.client->TakeSent();
        QByteArray payload = hex("03");
        payload.append(char(result));
        h.client->Receive(VariablePacket(0x02, payload));
        const QStringList expected =
            result <= 4
                ? QStringList{QStringLiteral("warning|Ошибка|") + QString::fromUtf8(texts[result - 1])}
                : QStringList{};
        EXPECT_EQ(h.dialogs, expected) << int(result);
        EXPECT_EQ(h.frontEnd.statusText, QStringLiteral("Авторизация")) << int(result);
        EXPECT_EQ(h.client->TakeSent(), QByteArray()) << "the client waits for the server to close";
    }
}

TEST_F(Network, AnAcceptedLoginBuildsTheSessionInOrder) {
    client->RaiseConnect();
    client->Receive(kVersion6);
    // Drops the calls made while connecting and authorising, so the list below begins with the
    // login result.
    frontEnd.calls.clear();
    client->Receive(loginAccepted(255, 768, 512));
    // The exact list pins the order: the landscape exists before its write map is updated, and the
    // windows are created before the main one is shown.
    EXPECT_EQ(frontEnd.calls, (QStringList{"Status:Инициализация", "RepaintStatusWindow",
                                           "CreateGameResources:/data", "CreateLandscape:768x512",
                                           "UpdateWriteMap:0", "CreateWindows", "ShowMainWindow"}));
    EXPECT_EQ(network->AccessLevel(), TAccessLevel::alAdministrator);
    EXPECT_FALSE(frontEnd.statusVisible);
    EXPECT_TRUE(network->NoOpTimer().isActive());
    // By the formula in the next test this map needs 2 * 768 * 512 + 64 = 786,496 bytes, well
    // below 16 MiB, so the limit stays there.
    EXPECT_EQ(MaxPacketSize(), 16u * 1024 * 1024);

    frontEnd.calls.clear();
    client->Receive(loginAccepted(255, 768, 512));
    client->Receive(kVersion6);
    EXPECT_TRUE(frontEnd.calls.isEmpty()) << "a repeated result or version packet changes nothing";
}

TEST_F(Network, ALargeMapRaisesThePacketLimitToAWholeRadarMap) {
    client->RaiseConnect();
    client->Receive(kVersion6);
    client->Receive(loginAccepted(2, 8191, 8191));
    // This is 134,185,026 bytes, far above the 16 MiB that a small map gets.
    EXPECT_EQ(MaxPacketSize(), 2u * 8191 * 8191 + 64);
}

// A side of 8191 is accepted in the test above, so 8192 is the first one too large.
TEST(NetworkTable, AFailureWhileBuildingTheSessionGoesBackToTheLogin) {
    const struct {
        const char* what;
        uint16_t width, height;
        bool failResources;
    } rows[] = {{"width 0", 0, 10, false}, {"height 8192", 10, 8192, false}, {"no data files", 10, 10, true}};
    for (const auto& row : rows) {
        Harness h;
        h.frontEnd.failGameResources = row.failResources;
        h.client->RaiseConnect();
        h.client->Receive(kVersion6);
        h.client->TakeSent();
        h.client->Receive(loginAccepted(2, row.width, row.height));
        EXPECT_EQ(h.dialogs.size(), 1) << row.what;
        EXPECT_EQ(h.client->TakeSent(), kQuit) << row.what;
        EXPECT_FALSE(h.frontEnd.gameResources || h.frontEnd.landscape || h.frontEnd.mainWindow) << row.what;
        EXPECT_FALSE(h.network->NoOpTimer().isActive()) << row.what;
        h.client->RaiseDisconnect();
        // One run at creation and one after the failed session's connection has ended.
        EXPECT_EQ(h.frontEnd.loginDialogRuns, 2) << row.what;
    }
}

TEST_F(Network, PausesFollowTheServerState) {
    connectAndLogIn();
    client->Receive(VariablePacket(0x02, hex("04 01")));
    EXPECT_EQ(frontEnd.statusText, QStringLiteral("Сервер преостановлен."));
    EXPECT_TRUE(frontEnd.statusVisible);
    EXPECT_TRUE(frontEnd.modalWait);
    EXPECT_FALSE(network->NoOpTimer().isActive());

    // The 17 bytes are 04 02, Backup, a line feed, running and a closing zero. B is a hex digit,
    // so the literal is split after the escape. The line feed becomes CR LF in the status text.
    client->Receive(VariablePacket(0x02, QByteArray("\x04\x02"
                                                    "Backup\nrunning\0",
                                                    17)));
    EXPECT_EQ(frontEnd.statusText, QStringLiteral("Backup\r\nrunning"));
    client->Receive(VariablePacket(0x02, hex("04 07")));
    EXPECT_EQ(frontEnd.statusText, QStringLiteral("Backup\r\nrunning")) << "other states keep the text";

    client->Receive(VariablePacket(0x02, hex("04 00")));
    EXPECT_FALSE(frontEnd.statusVisible);
    EXPECT_FALSE(frontEnd.modalWait);
    EXPECT_TRUE(network->NoOpTimer().isActive());
    // Three packets carried a state other than 0 (1, 2 and 7), and one wait request is expected
    // for each, even though the wait was already on.
    EXPECT_EQ(frontEnd.calls.count(QStringLiteral("BeginModalWait")), 3);
}

// Ticks are called directly. The first comes 30 s after the login and sends ff. The next comes 10
// s after a Send and stays quiet. The last comes 36 s after that Send and sends ff again.
TEST_F(Network, KeepAliveGoesOutOnlyAfterIdleTime) {
    connectAndLogIn();
    now += 30'000;
    network->tmNoOpTimer();
    EXPECT_EQ(client->TakeSent(), hex("ff"));

    now += 20'000;
    network->Send(std::make_unique<TNoOpPacket>());
    client->TakeSent();
    now += 10'000;
    network->tmNoOpTimer();
    EXPECT_EQ(client->TakeSent(), QByteArray()) << "something was sent 10 s before the tick";

    now += 26'000;
    network->tmNoOpTimer();
    EXPECT_EQ(client->TakeSent(), hex("ff"));
}

TEST_F(Network, AResumeWhileRunningNeitherRestartsNorStampsTheKeepAlive) {
    connectAndLogIn();
    now += 30'000;
    // If this resume counted as activity, the idle time would fall to 0 and the tick below would
    // send nothing.
    client->Receive(VariablePacket(0x02, hex("04 00")));
    network->tmNoOpTimer();
    EXPECT_EQ(client->TakeSent(), hex("ff"));
}

TEST_F(Network, BytesTheSocketDoesNotTakeStayQueuedInOrder) {
    client->RaiseConnect();
    // The quit has six bytes, so a limit of 2 needs three sends within one Send call.
    client->sendLimit = 2;
    network->Send(std::make_unique<TQuitPacket>());
    EXPECT_EQ(client->TakeSent(), kQuit) << "the flush loop offers the rest until the socket takes nothing";
    client->sendLimit = 0;
    network->Send(std::make_unique<TNoOpPacket>());
    EXPECT_EQ(client->TakeSent(), QByteArray());
    // Lifts the limit. OnCanSend must then flush the queued byte without another Send.
    client->sendLimit = -1;
    client->events.OnCanSend();
    EXPECT_EQ(client->TakeSent(), hex("ff"));
}

TEST_F(Network, PacketsWithoutAConnectionAreDropped) {
    network->Send(std::make_unique<TNoOpPacket>());
    EXPECT_EQ(client->TakeSent(), QByteArray());
}

TEST_F(Network, TheEndOfAConnectionFreesTheSessionBeforeTheLoginDialog) {
    connectAndLogIn();
    frontEnd.calls.clear();
    // An empty entry is a cancelled dialog. It reaches CheckClose through onCancel, and with the
    // main window already freed the program ends.
    frontEnd.script.push_back(std::nullopt);
    client->RaiseDisconnect();
    // The dialog is created first but run last, so the old session is gone before the user can
    // answer.
    EXPECT_EQ(frontEnd.calls.mid(0, 3), (QStringList{"CreateLoginDialog", "FreeSession", "ExecLoginDialog"}));
    EXPECT_FALSE(network->NoOpTimer().isActive());
    EXPECT_TRUE(ProgramEndRequested()) << "cancelling with no main window ends the program";
}

TEST_F(Network, AnErrorAndADisconnectOfOneConnectionShowOneLoginDialog) {
    connectAndLogIn();
    frontEnd.script.push_back(std::nullopt);
    // The false says that the connection is gone, so the error alone ends it and the disconnect
    // behind it has nothing left to end.
    client->RaiseError(QStringLiteral("Connection reset by peer"), false);
    client->RaiseDisconnect();
    EXPECT_EQ(dialogs, QStringList{"error|Ошибка соединения|Connection reset by peer"});
    EXPECT_EQ(frontEnd.loginDialogRuns, 2);
    EXPECT_TRUE(ProgramEndRequested());
}

TEST_F(Network, AnErrorWhileStillConnectedOnlyReports) {
    connectAndLogIn();
    // With true the socket is still connected: the session is kept, and the login at creation
    // remains the sole run.
    client->RaiseError(QStringLiteral("Temporary failure"), true);
    EXPECT_EQ(frontEnd.loginDialogRuns, 1);
    EXPECT_EQ(network->State(), TdmNetwork::TState::LoggedIn);
}

// The three runs are the one at creation, the one after the refusal, which answers nowhere, and
// the one after that attempt fails to start, which is cancelled. A disconnect arriving after that
// must not open a fourth.
TEST_F(Network, AnAttemptThatCannotStartShowsTheDialogAgain) {
    client->connectSucceeds = false;
    TLoginInput second = input;
    second.Host = QStringLiteral("nowhere");
    frontEnd.script.push_back(second);
    frontEnd.script.push_back(std::nullopt);
    client->RaiseError(QStringLiteral("refused"), false);
    EXPECT_EQ(client->lastHost, QStringLiteral("nowhere"));
    EXPECT_EQ(frontEnd.loginDialogRuns, 3);
    EXPECT_EQ(dialogs, (QStringList{"error|Ошибка соединения|refused",
                                    "error|Ошибка|Невозможно установить соединение с указанным сервером."}));
    EXPECT_TRUE(ProgramEndRequested());
    client->RaiseDisconnect();
    EXPECT_EQ(frontEnd.loginDialogRuns, 3) << "the attempt already ended";
}

TEST_F(Network, ClosingTheMainWindowDuringAPauseEndsTheProgramWhenThePauseEnds) {
    connectAndLogIn();
    client->Receive(VariablePacket(0x02, hex("04 01")));
    // During a pause the close request is remembered and carried out when state 0 arrives.
    network->CheckClose(frontEnd.MainWindow());
    EXPECT_FALSE(ProgramEndRequested());
    client->Receive(VariablePacket(0x02, hex("04 00")));
    EXPECT_TRUE(ProgramEndRequested());
}

TEST_F(Network, ClosingTheMainWindowWhileRunningEndsTheProgram) {
    connectAndLogIn();
    network->CheckClose(frontEnd.MainWindow());
    EXPECT_TRUE(ProgramEndRequested());
}

TEST_F(Network, TheLoginWaitsUntilOpenDialogsOfTheSessionHaveReturned) {
    connectAndLogIn();
    frontEnd.script.push_back(std::nullopt);
    {
        // Counts as an open modal loop while it lives. Freeing the session now would remove
        // windows that code inside the loop may still use, so the module asks for dialogs to be
        // rejected and waits.
        TModalLoopGuard dialogOfAWindow;
        client->RaiseDisconnect();
        EXPECT_TRUE(frontEnd.calls.contains(QStringLiteral("RejectModalDialogs")));
        EXPECT_EQ(frontEnd.loginDialogRuns, 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(frontEnd.loginDialogRuns, 1) << "still inside the dialog's loop";
    }
    // The module looks again from the event loop, so events must run before the login appears.
    EXPECT_TRUE(QTest::qWaitFor([this] { return frontEnd.loginDialogRuns == 2; }, 2000));
    EXPECT_FALSE(frontEnd.mainWindow);
}

TEST_F(Network, ALoopThatStaysOpenIsPolledWithoutSpinning) {
    connectAndLogIn();
    frontEnd.script.push_back(std::nullopt);
    {
        // The recording front end closes nothing, like a loop no rejection can reach.
        TModalLoopGuard loopThatStaysOpen;
        QElapsedTimer waited;
        waited.start();
        client->RaiseDisconnect();
        // The bound uses measured time because qWait can overrun: 300 ms allow 17 looks, 400 ms
        // allow 22.
        QTest::qWait(300);
        // At most one look every 20 ms; a re-post on a zero timer looks thousands of times.
        EXPECT_LE(frontEnd.calls.count(QStringLiteral("RejectModalDialogs")), 2 + waited.elapsed() / 20);
        EXPECT_EQ(frontEnd.loginDialogRuns, 1);
    }
    EXPECT_TRUE(QTest::qWaitFor([this] { return frontEnd.loginDialogRuns == 2; }, 2000));
}

TEST_F(Network, ThePauseModeEndsWithTheConnection) {
    connectAndLogIn();
    client->Receive(VariablePacket(0x02, hex("04 01")));
    frontEnd.script.push_back(std::nullopt);
    // No state 0 has arrived, so the disconnect itself must lift the modal wait and hide the
    // status.
    client->RaiseDisconnect();
    EXPECT_FALSE(frontEnd.modalWait);
    EXPECT_FALSE(frontEnd.statusVisible);
}

} // namespace
