#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class TEnhancedMemoryStream;

// What the user typed into the login dialog for one connection attempt.
struct TLoginInput {
    QString Host;
    uint16_t Port = 0;
    QString Username;
    QString Password;
    QString DataDir;
};

// The windows and the game data of a login as the connection module sees them. The start-up wires
// the real windows in; the connection module never includes them.
class TNetworkFrontEnd {
public:
    virtual ~TNetworkFrontEnd() = default;

    // The login dialog: created before the previous login's windows are freed, shown modally.
    virtual void CreateLoginDialog() = 0;
    // Runs the dialog; true when it closed with an accepted OK, and then AInput holds its values.
    virtual bool ExecLoginDialog(TLoginInput& AInput) = 0;
    virtual void FreeLoginDialog() = 0;
    virtual QObject* LoginDialog() const = 0;

    // The status window, made once and kept until the program ends.
    virtual void EnsureStatusWindow() = 0;
    virtual bool StatusWindowVisible() const = 0;
    virtual void SetStatusText(const QString& AText) = 0;
    virtual void ShowStatusWindow() = 0;
    virtual void HideStatusWindow() = 0;
    // Paints the status window now and lets the toolkit process pending messages once.
    virtual void RepaintStatusWindow() = 0;
    virtual void BeginModalWait() = 0;
    virtual void EndModalWait() = 0;

    // The state of a login, built in this order once the server accepts it.
    virtual void CreateGameResources(const QString& ADataDir) = 0;
    virtual void CreateLandscape(uint16_t AWidth, uint16_t AHeight) = 0;
    virtual void UpdateWriteMap(TEnhancedMemoryStream& AStream) = 0;
    virtual void CreateWindows() = 0;
    virtual void ShowMainWindow() = 0;
    virtual QObject* MainWindow() const = 0;
    // Frees the windows of the login in their fixed order, then the main window, then the game
    // resources; does nothing for what does not exist.
    virtual void FreeSession() = 0;
    // Closes the modal dialogs that windows of the login run, so that they can be freed.
    virtual void RejectModalDialogs() = 0;
};
