/*
 * Runs the whole program start in-process, with a fake client and a recording front end in place
 * of the network and the windows. The cases cover a cancelled first login, an end requested while
 * logged in, and a resource file that cannot be found. The factories in TStartupParts hand
 * ownership to the program and leave raw pointers behind, through which a test drives the session.
 * Process-wide state, such as the end request and the dialog handler, is put back by the test that
 * changes it.
 */
#include "app/program_startup.h"
#include "net/dm_network.h"
#include "net/packet_handlers.h"
#include "platform/program_end.h"
#include "support/fake_tcp_client.h"
#include "support/recording_front_end.h"

#include "platform/message_dialog.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A session whose main window registers a receiver and removes it when it is freed, as the real
// windows do, so that shut-down order can be observed.
class SessionFrontEnd : public RecordingFrontEnd {
public:
    void CreateWindows() override {
        RecordingFrontEnd::CreateWindows();
        RegisterPacketHandler(0x0C, std::make_unique<TPacketHandler>(0, [](TEnhancedMemoryStream&) {}));
        ownsReceiver = true;
    }
    ~SessionFrontEnd() override {
        // Freed last, after the tables were emptied: the slot must already be clear.
        if (ownsReceiver) {
            // Read before the next line clears the slot, which would make the answer true
            // regardless.
            slotWasEmptyAtTeardown = PacketHandlers[0x0C] == nullptr;
            RegisterPacketHandler(0x0C, nullptr);
        }
    }
    bool ownsReceiver = false;
    // Static, because the test reads it after RunProgram, when the front end has already been
    // destroyed.
    static inline bool slotWasEmptyAtTeardown = false;
};

// A resource file without resources, enough for start-up to open.
QString emptyResourceFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("vellmar.dat"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QByteArray(4, '\0'));
    return path;
}

// The client variable is filled in only when the program calls CreateClient, so it must outlive
// the run.
TStartupParts partsWith(std::function<std::unique_ptr<TNetworkFrontEnd>()> frontEnd, FakeTcpClient** client) {
    // Static, so the folder and its resource file still exist when RunProgram opens them after
    // this function has returned.
    static QTemporaryDir dir;
    TStartupParts parts;
    parts.ResourceFile = emptyResourceFile(dir);
    parts.CreateFrontEnd = std::move(frontEnd);
    parts.CreateClient = [client] {
        auto owned = std::make_unique<FakeTcpClient>();
        *client = owned.get();
        return owned;
    };
    return parts;
}

TEST(ProgramStartup, CancellingTheFirstLoginEndsWithoutTheMessageLoop) {
    FakeTcpClient* client = nullptr;
    RecordingFrontEnd* frontEnd = nullptr;
    auto parts = partsWith(
        [&frontEnd] {
            auto owned = std::make_unique<RecordingFrontEnd>();
            // Cancelling the dialog takes the close path through dmNetwork, which exists by the
            // time a login is shown.
            owned->onCancel = [](QObject* dialog) { dmNetwork->CheckClose(dialog); };
            frontEnd = owned.get();
            return owned;
        },
        &client);
    bool loopRan = false;
    // Queued ahead of the run, it fires only if events get processed. The exit code 3 would end a
    // loop started by mistake, so the test fails rather than hangs.
    QTimer::singleShot(0, [&loopRan] {
        loopRan = true;
        QCoreApplication::exit(3);
    });
    EXPECT_EQ(RunProgram(*QCoreApplication::instance(), parts), 0);
    EXPECT_FALSE(loopRan) << "the message loop never ran";
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Vellmar"));
    EXPECT_EQ(dmNetwork, nullptr);
    // The timer refers to the local loopRan, so it has to fire before this test returns.
    QCoreApplication::processEvents(); // let the stray timer go
}

TEST(ProgramStartup, EndingWhileLoggedInFreesTheWindowsAfterTheTables) {
    FakeTcpClient* client = nullptr;
    SessionFrontEnd* frontEnd = nullptr;
    auto parts = partsWith(
        [&frontEnd] {
            auto owned = std::make_unique<SessionFrontEnd>();
            TLoginInput input;
            input.Host = QStringLiteral("localhost");
            input.Port = 2597;
            owned->script.push_back(input);
            frontEnd = owned.get();
            return owned;
        },
        &client);
    // Both pointers are still null here. The lambda captures them by reference and reads them once
    // the message loop runs, after the factories have set them.
    QTimer::singleShot(0, [&] {
        client->RaiseConnect();
        client->Receive(QByteArray::fromHex("02 0a 00 00 00 01 06 00 00 00"));
        client->Receive(QByteArray::fromHex("02 0e 00 00 00 03 00 02 40 00 30 00 00 00"));
        ASSERT_TRUE(frontEnd->MainWindow());
        // Asks for the end from inside the running loop, which lets RunProgram return.
        dmNetwork->CheckClose(frontEnd->MainWindow());
    });
    // Cleared first, so that a true value left by an earlier run cannot satisfy the check below.
    SessionFrontEnd::slotWasEmptyAtTeardown = false;
    EXPECT_EQ(RunProgram(*QCoreApplication::instance(), parts), 0);
    EXPECT_TRUE(ProgramEndRequested());
    EXPECT_TRUE(SessionFrontEnd::slotWasEmptyAtTeardown);
    // The request outlives RunProgram and would otherwise still be set for the next test.
    ResetProgramEndRequest();
}

TEST(ProgramStartup, WithoutItsResourceFileTheProgramStopsBeforeAnyWindow) {
    QStringList dialogs;
    // Collects the message text instead of showing a dialog. The handler refers to the local list,
    // so the previous one is restored at the end.
    auto previous = SetMessageDialogHandler(
        [&dialogs](TMessageKind, const QString&, const QString& text) { dialogs << text; });
    bool frontEndMade = false;
    TStartupParts parts;
    parts.CreateFrontEnd = [&frontEndMade] {
        // Set inside the factory, so it shows whether the program ever asked for a front end.
        frontEndMade = true;
        return std::make_unique<RecordingFrontEnd>();
    };
    parts.CreateClient = [] { return std::make_unique<FakeTcpClient>(); };
    parts.ResourceFile = QStringLiteral("/nonexistent/vellmar.dat");
    EXPECT_NE(RunProgram(*QCoreApplication::instance(), parts), 0);
    EXPECT_FALSE(frontEndMade);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0].contains(QStringLiteral("vellmar.dat"))) << dialogs[0].toStdString();
    SetMessageDialogHandler(std::move(previous));
}

} // namespace
