#pragma once

#include "app/session_windows.h"
#include "gamedata/game_resource_manager.h"
#include "world/landscape.h"

#include "support/recording_front_end.h"
#include "support/test_map_server.h"

#include <QTemporaryDir>
#include <array>
#include <memory>
#include <vector>

// The login's state as the program builds it, with the real session windows; the login dialog and
// the status window are the recorder's. The folders stay the same from one login to the next.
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
        session = std::make_unique<TSessionWindows>(
            TSessionWindowOptions{appDir.path(), configDir.path(), 7, this});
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
