#pragma once

#include "app/session_windows.h"
#include "gamedata/game_resource_manager.h"
#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "ui/common/modal_dialogs.h"
#include "ui/main_window/frm_main.h"
#include "world/landscape.h"

#include "support/gl_test_context.h"
#include "support/recording_front_end.h"
#include "support/test_map_server.h"

#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <memory>
#include <vector>

// The login's state as the program builds it, with the real session windows; the login dialog and
// the status window are the recorder's. The folders stay the same from one login to the next.
// Header only: just the drawing tests, which link app/, use it.
class WindowFrontEnd : public RecordingFrontEnd {
    // The windows' GL contexts are made, used and freed while the front end lives; the driver's
    // own allocations are unloaded with it and cannot be named to the leak checker.
    const DriverAllocations FDriver;

public:
    void CreateGameResources(const QString& ADataDir) override {
        RecordingFrontEnd::CreateGameResources(ADataDir);
        ::CreateGameResources(ADataDir);
    }
    void CreateLandscape(uint16_t AWidth, uint16_t AHeight) override {
        RecordingFrontEnd::CreateLandscape(AWidth, AHeight);
        GameResources->CreateLandscape(AWidth, AHeight);
    }
    void UpdateWriteMap(TEnhancedMemoryStream& AStream) override {
        GameResources->LandscapeAs<TLandscape>()->UpdateWriteMap(AStream);
    }
    void CreateWindows() override {
        RecordingFrontEnd::CreateWindows();
        session = std::make_unique<TSessionWindows>(
            TSessionWindowOptions{appDir.path(), configDir.path(), 7, this});
    }
    void ShowMainWindow() override { RecordingFrontEnd::ShowMainWindow(); }
    // As the program does: the windows' modal loops end before the session is freed.
    void RejectModalDialogs() override {
        RecordingFrontEnd::RejectModalDialogs();
        ::RejectModalDialogs();
    }
    QObject* MainWindow() const override { return session ? session->MainWindow() : nullptr; }
    void FreeSession() override {
        RecordingFrontEnd::FreeSession();
        session.reset();
        FreeGameResources();
    }

    QTemporaryDir appDir;
    QTemporaryDir configDir;
    std::unique_ptr<TSessionWindows> session;
};

// A whole login through the connection module with the real socket to the map server on APort,
// with the data folder ADataDir; the main window, or nothing when the login does not complete.
inline TfrmMain* LogInWithWindows(WindowFrontEnd& AFrontEnd, std::unique_ptr<TdmNetwork>& ANetwork,
                                  uint16_t APort, const QString& ADataDir) {
    TLoginInput input;
    input.Host = QStringLiteral("127.0.0.1");
    input.Port = APort;
    input.Username = QStringLiteral("editor");
    input.Password = QStringLiteral("secret");
    input.DataDir = ADataDir;
    AFrontEnd.script.push_back(input);
    ANetwork = std::make_unique<TdmNetwork>(std::make_unique<TcpClientComponent>(), AFrontEnd);
    ANetwork->DataModuleCreate();
    const bool loggedIn =
        QTest::qWaitFor([&] { return ANetwork->State() == TdmNetwork::TState::LoggedIn; }, 15000);
    return loggedIn && AFrontEnd.session ? AFrontEnd.session->MainWindow() : nullptr;
}

// Frees the windows and game data of the login, then the connection module.
inline void LogOutWithWindows(WindowFrontEnd& AFrontEnd, std::unique_ptr<TdmNetwork>& ANetwork) {
    {
        const DriverAllocations driver;
        AFrontEnd.FreeSession();
    }
    ANetwork.reset();
}

// Starts AServer on 127.0.0.1 with an automatic login to a map of ABlocks by ABlocks blocks and
// returns what the user types into the login dialog for it. A port of 0: the server did not start.
inline TLoginInput ServeTestLogin(TestMapServer& AServer, uint16_t ABlocks, const QString& ADataDir,
                                  const std::vector<std::array<uint16_t, 4>>& AWriteAreas = {}) {
    TLoginInput input;
    if (!AServer.Listen())
        return input;
    AServer.SetAutoLogin(true);
    TestMapServer::LoginReply reply;
    reply.Width = ABlocks;
    reply.Height = ABlocks;
    reply.WriteAreas = AWriteAreas;
    AServer.SetLoginReply(reply);
    input.Host = QStringLiteral("127.0.0.1");
    input.Port = AServer.Port();
    input.Username = QStringLiteral("editor");
    input.Password = QStringLiteral("secret");
    input.DataDir = ADataDir;
    return input;
}
