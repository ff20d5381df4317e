#include "app/session_windows.h"

#include "gamedata/game_resource_manager.h"
#include "gamedata/resource_manager.h"
#include "net/dm_network.h"
#include "ui/main_window/frm_main.h"
#include "ui/tools/frm_boundaries.h"
#include "ui/tools/frm_draw_settings.h"
#include "ui/tools/frm_elevate_settings.h"
#include "ui/tools/frm_lightlevel.h"
#include "ui/tools/frm_move_settings.h"
#include "ui/tools/frm_virtual_layer.h"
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
    context.AppDir = AOptions.AppDir;
    context.ConfigDir = AOptions.ConfigDir;
    context.RandomSeed = AOptions.RandomSeed;
    frmMain = std::make_unique<TfrmMain>(context);

    // The option windows, owned by the main window so that they stay above it.
    const TToolWindowHooks hooks = frmMain->ToolWindowHooks();
    frmDrawSettings = std::make_unique<TfrmDrawSettings>(hooks, frmMain.get());
    frmMoveSettings = std::make_unique<TfrmMoveSettings>(hooks, frmMain.get());
    frmElevateSettings = std::make_unique<TfrmElevateSettings>(frmMain.get());
    frmBoundaries = std::make_unique<TfrmBoundaries>(hooks, frmMain.get());
    frmVirtualLayer = std::make_unique<TfrmVirtualLayer>(hooks, frmMain.get());
    frmLightlevel = std::make_unique<TfrmLightlevel>(frmMain.get());
    frmMain->SetToolWindows({frmDrawSettings.get(), frmMoveSettings.get(), frmElevateSettings.get(),
                             frmBoundaries.get(), frmVirtualLayer.get(), frmLightlevel.get()});
}

TSessionWindows::~TSessionWindows() {
    // Later windows are reset here, last made first, before the main window.
    frmLightlevel.reset();
    frmVirtualLayer.reset();
    frmBoundaries.reset();
    frmElevateSettings.reset();
    frmMoveSettings.reset();
    frmDrawSettings.reset();
    frmMain.reset();
}
