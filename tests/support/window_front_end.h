#pragma once

#include "app/session_windows.h"
#include "gamedata/game_resource_manager.h"
#include "net/dm_network.h"
#include "net/tcp_client_component.h"
#include "ui/main_window/frm_main.h"
#include "world/landscape.h"

#include "support/gl_test_context.h"
#include "support/recording_front_end.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The login's state as the program builds it, with a real main window; the login dialog and the
// status window are the recorder's. Header only: just the drawing tests, which link app/, use it.
class WindowFrontEnd : public RecordingFrontEnd {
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
        session =
            std::make_unique<TSessionWindows>(TSessionWindowOptions{appDir.path(), configDir.path(), 7});
    }
    void ShowMainWindow() override { RecordingFrontEnd::ShowMainWindow(); }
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
