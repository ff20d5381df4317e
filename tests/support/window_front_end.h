#pragma once

#include "app/session_windows.h"
#include "gamedata/game_resource_manager.h"
#include "world/landscape.h"

#include "support/recording_front_end.h"

#include <QTemporaryDir>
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
