#include "app/app_front_end.h"

#include "app/placeholder_main_window.h"
#include "net/dm_network.h"
#include "ui/frm_initialize.h"
#include "ui/frm_login.h"
#include "ui/modal_dialogs.h"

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
    // The main window goes before the status window, as the data module frees its windows.
    frmMain.reset();
    frmLogin.reset();
    frmInitialize.reset();
}

void TAppFrontEnd::CreateLoginDialog() { frmLogin = std::make_unique<TfrmLogin>(nullptr, &checkClose); }

bool TAppFrontEnd::ExecLoginDialog(TLoginInput& AInput) {
    if (!frmLogin || frmLogin->exec() != QDialog::Accepted)
        return false;
    AInput.Host = frmLogin->edHost->text();
    AInput.Port = static_cast<uint16_t>(frmLogin->edPort->value());
    AInput.Username = frmLogin->edUsername->text();
    AInput.Password = frmLogin->edPassword->text();
    AInput.DataDir = frmLogin->edData->text();
    return true;
}

void TAppFrontEnd::FreeLoginDialog() { frmLogin.reset(); }

QObject* TAppFrontEnd::LoginDialog() const { return frmLogin.get(); }

void TAppFrontEnd::EnsureStatusWindow() {
    if (!frmInitialize)
        frmInitialize = std::make_unique<TfrmInitialize>();
}

bool TAppFrontEnd::StatusWindowVisible() const { return frmInitialize && frmInitialize->isVisible(); }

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

// The game resources and the landscape come with their own modules; until then a login opens the
// main window without map data.
void TAppFrontEnd::CreateGameResources(const QString&) {}
void TAppFrontEnd::CreateLandscape(uint16_t, uint16_t) {}
void TAppFrontEnd::UpdateWriteMap(TEnhancedMemoryStream&) {}

void TAppFrontEnd::CreateWindows() {
    frmMain = std::make_unique<TPlaceholderMainWindow>(dmNetwork ? dmNetwork->Username() : QString(), &checkClose);
}

void TAppFrontEnd::ShowMainWindow() {
    if (frmMain)
        frmMain->show();
}

QObject* TAppFrontEnd::MainWindow() const { return frmMain.get(); }

void TAppFrontEnd::FreeSession() { frmMain.reset(); }

void TAppFrontEnd::RejectModalDialogs() { ::RejectModalDialogs(); }
