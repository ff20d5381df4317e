/*
 * Exercises TcpClientComponent over loopback sockets against a test server, and then the
 * TdmNetwork module running on that component. A Recorder hooks into the client's events, logs
 * them in order and reads the incoming bytes, so tests can compare the exact sequence of
 * callbacks. Progress depends on the Qt event loop: tests wait for a condition, then drain posted
 * events so that a surplus callback would show up. The rules under test are that callbacks do not
 * nest, that an attempt ends with either one error or one disconnect, and that a replaced attempt
 * stays silent.
 */
#include "net/dm_network.h"
#include "net/packet_handlers.h"
#include "net/packet_size_limit.h"
#include "net/tcp_client_component.h"
#include "platform/message_dialog.h"
#include "platform/program_end.h"
#include "support/global_test_state.h"
#include "support/recording_front_end.h"
#include "support/test_map_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

constexpr int kTimeoutMs = 10000;

// Keeps processing events while it waits, without which no socket signal would arrive. It returns
// false on a timeout, so callers assert on the result.
bool waitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, kTimeoutMs);
}

// Runs a nested event loop, as a modal dialog inside a callback would, until the condition holds.
// It turns the loop by hand: once a test asked the program to end, QEventLoop::exec() returns at
// once for the rest of the test program.
bool runNestedLoopUntil(const std::function<bool()>& condition) {
    QEventLoop loop;
    QTimer wakeUp;
    // Wakes the loop every 5 ms, since WaitForMoreEvents would otherwise block without rechecking
    // the condition or the time limit.
    wakeUp.start(5);
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition() && !elapsed.hasExpired(kTimeoutMs))
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return condition();
}

// Lets posted deliveries run without waiting for anything new from the network.
void drainPostedEvents() {
    // Several passes, because handling one event may post the next.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

// Port 0 lets the system choose a free port. The number has to be read before the close;
// afterwards nobody listens there, so a connection attempt is refused.
uint16_t closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const uint16_t port = probe.serverPort();
    probe.close();
    return port;
}

// Records every callback in order, reads everything on receive, and notices a callback that runs
// inside another one.
class Recorder {
public:
    explicit Recorder(TcpClientComponent& AClient) : client(AClient) {
        TTcpClient::Events events;
        events.OnConnect = [this] { Enter(QStringLiteral("connect"), [] {}); };
        events.OnCanSend = [this] {
            Enter(QStringLiteral("cansend"), [this] {
                if (onCanSend)
                    onCanSend();
            });
        };
        events.OnError = [this](const QString& text) {
            errorText = text;
            // Sampled inside the callback, because the rule concerns the state the client reports
            // at that very moment.
            connectedInError = client.Connected();
            Enter(QStringLiteral("error"), [] {});
        };
        events.OnDisconnect = [this] { Enter(QStringLiteral("disconnect"), [] {}); };
        events.OnReceive = [this] {
            Enter(QStringLiteral("receive"), [this] {
                char buffer[4096];
                // With a limit, one Get of at most that many bytes is made and the rest stays
                // unread; without one, the loop reads until Get returns nothing more.
                const int size = readLimit > 0 ? readLimit : int(sizeof buffer);
                for (int count; (count = client.Get(buffer, size)) > 0;) {
                    received.append(buffer, count);
                    if (readLimit > 0)
                        break;
                }
                // Runs after the read, so a test's hook already finds the new bytes in received.
                if (onReceive)
                    onReceive();
            });
        };
        client.SetEvents(std::move(events));
    }

    int Count(const QString& event) const { return int(std::count(log.begin(), log.end(), event)); }

    TcpClientComponent& client;
    QStringList log;
    QByteArray received;
    QString errorText;
    // Starts as true so that a test expecting false also fails if the error callback did not run.
    bool connectedInError = true;
    int depth = 0;
    int nested = 0;
    int readLimit = 0; // bytes read per receive callback; 0 reads everything
    std::function<void()> onReceive;
    std::function<void()> onCanSend;

private:
    void Enter(const QString& event, const std::function<void()>& body) {
        // A depth above zero means that another callback is still on the stack, which counts as a
        // nested delivery.
        if (depth > 0)
            ++nested;
        ++depth;
        log << event;
        body();
        --depth;
    }
};

class TcpClientComponentTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Listen()); }

    void ConnectToServer() {
        ASSERT_TRUE(client.Connect(QStringLiteral("127.0.0.1"), server.Port()));
        // Waits for both ends, as the client can report its connection before the server has
        // accepted it.
        ASSERT_TRUE(
            waitFor([&] { return recorder.Count(QStringLiteral("connect")) == 1 && server.HasClient(); }));
    }

    TestMapServer server;
    TcpClientComponent client;
    // Declared after the client because its initialiser installs the callbacks on it.
    Recorder recorder{client};
};

TEST_F(TcpClientComponentTest, ConnectsReceivesSendsAndEndsOnceWhenTheServerCloses) {
    EXPECT_EQ(client.Send("x", 1), 0) << "nothing is taken before an attempt";
    ConnectToServer();
    EXPECT_TRUE(client.Connected());

    ASSERT_TRUE(server.Send(ServerPacket::ProtocolVersion(6)));
    ASSERT_TRUE(waitFor([&] { return recorder.received.size() == 10; }));
    // Id 02, length 0a, sub-id 01 and the version as four bytes: 1 + 4 + 1 + 4 = 10.
    EXPECT_EQ(recorder.received, QByteArray::fromHex("02 0a 00 00 00 01 06 00 00 00"));

    const QByteArray quit = QByteArray::fromHex("02 06 00 00 00 05");
    const QByteArray noOp = QByteArray::fromHex("ff");
    EXPECT_EQ(client.Send(quit.constData(), int(quit.size())), quit.size());
    EXPECT_EQ(client.Send(noOp.constData(), int(noOp.size())), 1);
    // The two sends travel as one byte stream; the server has to cut them back into a 6-byte
    // packet and a 1-byte one.
    ASSERT_TRUE(waitFor([&] { return server.Received().size() == 2; }));
    EXPECT_EQ(server.Received()[0].Bytes, quit);
    EXPECT_EQ(server.Received()[1].Id, 0xFF);

    server.CloseConnection();
    ASSERT_TRUE(waitFor([&] { return recorder.Count(QStringLiteral("disconnect")) == 1; }));
    // Gives a second disconnect the chance to arrive before the log is compared.
    drainPostedEvents();
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(client.Send("x", 1), 0);
    EXPECT_EQ(recorder.log, QStringList({"connect", "cansend", "receive", "disconnect"}))
        << "a server close is no error";
    EXPECT_EQ(recorder.nested, 0);
}

TEST_F(TcpClientComponentTest, AnAttemptThatCannotStartReturnsFalseAndRaisesNothing) {
    struct Row {
        QString host;
        uint16_t port;
    };
    // An empty host and a port of 0 are the two inputs that fail before any attempt begins.
    const Row rows[] = {{QString(), server.Port()}, {QStringLiteral("127.0.0.1"), 0}};
    for (const Row& row : rows) {
        EXPECT_FALSE(client.Connect(row.host, row.port)) << row.host.toStdString() << ':' << row.port;
        drainPostedEvents();
        EXPECT_TRUE(recorder.log.isEmpty());
        EXPECT_FALSE(client.Connected());
    }
}

TEST_F(TcpClientComponentTest, NestedLoopInACallbackGetsNoDeliveryAndTheRestFollowsAfterIt) {
    ConnectToServer();
    bool nestedLoopEnded = false;
    // Starts at -1, so the later check for 0 also fails if the callback did not run.
    qsizetype logDuringLoop = -1;
    bool first = true;
    recorder.onReceive = [&] {
        // exchange returns the old value and stores false, so only the first receive runs the
        // nested loop and the second one just reads.
        if (!std::exchange(first, false))
            return;
        // The running receive is already in the log by now, so a later difference of 0 means that
        // nothing was delivered during the loop.
        const qsizetype before = recorder.log.size();
        // The server sends more and closes while this callback still runs.
        server.Send(ServerPacket::ServerState(1));
        server.CloseConnection();
        nestedLoopEnded = runNestedLoopUntil([&] { return !client.Connected(); });
        logDuringLoop = recorder.log.size() - before;
    };
    const QByteArray paused = ServerPacket::ServerState(2, QStringLiteral("пауза"));
    server.Send(paused);

    ASSERT_TRUE(waitFor([&] { return recorder.Count(QStringLiteral("disconnect")) >= 1; }));
    drainPostedEvents();
    EXPECT_TRUE(nestedLoopEnded) << "the socket saw the close inside the nested loop";
    EXPECT_EQ(logDuringLoop, 0) << "nothing is delivered inside a running callback";
    EXPECT_EQ(recorder.nested, 0);
    EXPECT_EQ(recorder.received, paused + ServerPacket::ServerState(1))
        << "bytes that came during the loop are read";
    // The second receive brings the bytes held back during the loop, and the disconnect comes only
    // after them.
    EXPECT_EQ(recorder.log, QStringList({"connect", "cansend", "receive", "receive", "disconnect"}));
}

TEST_F(TcpClientComponentTest, BytesLeftUnreadByACallbackAreAnnouncedAgain) {
    ConnectToServer();
    recorder.readLimit = 4;
    server.Send("0123456789");
    ASSERT_TRUE(waitFor([&] { return recorder.received.size() == 10; }));
    drainPostedEvents();
    EXPECT_EQ(recorder.received, QByteArray("0123456789"));
    // Ten bytes at four per callback take 4 + 4 + 2, so the client must raise receive again twice
    // for data that had already arrived.
    EXPECT_EQ(recorder.Count(QStringLiteral("receive")), 3);
}

TEST_F(TcpClientComponentTest, RefusedAttemptEndsWithOneErrorWhileNotConnected) {
    ASSERT_TRUE(client.Connect(QStringLiteral("127.0.0.1"), closedPort()));
    EXPECT_EQ(client.Send("x", 1), 0) << "nothing is taken while connecting";
    ASSERT_TRUE(waitFor([&] { return recorder.Count(QStringLiteral("error")) == 1; }));
    drainPostedEvents();
    // Draining covers events already posted; this short wait also catches a disconnect that would
    // come a little later.
    QTest::qWait(50);
    EXPECT_EQ(recorder.log, QStringList({"error"})) << "the error is the end: no disconnect follows";
    EXPECT_FALSE(recorder.connectedInError);
    EXPECT_FALSE(recorder.errorText.isEmpty());
}

TEST_F(TcpClientComponentTest, ASecondConnectDropsWhatTheFirstSocketStillReports) {
    // The first attempt's refusal must not reach the attempt that replaced it.
    ASSERT_TRUE(client.Connect(QStringLiteral("127.0.0.1"), closedPort()));
    // Starts while the first attempt is still open, so its refusal may come in during this wait.
    ConnectToServer();
    drainPostedEvents();
    EXPECT_EQ(recorder.log, QStringList({"connect", "cansend"}));
    EXPECT_TRUE(client.Connected());
}

TEST_F(TcpClientComponentTest, AStaleDisconnectPendingAtANewConnectDoesNotEndIt) {
    ConnectToServer();
    // Inside a callback the first connection ends; its disconnect is pending when the callback
    // starts the next attempt, as the login dialog does from inside a connection event.
    bool first = true;
    recorder.onReceive = [&] {
        if (!std::exchange(first, false))
            return;
        server.CloseConnection();
        // The nested loop lets the socket notice the close, but the disconnect is held back as
        // long as this callback runs.
        ASSERT_TRUE(runNestedLoopUntil([&] { return !client.Connected(); }));
        // Must discard that pending disconnect; otherwise it would be raised after the callback
        // and be taken for the end of the new connection.
        ASSERT_TRUE(client.Connect(QStringLiteral("127.0.0.1"), server.Port()));
    };
    server.Send(ServerPacket::ServerState(0));
    ASSERT_TRUE(waitFor([&] { return recorder.Count(QStringLiteral("connect")) == 2; }));
    drainPostedEvents();
    // No disconnect stands between the two connections, although the first one was closed by the
    // server.
    EXPECT_EQ(recorder.log, QStringList({"connect", "cansend", "receive", "connect", "cansend"}));
    EXPECT_TRUE(client.Connected());
    EXPECT_EQ(server.ConnectionCount(), 2);

    // Dropping the stale disconnect must not swallow the real one: the second connection still
    // reports its own end, once.
    server.CloseConnection();
    ASSERT_TRUE(waitFor([&] { return recorder.Count(QStringLiteral("disconnect")) == 1; }));
    drainPostedEvents();
    EXPECT_EQ(recorder.Count(QStringLiteral("disconnect")), 1);
    EXPECT_EQ(recorder.Count(QStringLiteral("error")), 0);
}

TEST_F(TcpClientComponentTest, ABurstLargerThanTheSocketBuffersArrivesWholeInBothDirections) {
    ConnectToServer();

    // Three 1 MiB block requests: more than the component lets the socket hold unsent.
    QByteArray outgoing;
    // A 5-byte header and 1 MiB - 5 of data make each packet exactly 1 MiB, so packet i starts at
    // i MiB. The fill byte i would reveal mixed-up blocks.
    for (int i = 0; i < 3; ++i)
        outgoing += ServerPacket::Variable(0x04, QByteArray(1024 * 1024 - 5, char(i)));
    qsizetype offset = 0;
    // Send may take only part of the data, so offset advances by what was taken. A result of 0
    // ends the loop, and the can-send callback resumes from the same offset.
    auto flush = [&] {
        while (offset < outgoing.size()) {
            const int taken = client.Send(outgoing.constData() + offset, int(outgoing.size() - offset));
            if (taken <= 0)
                return;
            offset += taken;
        }
    };
    // Installed before the first flush, so that no can-send event caused by it is missed.
    recorder.onCanSend = flush;
    flush();
    EXPECT_LT(offset, outgoing.size()) << "the socket takes at most its bound at once";
    ASSERT_TRUE(waitFor([&] { return server.Received().size() == 3; }));
    EXPECT_FALSE(server.FramingError());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(server.Received()[size_t(i)].Bytes, outgoing.mid(i * 1024 * 1024, 1024 * 1024));

    // The server's burst is followed by its close: every byte comes before the one disconnect.
    const QByteArray incoming(3 * 1024 * 1024 + 17, 'z');
    // The extra 17 bytes keep the burst from being a multiple of the recorder's 4096-byte buffer.
    server.Send(incoming);
    server.CloseConnection();
    ASSERT_TRUE(waitFor([&] { return recorder.Count(QStringLiteral("disconnect")) == 1; }));
    drainPostedEvents();
    EXPECT_EQ(recorder.received.size(), incoming.size());
    EXPECT_EQ(recorder.log.last(), QStringLiteral("disconnect"));
    EXPECT_EQ(recorder.Count(QStringLiteral("disconnect")), 1);
    EXPECT_EQ(recorder.Count(QStringLiteral("error")), 0);
}

// The connection module on this component against the test server: the component's way of
// ending an attempt must give one dialog and one return to the login per attempt.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Listen());
        server.SetAutoLogin(true);
        // Collects message dialogs as caption|text instead of showing them, so a test can count
        // them and check the caption.
        globals.emplace([this](TMessageKind, const QString& caption, const QString& text) {
            dialogs << caption + QLatin1Char('|') + text;
        });
        frontEnd.onCancel = [this](QObject* dialog) { network->CheckClose(dialog); };
    }
    void TearDown() override {
        // The module goes first, while the global state that was set up before it is still in
        // place.
        network.reset();
        globals.reset();
    }

    // Creates the module, whose first login dialog answers with a login to APort and whose next
    // one is cancelled.
    void Start(uint16_t APort) {
        TLoginInput input;
        input.Host = QStringLiteral("127.0.0.1");
        input.Port = APort;
        input.Username = QStringLiteral("admin");
        input.Password = QStringLiteral("secret");
        input.DataDir = QStringLiteral("/data");
        frontEnd.script.push_back(input);
        // An empty entry stands for a cancelled dialog; it triggers onCancel and, through
        // CheckClose, the end of the program that the tests wait for.
        frontEnd.script.push_back(std::nullopt);
        // The pointer is stored before DataModuleCreate is called, because that call runs the
        // first login dialog and onCancel reaches the module through this member.
        network = std::make_unique<TdmNetwork>(std::make_unique<TcpClientComponent>(), frontEnd);
        network->DataModuleCreate();
        ASSERT_EQ(network->State(), TdmNetwork::TState::Connecting);
    }

    TestMapServer server;
    RecordingFrontEnd frontEnd;
    std::unique_ptr<TdmNetwork> network;
    QStringList dialogs;
    std::optional<GlobalTestState> globals;
};

TEST_F(SessionTest, LogsInAndReturnsToTheLoginWithoutADialogWhenTheServerCloses) {
    Start(server.Port());
    ASSERT_TRUE(waitFor([&] { return network->State() == TdmNetwork::TState::LoggedIn; }));
    ASSERT_EQ(server.CountReceived(0x02, 0x03), 1);
    // The literal is split because the a of admin is a hex digit and would join the \x03 escape.
    // The explicit 14 is 1 + 6 + 7, counting both terminating zeros.
    EXPECT_EQ(server.Received()[0].Payload(), QByteArray("\x03"
                                                         "admin\0secret\0",
                                                         14));
    EXPECT_TRUE(frontEnd.calls.contains(QStringLiteral("CreateLandscape:64x64")));

    server.CloseConnection();
    // The program ends when the second login dialog is cancelled, so this condition shows that the
    // client got back to the login.
    ASSERT_TRUE(waitFor([&] { return ProgramEndRequested(); }));
    drainPostedEvents();
    // One run comes from Start and one from the return to the login; a third would mean that the
    // end was handled twice.
    EXPECT_EQ(frontEnd.loginDialogRuns, 2);
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(frontEnd.MainWindow(), nullptr);
}

TEST_F(SessionTest, ARefusedAttemptGivesOneErrorDialogAndOneLoginDialog) {
    Start(closedPort());
    ASSERT_TRUE(waitFor([&] { return ProgramEndRequested(); }));
    drainPostedEvents();
    QTest::qWait(50);
    // One entry shows that the refusal was not followed by a disconnect with a dialog of its own.
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0].startsWith(QStringLiteral("Ошибка соединения|"))) << dialogs[0].toStdString();
    EXPECT_EQ(frontEnd.loginDialogRuns, 2);
}

TEST_F(SessionTest, AQuitRequestMakesTheServerCloseAndTheClientReturnsToTheLogin) {
    Start(server.Port());
    ASSERT_TRUE(waitFor([&] { return network->State() == TdmNetwork::TState::LoggedIn; }));
    // Sends the quit request 0x02/0x05 and leaves the closing to the server, so the session ends
    // the same way as a server close, without a dialog.
    network->Disconnect();
    ASSERT_TRUE(waitFor([&] { return ProgramEndRequested(); }));
    EXPECT_EQ(server.CountReceived(0x02, 0x05), 1);
    EXPECT_EQ(frontEnd.loginDialogRuns, 2);
    EXPECT_TRUE(dialogs.isEmpty());
}

} // namespace
