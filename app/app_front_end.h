#pragma once

#include "net/network_front_end.h"

#include <memory>

class TfrmLogin;
class TfrmInitialize;
class TSessionWindows;

// The windows and game data of a login for the connection module: the login dialog and the status
// window for the whole program, the session windows and game data of each login. The session
// windows go first, with the game data after them, then the login dialog and the status window.
class TAppFrontEnd : public TNetworkFrontEnd {
public:
    TAppFrontEnd();
    ~TAppFrontEnd() override;

    void CreateLoginDialog() override;
    bool ExecLoginDialog(TLoginInput& AInput) override;
    void FreeLoginDialog() override;
    QObject* LoginDialog() const override;

    void EnsureStatusWindow() override;
    bool StatusWindowVisible() const override;
    void SetStatusText(const QString& AText) override;
    void ShowStatusWindow() override;
    void HideStatusWindow() override;
    void RepaintStatusWindow() override;
    void BeginModalWait() override;
    void EndModalWait() override;

    void CreateGameResources(const QString& ADataDir) override;
    void CreateLandscape(uint16_t AWidth, uint16_t AHeight) override;
    void UpdateWriteMap(TEnhancedMemoryStream& AStream) override;
    void CreateWindows() override;
    void ShowMainWindow() override;
    QObject* MainWindow() const override;
    void FreeSession() override;
    void RejectModalDialogs() override;

private:
    std::unique_ptr<TfrmLogin> frmLogin;
    std::unique_ptr<TfrmInitialize> frmInitialize;
    std::unique_ptr<TSessionWindows> FSession;
};
