#include "app/session_windows.h"

#include "gamedata/game_resource_manager.h"
#include "gamedata/resource_manager.h"
#include "net/dm_network.h"
#include "ui/main_window/frm_main.h"
#include "world/landscape.h"

TSessionWindows::TSessionWindows(const TSessionWindowOptions& AOptions) {
    TfrmMainContext context;
    context.Landscape = GameResources->LandscapeAs<TLandscape>();
    context.GameResources = GameResources.get();
    context.Resources = ResourceManager.get();
    context.Send = [](std::unique_ptr<TPacket> APacket) {
        if (dmNetwork)
            dmNetwork->Send(std::move(APacket));
    };
    context.Disconnect = [] {
        if (dmNetwork)
            dmNetwork->Disconnect();
    };
    context.CheckClose = [](QObject* ASender) {
        if (dmNetwork)
            dmNetwork->CheckClose(ASender);
    };
    context.Username = dmNetwork->Username();
    context.AccessLevel = [] { return dmNetwork ? dmNetwork->AccessLevel() : TAccessLevel::alNone; };
    context.SetAccessLevel = [](TAccessLevel ALevel) {
        if (dmNetwork)
            dmNetwork->SetAccessLevel(ALevel);
    };
    context.AppDir = AOptions.AppDir;
    context.ConfigDir = AOptions.ConfigDir;
    context.RandomSeed = AOptions.RandomSeed;
    frmMain = std::make_unique<TfrmMain>(context);
}

TSessionWindows::~TSessionWindows() {
    // Later windows are reset here, last made first, before the main window.
    frmMain.reset();
}
