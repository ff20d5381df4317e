/*
 * Carries out the connection module's requests on the login dialog, the status window and the
 * session windows, which are null until their create calls. Status window calls made before
 * EnsureStatusWindow do no window work. A login runs CreateGameResources, CreateLandscape, then
 * CreateWindows: the later steps dereference GameResources untested, and the session windows read
 * the landscape's size while they are built.
 */
#include "app/app_front_end.h"

#include "app/session_windows.h"
#include "gamedata/game_resource_manager.h"
#include "net/dm_network.h"
#include "ui/common/modal_dialogs.h"
#include "ui/login/frm_initialize.h"
#include "ui/login/frm_login.h"
#include "ui/main_window/frm_main.h"
#include "world/landscape.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QSpinBox>

namespace {

void checkClose(QObject* sender) {
    if (dmNetwork)
        dmNetwork->CheckClose(sender);
}

} // namespace

TAppFrontEnd::TAppFrontEnd() = default;

TAppFrontEnd::~TAppFrontEnd() {
    // The session's windows go before the status window, as the data module frees its windows.
    FSession.reset();
    frmLogin.reset();
    frmInitialize.reset();
}

void TAppFrontEnd::CreateLoginDialog() {
    frmLogin = std::make_unique<TfrmLogin>(nullptr, &checkClose);
}

// Blocks in the dialog's own event loop. AInput is written only after acceptance, so a cancelled
// or missing dialog leaves it as it was; the dialog itself stays until FreeLoginDialog.
bool TAppFrontEnd::ExecLoginDialog(TLoginInput& AInput) {
    if (!frmLogin || frmLogin->exec() != QDialog::Accepted)
        return false;
    AInput.Host = frmLogin->edHost->text();
    // The spin box yields an int and the cast keeps its low 16 bits: 65535 passes unchanged, 65536
    // would become 0.
    AInput.Port = static_cast<uint16_t>(frmLogin->edPort->value());
    AInput.Username = frmLogin->edUsername->text();
    AInput.Password = frmLogin->edPassword->text();
    AInput.DataDir = frmLogin->edData->text();
    return true;
}

void TAppFrontEnd::FreeLoginDialog() {
    frmLogin.reset();
}

QObject* TAppFrontEnd::LoginDialog() const {
    return frmLogin.get();
}

void TAppFrontEnd::EnsureStatusWindow() {
    if (!frmInitialize)
        frmInitialize = std::make_unique<TfrmInitialize>();
}

bool TAppFrontEnd::StatusWindowVisible() const {
    return frmInitialize && frmInitialize->isVisible();
}

void TAppFrontEnd::SetStatusText(const QString& AText) {
    if (frmInitialize)
        frmInitialize->SetStatusText(AText);
}

void TAppFrontEnd::ShowStatusWindow() {
    if (frmInitialize)
        frmInitialize->show();
}

void TAppFrontEnd::HideStatusWindow() {
    if (frmInitialize)
        frmInitialize->hide();
}

void TAppFrontEnd::RepaintStatusWindow() {
    if (frmInitialize)
        frmInitialize->RepaintNow();
    // Runs even without a status window, and handlers for pending events run inside this call.
    QCoreApplication::processEvents();
}

void TAppFrontEnd::BeginModalWait() {
    if (frmInitialize)
        frmInitialize->BeginModalWait();
}

void TAppFrontEnd::EndModalWait() {
    if (frmInitialize)
        frmInitialize->EndModalWait();
}

// The leading :: picks the free function; without it the method would call itself.
void TAppFrontEnd::CreateGameResources(const QString& ADataDir) {
    ::CreateGameResources(ADataDir);
}

void TAppFrontEnd::CreateLandscape(uint16_t AWidth, uint16_t AHeight) {
    GameResources->CreateLandscape(AWidth, AHeight);
}

void TAppFrontEnd::UpdateWriteMap(TEnhancedMemoryStream& AStream) {
    GameResources->LandscapeAs<TLandscape>()->UpdateWriteMap(AStream);
}

void TAppFrontEnd::CreateWindows() {
    TSessionWindowOptions options;
    // The radar reaches the status window through this pointer, so the session must end before the
    // front end does.
    options.StatusWindow = this;
    FSession = std::make_unique<TSessionWindows>(options);
}

void TAppFrontEnd::ShowMainWindow() {
    if (FSession)
        FSession->MainWindow()->show();
}

QObject* TAppFrontEnd::MainWindow() const {
    return FSession ? FSession->MainWindow() : nullptr;
}

void TAppFrontEnd::FreeSession() {
    FSession.reset();
    // The landscape goes with the game resources, after the windows that show it.
    FreeGameResources();
}

void TAppFrontEnd::RejectModalDialogs() {
    ::RejectModalDialogs();
}
