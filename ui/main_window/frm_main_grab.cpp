// The main window's side of the select tool's grab menu: the menu's timer and double click.
#include "ui/main_window/frm_main.h"

#include "ui/map_view/game_window_view.h"
#include "ui/tiles/frm_filter.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tools/frm_hue_settings.h"
#include "ui/tools/frm_virtual_layer.h"
#include "ui/tools/grab_tile_menu.h"

#include <QAction>
#include <QCursor>
#include <QTimer>

void TfrmMain::CreateGrabMenu() {
    TGrabTileMenuContext context;
    context.CurrentTile = [this] { return CurrentTile(); };
    context.SelectTile = [this](int32_t AListID) {
        if (FTilePanel)
            TileBrowser().SelectTileByID(AListID);
    };
    context.HueSettings = [this] { return FToolWindows.frmHueSettings.data(); };
    context.FilterWindow = [this] { return FilterWindow(); };
    context.VirtualLayer = [this] { return FToolWindows.frmVirtualLayer.data(); };
    context.MarkFilterStale = [this] { MarkFilterStale(); };
    context.MarkScreenStale = [this] { MarkScreenStale(); };
    context.Closed = [this] { GrabMenuClosed(); };
    FGrabMenu = std::make_unique<TGrabTileMenu>(std::move(context), this);
    connect(tmGrabTileInfo, &QTimer::timeout, this, [this] { tmGrabTileInfoTimer(); });
}

void TfrmMain::tmGrabTileInfoTimer() {
    tmGrabTileInfo->stop();
    if (CurrentTile())
        FGrabMenu->Popup(QCursor::pos());
    SetAnchorTile(nullptr);
}

void TfrmMain::mnuGrabTileIDClick() {
    FGrabMenu->mnuGrabTileIDClick();
}

void TfrmMain::GrabMenuClosed() {
    // The leave that the menu's opening sent kept the hover item; it holds once the pointer is out.
    if (oglGameWindow->rect().contains(oglGameWindow->mapFromGlobal(QCursor::pos())))
        FPointerInView = true;
    else
        oglGameWindowMouseLeave();
}

void TfrmMain::oglGameWindowDblClick() {
    if (acSelect->isChecked() && CurrentTile())
        btnAddRandomClick();
}
