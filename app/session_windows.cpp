/*
 * Builds the windows of a login in one constructor and links them through context structs of
 * borrowed pointers and callbacks. The main window comes first, because its pointer, its tile
 * browser and its tool hooks feed the later windows, which are then handed back to it through
 * setters. Packets from the windows share one Send callback. The callbacks into the connection
 * module look up dmNetwork when called, so they tolerate its absence; the constructor itself does
 * not.
 */
#include "app/session_windows.h"

#include "app/main_window_selection_source.h"

#include "gamedata/game_resource_manager.h"
#include "gamedata/resource_manager.h"
#include "net/dm_network.h"
#include "net/network_front_end.h"
#include "render/tile_id_list_model.h"
#include "ui/admin/frm_account_control.h"
#include "ui/admin/frm_edit_account.h"
#include "ui/admin/frm_large_scale_command.h"
#include "ui/admin/frm_region_control.h"
#include "ui/common/owner_window.h"
#include "ui/main_window/frm_about.h"
#include "ui/main_window/frm_main.h"
#include "ui/radar/frm_radar_map.h"
#include "ui/tiles/frm_filter.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tools/frm_boundaries.h"
#include "ui/tools/frm_confirmation.h"
#include "ui/tools/frm_draw_settings.h"
#include "ui/tools/frm_elevate_settings.h"
#include "ui/tools/frm_hue_settings.h"
#include "ui/tools/frm_lightlevel.h"
#include "ui/tools/frm_move_settings.h"
#include "ui/tools/frm_virtual_layer.h"
#include "world/landscape.h"

TSessionWindows::TSessionWindows(const TSessionWindowOptions& AOptions) {
    TfrmMainContext context;
    // Borrowed, and dereferenced below for the map's size without a test, so the landscape must
    // exist before the windows are made.
    context.Landscape = GameResources->LandscapeAs<TLandscape>();
    context.GameResources = GameResources.get();
    context.Resources = ResourceManager.get();
    // The packet's ownership moves into the callback: without a connection module the packet is
    // simply destroyed when the call ends.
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
    // Read once, here, so dmNetwork must not be null at this point. The access level below is a
    // callback instead, so that a later change is seen.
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

    // The callbacks below capture this pointer by value. It stays valid for them because the
    // destructor frees the main window after the windows that hold the callbacks.
    TfrmMain* main = frmMain.get();
    TfrmRadarMapContext radar;
    radar.Width = context.Landscape->Width();
    radar.Height = context.Landscape->Height();
    // Taken from the main window, since AOptions.ConfigDir may be empty.
    radar.ConfigDir = main->ConfigDir();
    radar.Owner = main;
    radar.ViewPosition = [main] { return QPoint(main->ViewX(), main->ViewY()); };
    radar.SetViewPosition = [main](uint16_t AX, uint16_t AY) { main->SetViewPosition(AX, AY); };
    radar.Send = context.Send;
    // The five hooks are matched by position: text, show, hide, begin wait, end wait. They capture
    // the front end's pointer and not AOptions, which may be gone by the time they run. Without a
    // status window they keep their default state.
    if (TNetworkFrontEnd* status = AOptions.StatusWindow)
        radar.StatusWindow = {[status](const QString& AText) { status->SetStatusText(AText); },
                              [status] { status->ShowStatusWindow(); },
                              [status] { status->HideStatusWindow(); },
                              [status] { status->BeginModalWait(); }, [status] { status->EndModalWait(); }};
    // Without a connection module the server counts as not paused.
    radar.ServerPaused = [] { return dmNetwork && dmNetwork->State() == TdmNetwork::TState::Paused; };
    radar.ModalWaitEnded = [] {
        if (dmNetwork)
            dmNetwork->ModalWaitEnded();
    };
    frmRadarMap = std::make_unique<TfrmRadarMap>(radar);
    main->SetRadarMap(frmRadarMap.get());

    // Shared by the large-scale and region windows, which get only its raw pointer; it is
    // therefore made before them and freed after them.
    FSelectionSource = std::make_unique<TMainWindowSelectionSource>(*main);
    TfrmLargeScaleCommandContext largeScale;
    largeScale.Owner = main;
    largeScale.RadarMap = frmRadarMap.get();
    largeScale.Selection = FSelectionSource.get();
    largeScale.CellWidth = context.Landscape->CellWidth();
    largeScale.CellHeight = context.Landscape->CellHeight();
    largeScale.Tiledata = &GameResources->Tiledata();
    // Borrowed from the main window's tile browser, as is the filter's preview source further
    // down.
    largeScale.Previews = &main->TileBrowser().Previews();
    largeScale.Send = context.Send;
    // Adapts the pointer signature to a function that takes the window by reference, so AWindow
    // must not be null; the owner is passed on as a pointer.
    largeScale.SetOwnerWindow = [](QWidget* AWindow, QWidget* AOwner) { SetOwnerWindow(*AWindow, AOwner); };
    frmLargeScaleCommand = std::make_unique<TfrmLargeScaleCommand>(largeScale);
    main->SetLargeScaleCommand(frmLargeScaleCommand.get());

    TfrmRegionControlContext regions;
    regions.Owner = main;
    regions.RadarMap = frmRadarMap.get();
    regions.Selection = FSelectionSource.get();
    regions.CellWidth = context.Landscape->CellWidth();
    regions.CellHeight = context.Landscape->CellHeight();
    regions.Send = context.Send;
    regions.AddAccessListener = [main](const TfrmMain::TAccessChangedListener& AListener) {
        main->AddAccessListener(AListener);
    };
    regions.SetOwnerWindow = [](QWidget* AWindow, QWidget* AOwner) { SetOwnerWindow(*AWindow, AOwner); };
    frmRegionControl = std::make_unique<TfrmRegionControl>(regions);
    main->SetRegionControl(frmRegionControl.get());

    TfrmAccountControlContext accounts;
    accounts.Owner = main;
    accounts.Send = context.Send;
    accounts.SetOwnerWindow = regions.SetOwnerWindow;
    frmAccountControl = std::make_unique<TfrmAccountControl>(accounts);
    // The editor needs both windows at construction, so it comes after them. The account window
    // cannot receive it in its own constructor and gets it through the setter that follows.
    frmEditAccount = std::make_unique<TfrmEditAccount>(frmRegionControl.get(), frmAccountControl.get());
    frmAccountControl->SetEditAccount(frmEditAccount.get());
    main->SetAccountControl(frmAccountControl.get());

    frmConfirmation = std::make_unique<TfrmConfirmation>(main);
    // The option windows, owned by the main window so that they stay above it.
    const TToolWindowHooks hooks = main->ToolWindowHooks();
    frmDrawSettings = std::make_unique<TfrmDrawSettings>(hooks, main);
    frmMoveSettings = std::make_unique<TfrmMoveSettings>(hooks, main);
    frmElevateSettings = std::make_unique<TfrmElevateSettings>(main);
    THueSettingsContext hue;
    hue.Hues = &GameResources->Hue();
    hue.Art = &GameResources->Art();
    hue.Tiledata = &GameResources->Tiledata();
    hue.MaxStaticID = context.Landscape->MaxStaticID();
    // Evaluated at call time, so it follows the current selection. No selected row gives -1;
    // otherwise the model turns the row number into a tile id, which need not equal the row.
    hue.SelectedTile = [main] {
        const TTileListView& tiles = *main->TileBrowser().vdtTiles;
        const int row = tiles.FirstSelectedRow();
        return row < 0 ? -1 : tiles.TileModel()->IdAt(row);
    };
    hue.Compact = [main] { return main->mnuCompactHueSettings->isChecked(); };
    // The context is moved from here, so hue must not be read after this line.
    frmHueSettings = std::make_unique<TfrmHueSettings>(std::move(hue), main);
    // The draw settings were made before the hue window existed, so the link is set afterwards.
    frmDrawSettings->SetHueWindow(frmHueSettings.get());
    frmBoundaries = std::make_unique<TfrmBoundaries>(hooks, main);
    TFilterContext filter;
    filter.Hues = &GameResources->Hue();
    filter.Tiledata = &GameResources->Tiledata();
    filter.Previews = &main->TileBrowser().Previews();
    filter.MarkFilterStale = [main] { main->MarkFilterStale(); };
    filter.LeftPanel = main->pcLeft;
    filter.OwnerWindow = main;
    frmFilter = std::make_unique<TfrmFilter>(filter, main);
    main->SetFilterWindow(frmFilter.get());
    frmVirtualLayer = std::make_unique<TfrmVirtualLayer>(hooks, main);
    frmLightlevel = std::make_unique<TfrmLightlevel>(main);
    // Needs the eight windows to exist already. The list is positional and differs from the order
    // of creation: the hue and confirmation windows stand last although they were made before the
    // light level window.
    main->SetToolWindows({frmDrawSettings.get(), frmMoveSettings.get(), frmElevateSettings.get(),
                          frmBoundaries.get(), frmVirtualLayer.get(), frmLightlevel.get(),
                          frmHueSettings.get(), frmConfirmation.get()});

    frmAbout = std::make_unique<TfrmAbout>(main);
    main->SetAboutBox(frmAbout.get());
}

// This body does not run if the constructor throws. The members are then destroyed in reverse
// order of declaration, which gives the same sequence, so keep the header's order in step with
// this one.
TSessionWindows::~TSessionWindows() {
    // Last made first, the main window last.
    frmAbout.reset();
    frmLightlevel.reset();
    frmVirtualLayer.reset();
    frmFilter.reset();
    frmBoundaries.reset();
    frmHueSettings.reset();
    frmElevateSettings.reset();
    frmMoveSettings.reset();
    frmDrawSettings.reset();
    frmConfirmation.reset();
    // A Qt child of the account window: freed after its parent, it would already have been deleted
    // by it, and this pointer would delete it again.
    frmEditAccount.reset();
    frmAccountControl.reset();
    frmRegionControl.reset();
    frmLargeScaleCommand.reset();
    FSelectionSource.reset();
    frmRadarMap.reset();
    frmMain.reset();
}
