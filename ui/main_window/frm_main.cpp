/*
 * Ties the map view, the tile panel, the tool windows, the stored settings and the client messages
 * together, mostly by passing calls on to the object that does the work. The constructor builds
 * the widgets and connects them; FormCreate then makes the working objects, each after those it
 * needs. FX and FY hold the centre of the view, and SetViewPosition moves it and tells the server.
 * Changes mark the screen or the filter stale, or ask the idle loop for a repaint. FormDestroy
 * takes the objects apart again in an order that respects their references to each other.
 */
#include "ui/main_window/frm_main.h"

#include "gamedata/game_resource_manager.h"
#include "net/client_packets.h"
#include "net/connection_packets.h"
#include "net/packet_handler_registration.h"
#include "platform/user_config_dir.h"
#include "platform/wall_clock.h"
#include "platform/without_throwing.h"
#include "render/idle_repaint_loop.h"
#include "render/land_texture_manager.h"
#include "render/view_navigation.h"
#include "ui/admin/frm_account_control.h"
#include "ui/admin/frm_large_scale_command.h"
#include "ui/admin/frm_region_control.h"
#include "ui/chat/client_messages.h"
#include "ui/common/modal_dialogs.h"
#include "ui/common/paint_box.h"
#include "ui/main_window/frm_about.h"
#include "ui/main_window/main_window_settings.h"
#include "ui/main_window/tile_panel.h"
#include "ui/main_window/view_switch_table.h"
#include "ui/map_view/game_window_view.h"
#include "ui/map_view/map_view.h"
#include "ui/radar/frm_radar_map.h"
#include "ui/radar/locations_page.h"
#include "ui/tiles/filter_window_switch.h"
#include "ui/tiles/frm_filter.h"
#include "ui/tiles/random_list.h"
#include "ui/tiles/tile_browser.h"
#include "ui/tiles/tile_group_tree.h"
#include "ui/tiles/tile_list_view.h"
#include "ui/tiles/tile_page.h"
#include "ui/tools/edit_commit.h"
#include "ui/tools/frm_boundaries.h"
#include "ui/tools/frm_draw_settings.h"
#include "ui/tools/frm_lightlevel.h"
#include "ui/tools/frm_virtual_layer.h"
#include "ui/tools/grab_tile_menu.h"
#include "ui/tools/hover_anchor.h"
#include "world/landscape.h"
#include "world/tile_id_list_file.h"
#include "world/tile_list_id.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>

namespace {

// Bare names, without folders. The text lists and the tile groups are looked for in each place
// ListFilePlaces gives; the locations and the random presets are kept in the configuration folder
// alone.
const QString kNoDrawFile = QStringLiteral("nodraw.txt");
const QString kLightTilesFile = QStringLiteral("vlight.txt");
const QString kUnusedTilesFile = QStringLiteral("unused.txt");
const QString kLocationsFile = QStringLiteral("Locations.xml");
const QString kRandomPresetsFile = QStringLiteral("RandomPresets.xml");
const QString kTileGroupsFile = QStringLiteral("gtiles.xml");

// Makes a folder ready for a file name to be appended: "data" becomes "data/" and "data/" stays as
// it is. An empty name stays empty, since a lone slash would mean the root folder.
QString withSeparator(QString ADir) {
    if (!ADir.isEmpty() && !ADir.endsWith(QLatin1Char('/')))
        ADir += QLatin1Char('/');
    return ADir;
}

// The system's millisecond tick count, the seed of the random numbers.
uint32_t tickCount() {
    // The steady clock counts from an arbitrary start, and the cast keeps the low 32 bits. The
    // number wraps after about 49.7 days, which does no harm to a seed.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// A window of its own comes to the front, not modal.
void showAndActivate(QWidget* AWindow) {
    // The windows are handed over by setters after construction, so a click may find none. For one
    // that is already open, show() changes nothing; raise() and activateWindow() bring it up from
    // behind the others.
    if (!AWindow)
        return;
    AWindow->show();
    AWindow->raise();
    AWindow->activateWindow();
}

} // namespace

// The callbacks are copied out of the context and may be empty, so each is tested before it is
// called. The signals are connected before FormCreate makes the objects behind them, and for that
// reason several handlers test for null.
TfrmMain::TfrmMain(const TfrmMainContext& AContext, QWidget* AParent)
    : QMainWindow(AParent), FSend(AContext.Send), FDisconnect(AContext.Disconnect),
      FCheckClose(AContext.CheckClose), FAccessLevel(AContext.AccessLevel),
      FSetAccessLevel(AContext.SetAccessLevel), FUsername(AContext.Username),
      FGameResources(AContext.GameResources), FResources(AContext.Resources),
      XMLPropStorage1(std::make_unique<TPropStorage>(QString::fromLatin1(kSettingsRootPath))) {
    // Checked before any widget is made, because FormCreate and the view methods use FLandscape
    // without a test. As the exception leaves the constructor, the destructor doesn't run.
    if (!AContext.Landscape)
        throw std::invalid_argument("the main window needs the landscape of the login");
    CreateComponents(this);
    // Needs the finished components and the storage. The stored values are put into the window
    // later, on its first show in setVisible.
    FSettings = std::make_unique<TMainWindowSettings>(*this, *this, *XMLPropStorage1);

    connect(btnGoTo, &QPushButton::clicked, this, [this] { btnGoToClick(); });
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExitClick(); });
    connect(mnuDisconnect, &QAction::triggered, this, [this] { mnuDisconnectClick(); });
    connect(tbDisconnect, &QToolButton::clicked, this, [this] { mnuDisconnectClick(); });
    connect(acBoundaries, &QAction::triggered, this, [this] { acBoundariesExecute(); });
    connect(acVirtualLayer, &QAction::triggered, this, [this] { acVirtualLayerExecute(); });
    connect(acLightlevel, &QAction::triggered, this, [this] { acLightlevelExecute(); });
    // Triggered, not toggled: ActivateSelectTool checks acSelect without running its handler.
    connect(acSelect, &QAction::triggered, this, [this] { acSelectExecute(); });
    connect(acDraw, &QAction::triggered, this, [this] { acDrawExecute(); });
    connect(acMove, &QAction::triggered, this, [this] { acMoveExecute(); });
    connect(acElevate, &QAction::triggered, this, [this] { acElevateExecute(); });
    connect(acDelete, &QAction::triggered, this, [this] { acDeleteExecute(); });
    connect(acHue, &QAction::triggered, this, [this] { acHueExecute(); });
    connect(acUndo, &QAction::triggered, this, [this] { acUndoExecute(); });
    // Opening the menu makes the map view report that the pointer has left. This flag is set
    // before the menu appears, so oglGameWindowMouseLeave keeps the tile under the pointer for the
    // command the user is about to choose.
    connect(pmTools, &QMenu::aboutToShow, this, [this] { FMapMenuOpen = true; });
    connect(pmTools, &QMenu::aboutToHide, this, [this] { FMapMenuOpen = false; });
    connect(tbRadarMap, &QToolButton::clicked, this, [this] { tbRadarMapClick(); });
    connect(mnuAbout, &QAction::triggered, this, [this] { mnuAboutClick(); });
    connect(mnuRegionControl, &QAction::triggered, this, [this] { mnuRegionControlClick(); });
    connect(mnuLargeScaleCommands, &QAction::triggered, this, [this] { mnuLargeScaleCommandsClick(); });
    connect(mnuAccountControl, &QAction::triggered, this, [this] { mnuAccountControlClick(); });
    // The page gets callbacks instead of values, so it sees the centre of the view as it is at the
    // moment of the call, not as it was when the page was made.
    FLocations =
        new TLocationsPage(tsLocations, {[this] { return QPoint(FX, FY); },
                                         [this](uint16_t AX, uint16_t AY) { SetViewPosition(AX, AY); }});
    auto* locationsLayout = new QVBoxLayout(tsLocations);
    locationsLayout->setContentsMargins(0, 0, 0, 0);
    locationsLayout->addWidget(FLocations);
    connect(mnuFlush, &QAction::triggered, this, [this] { mnuFlushClick(); });
    connect(mnuShutdown, &QAction::triggered, this, [this] { mnuShutdownClick(); });
    connect(tmMovement, &QTimer::timeout, this, [this] { tmMovementTimer(); });
    TViewSwitchTable::Connect(*this, this,
                              {[this] { BuildScreenEntries(); }, [this] { MarkFilterStale(); },
                               [this] { RequestRepaint(); },
                               [this](bool AUseAnims) {
                                   // With no texture manager the switch changes nothing here;
                                   // XMLPropStorage1RestoreProperties copies the state of the menu
                                   // item once more after the settings are restored.
                                   if (TLandTextureManager* textures = TextureManager())
                                       textures->UseAnims = AUseAnims;
                               }});
    // These callbacks are in place before FormCreate makes the map view, and the widget outlives
    // the map view at the end. That is why the initialize, paint and resize handlers test FMapView
    // first.
    oglGameWindow->OnInitialize = [this] { oglGameWindowInitialize(); };
    oglGameWindow->OnPaint = [this] { oglGameWindowPaint(); };
    oglGameWindow->OnResize = [this](int, int) { oglGameWindowResize(); };
    oglGameWindow->OnKeyDown = [this](QKeyEvent* AEvent) { oglGameWindowKeyDown(AEvent); };
    oglGameWindow->OnMouseEnter = [this] { oglGameWindowMouseEnter(); };
    oglGameWindow->OnMouseLeave = [this] { oglGameWindowMouseLeave(); };
    oglGameWindow->OnMouseDown = [this](QMouseEvent* AEvent) { oglGameWindowMouseDown(AEvent); };
    oglGameWindow->OnMouseMove = [this](QMouseEvent* AEvent) { oglGameWindowMouseMove(AEvent); };
    oglGameWindow->OnMouseUp = [this](QMouseEvent* AEvent) { oglGameWindowMouseUp(AEvent); };
    oglGameWindow->OnMouseWheel = [this](QWheelEvent* AEvent) { oglGameWindowMouseWheel(AEvent); };
    oglGameWindow->OnDblClick = [this] { oglGameWindowDblClick(); };

    FormCreate(AContext);
}

void TfrmMain::FormCreate(const TfrmMainContext& AContext) {
    // An empty folder in the context selects the default: the program's own folder here, the
    // user's configuration folder below. Both end in a separator from now on, so file names are
    // simply appended.
    FAppDir =
        withSeparator(AContext.AppDir.isEmpty() ? QCoreApplication::applicationDirPath() : AContext.AppDir);
    FConfigDir = withSeparator(AContext.ConfigDir.isEmpty() ? UserConfigDir() : AContext.ConfigDir);
    // Makes missing parent folders too, and leaves an existing folder alone. The settings, the
    // locations and the random presets have their files here.
    QDir().mkpath(FConfigDir);

    // The stored settings are read only now that the folder is known.
    XMLPropStorage1->SetFileName(FConfigDir + QLatin1String(kSettingsFileName));
    XMLPropStorage1->SetActive(true);

    // Repaints are asked for from here on; the loop runs once the window is made.
    TIdleRepaintLoop::THooks idle;
    // The state must equal the three flags together: a buffer that is built and sorted but not yet
    // filtered doesn't count as valid.
    idle.ViewValid = [this] {
        return ScreenBufferState() ==
               (TScreenBufferFlag::Built | TScreenBufferFlag::Sorted | TScreenBufferFlag::Filtered);
    };
    idle.Animations = [this] { return mnuShowAnimations->isChecked(); };
    idle.ViewShown = [this] { return oglGameWindow->isVisible(); };
    idle.Repaint = [this] { oglGameWindow->repaint(); };
    FIdleLoop = std::make_unique<TIdleRepaintLoop>(std::move(idle), nullptr);

    // The landscape; the map view takes its events.
    FLandscape = AContext.Landscape;
    // The hooks ask for the current state at each call. This matters for the tool windows and the
    // filter window, which arrive after the map view is made. The repaint hook relies on
    // FIdleLoop, so the loop is made first.
    TMapViewHooks hooks;
    hooks.Switches = [this] { return MapViewSwitches(); };
    hooks.Centre = [this] { return QPoint(FX, FY); };
    hooks.RequestRepaint = [this] { RequestRepaint(); };
    hooks.ResetHoverTile = [this] { ResetHoverTile(); };
    hooks.RefreshHoverTile = [this] { RefreshHoverTile(); };
    hooks.Filters = [this] {
        return TViewSwitchTable::Filters(*this, FToolWindows.frmBoundaries, FilterWindow());
    };
    FMapView = std::make_unique<TMapView>(*oglGameWindow, *FLandscape, FGameResources, std::move(hooks));
    // Only possible now: CreateEditPreview dereferences the map view's screen buffer and virtual
    // tiles at once.
    CreateEditPreview();
    CreateGrabMenu();

    // Every no-draw list found adds to the no-draw map.
    ForEachListFile(kNoDrawFile, [this](const QString& AFileName) { FLandscape->LoadNoDrawMap(AFileName); });

    // Each of the two sends the position (0, 0): the server hears it twice.
    SetViewX(0);
    SetViewY(0);

    // The largest values are the cell counts themselves.
    edX->setMaximum(FLandscape->CellWidth());
    edY->setMaximum(FLandscape->CellHeight());

    // Stays behind the creation of the map view, which it calls without a test.
    FMapView->CreateOverlayAndLights(FResources);

    ApplyAccessLevel();

    // The light-source statics, by static number, none set until a list names them; every tile
    // visible until a list hides it. Both exist before the first list is read.
    FLightSourceTiles = TBitSet(uint64_t(std::max(FLandscape->MaxStaticID(), 0)) + 1);
    FVisibleTiles = TBitSet(
        uint64_t(TArtProvider::kFirstStaticID) + uint64_t(std::max(FLandscape->MaxStaticID(), 0)), true);
    FMapView->SetLightSourceTiles(&FLightSourceTiles);
    ForEachListFile(kLightTilesFile, [this](const QString& AFileName) { ReadLightTiles(AFileName); });
    ForEachListFile(kUnusedTilesFile, [this](const QString& AFileName) { ReadUnusedTiles(AFileName); });

    // The tile list's rows hold list ids.
    TTilePanelContext tiles;
    tiles.GameResources = FGameResources;
    tiles.MaxStaticID = std::max(FLandscape->MaxStaticID(), 0);
    tiles.VisibleTiles = &FVisibleTiles;
    tiles.LightSourceTiles = &FLightSourceTiles;
    // A callback, not the image itself: LoadImages runs further down, and FMapView is null again
    // once FormDestroy has freed it.
    tiles.LightSourceMarker = [this] { return FMapView ? FMapView->VLightSourceImage() : nullptr; };
    // The draw settings come with SetToolWindows, after construction. Until then the random choice
    // counts as off.
    tiles.RandomChecked = [this] {
        return FToolWindows.frmDrawSettings && FToolWindows.frmDrawSettings->rbRandom->isChecked();
    };
    // Has to be made before the lines below, as TileBrowser, RandomList and TilePage all go
    // through it.
    FTilePanel = std::make_unique<TTilePanel>(*this, tiles);
    // The draw tool takes the tile list's new selection and the random list's new tiles.
    const auto drawTilesChanged = [this] {
        if (acDraw->isChecked())
            ApplyToolState();
    };
    connect(&TileBrowser(), &TTileBrowser::TileListClicked, this, drawTilesChanged);
    connect(&RandomList(), &TRandomList::Changed, this, drawTilesChanged);
    connect(mnuReloadGroups, &QAction::triggered, this, [this] { mnuReloadGroupsClick(); });
    LoadTileGroups();
    FillTileList();
    // Takes the tile list itself, hence its place after the tile panel. Until it exists,
    // FilterWindow answers null.
    FFilterSwitch = std::make_unique<TFilterWindowSwitch>(TFilterWindowSwitchContext{
        acFilter, tbFilter, TileBrowser().vdtTiles, this, [this] { MarkFilterStale(); }});

    // A seed in the context makes the random choices repeatable. The test is for its presence, not
    // its value, so a given seed of 0 is used as well.
    FRandom.seed(AContext.RandomSeed ? *AContext.RandomSeed : tickCount());

    FLocationsFile = FConfigDir + kLocationsFile;
    ReadLocations();

    // The callbacks from the context may be empty, so they are wrapped: without Send a packet is
    // dropped, and without AccessLevel the level is alNone, the same fallback ApplyAccessLevel
    // uses.
    TClientMessages::THooks clientHooks;
    clientHooks.Send = [this](std::unique_ptr<TPacket> APacket) {
        if (FSend)
            FSend(std::move(APacket));
    };
    clientHooks.Username = FUsername;
    clientHooks.AccessLevel = [this] { return FAccessLevel ? FAccessLevel() : TAccessLevel::alNone; };
    clientHooks.SetAccessLevel = [this](TAccessLevel ALevel) {
        if (FSetAccessLevel)
            FSetAccessLevel(ALevel);
    };
    clientHooks.SetViewPosition = [this](uint16_t AX, uint16_t AY) { SetViewPosition(AX, AY); };
    clientHooks.UpdateWriteMap = [this](TEnhancedMemoryStream& AStream) {
        FLandscape->UpdateWriteMap(AStream);
    };
    clientHooks.RequestRepaint = [this] { RequestRepaint(); };
    clientHooks.ApplyAccessLevel = [this] { ApplyAccessLevel(); };
    clientHooks.Disconnect = [this] { mnuDisconnectClick(); };
    clientHooks.NotifyAccessListeners = [this](TAccessLevel ALevel) { NotifyAccessListeners(ALevel); };
    FClientMessages = std::make_unique<TClientMessages>(*this, std::move(clientHooks), nullptr);
    // Registered after FClientMessages is made, because the callback dereferences it for every
    // packet it gets. FormDestroy frees the two in the opposite order for the same reason.
    FClientPacketHandler = std::make_unique<TPacketHandlerRegistration>(
        kClientPacketID, 0, [this](TEnhancedMemoryStream& ABuffer) { OnClientHandlingPacket(ABuffer); });

    LoadImages();

    FUndoRing = std::make_unique<TUndoRing>();

    FRandomPresetsFile = FConfigDir + kRandomPresetsFile;
    ReadRandomPresets();

    FAccessChangedListeners = std::make_unique<TListenerList<TAccessChangedListener>>();
    FSelectionListeners = std::make_unique<TListenerList<TSelectionListener>>();

    FIdleLoop->Start();
}

// Runs after the map view is made but before the tile panel. The hooks for the selected tile and
// the random tiles therefore test FTilePanel and answer with no tile or an empty list while it is
// missing.
void TfrmMain::CreateEditPreview() {
    FHoverAnchor = std::make_unique<THoverAnchor>();
    TEditPreviewHooks hooks;
    hooks.PrepareEntry = [this](TScreenEntry& AEntry) { FMapView->PrepareScreenEntry(AEntry); };
    hooks.RefreshCell = [this](TMapCell& ACell) { FMapView->RefreshCell(ACell); };
    hooks.StaticMaterial = [this](const TStaticItem& AStatic, int32_t AHue) {
        return FMapView->StaticMaterial(AStatic, AHue);
    };
    hooks.DrawOptions = [this] { return DrawOptionsOf(FToolWindows.frmDrawSettings); };
    hooks.SelectedTile = [this] { return FTilePanel ? TileBrowser().FirstSelectedID() : std::nullopt; };
    hooks.RandomTiles = [this] { return FTilePanel ? RandomList().Ids() : std::vector<int32_t>{}; };
    hooks.SelectedHue = [this] { return SelectedHue(); };
    FEditPreview = std::make_unique<TEditPreview>(*FLandscape, *FMapView->ScreenBuffer(),
                                                  *FMapView->VirtualTiles(), FRandom, std::move(hooks));
    CreateEditCommit();
}

// The order counts, as LoadTileGroups uses the first file found, while ForEachListFile reads every
// one. With the folders /app/ and /cfg/, "unused.txt" gives /app/unused.txt, then /cfg/unused.txt,
// then the path the resource manager returns. Without a resource manager there are just two
// places.
QStringList TfrmMain::ListFilePlaces(const QString& AFileName) const {
    QStringList places{FAppDir + AFileName, FConfigDir + AFileName};
    if (FGameResources)
        places << FGameResources->GetFilePath(AFileName);
    return places;
}

// Places without the file are passed over silently, so a list that exists nowhere leaves its set
// or map as it was. Files that do exist are read in the order of ListFilePlaces, each on top of
// the one before.
template <class TRead> void TfrmMain::ForEachListFile(const QString& AFileName, TRead ARead) const {
    for (const QString& place : ListFilePlaces(AFileName))
        if (QFile::exists(place))
            ARead(place);
}

void TfrmMain::LoadTileGroups() {
    // Only the first file found counts.
    LoadTileGroupTree(*TileBrowser().tvGroups, ListFilePlaces(kTileGroupsFile));
}

void TfrmMain::mnuReloadGroupsClick() {
    LoadTileGroups();
}

void TfrmMain::ReadRandomPresets() {
    RandomList().ReadRandomPresets(FRandomPresetsFile);
}

// Passes no file name, unlike WriteLocations; the list is given it in ReadRandomPresets.
void TfrmMain::WriteRandomPresets() {
    RandomList().WriteRandomPresets();
}

void TfrmMain::mnuAutoHideGroupListClick(QObject* ASender) {
    TilePage().mnuAutoHideGroupListClick(ASender);
}

void TfrmMain::mnuAutoHideRandomListClick(QObject* ASender) {
    TilePage().mnuAutoHideRandomListClick(ASender);
}

// One reader serves this list and the unused tiles. The effect constant tells it what a listed id
// does to the set, which differs because this set starts empty and the other starts full.
void TfrmMain::ReadLightTiles(const QString& AFileName) {
    ApplyTileIdListFile(FLightSourceTiles, AFileName, kLightTilesEffect);
}

void TfrmMain::ReadUnusedTiles(const QString& AFileName) {
    ApplyTileIdListFile(FVisibleTiles, AFileName, kUnusedTilesEffect);
}

void TfrmMain::FillTileList() {
    TileBrowser().FillTileList();
}

// Like RandomList and TilePage below, this dereferences FTilePanel without a test. Code that can
// run before FormCreate has made the panel must test FTilePanel itself, as the edit preview's
// hooks do.
TTileBrowser& TfrmMain::TileBrowser() const {
    return FTilePanel->Browser();
}

TRandomList& TfrmMain::RandomList() const {
    return FTilePanel->RandomList();
}

TTilePage& TfrmMain::TilePage() const {
    return FTilePanel->Page();
}

// The leading :: picks the free function; without it the name would mean this member again.
// AWorldItem must not be null, as it is dereferenced here.
int32_t TfrmMain::TileListID(const TWorldItem* AWorldItem) {
    return ::TileListID(*AWorldItem);
}

void TfrmMain::LoadImages() {
    if (FResources)
        FMapView->LoadImages(*FResources);
}

TfrmMain::~TfrmMain() {
    // An exception that leaves a destructor ends the program, so it is caught here. After a
    // complete FormDestroy the resets below find empty pointers and do nothing.
    WithoutThrowing("freeing the main window", [this] { FormDestroy(); });
    // Should a step above have failed, the map view still goes before the widget it draws into,
    // and the tools' state, which refers to its items, before it.
    FEditCommit.reset();
    FEditPreview.reset();
    FHoverAnchor.reset();
    FMapView.reset();
}

void TfrmMain::FormDestroy() {
    // The loop goes first, so that it can't start a repaint while the objects it would paint with
    // are being freed.
    FIdleLoop.reset();
    // The anchor after the hover item: the preview stays while only the hover item is gone.
    SetHoverTile(nullptr);
    SetAnchorTile(nullptr);
    FEditCommit.reset();
    FEditPreview.reset();
    FHoverAnchor.reset();
    // Each write is guarded on its own: if the locations can't be written, the presets still are,
    // and the freeing below goes on.
    WithoutThrowing("WriteLocations", [this] { WriteLocations(); });
    WithoutThrowing("WriteRandomPresets", [this] { WriteRandomPresets(); });
    // The renderer's objects, the virtual tiles and the font, with the landscape's events.
    FMapView.reset();
    FUndoRing.reset();
    FAccessChangedListeners.reset();
    FSelectionListeners.reset();
    // Before FClientMessages, so that no packet can reach the callback once its target is gone.
    FClientPacketHandler.reset();
    FClientMessages.reset();
}

// On the first show the stored settings are applied before the base class makes the window
// visible, so it doesn't appear in one state and then change. Hiding and showing it again keeps
// what the user has set since.
void TfrmMain::setVisible(bool AVisible) {
    if (AVisible && !FFirstShowDone) {
        // Set before the restore, so that a nested call from within it would not restore a second
        // time.
        FFirstShowDone = true;
        if (FSettings->Restore())
            XMLPropStorage1RestoreProperties();
    }
    QMainWindow::setVisible(AVisible);
}

void TfrmMain::showEvent(QShowEvent* AEvent) {
    QMainWindow::showEvent(AEvent);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. They must not apply the layout again.
    if (!AEvent->spontaneous())
        FormShow();
}

void TfrmMain::changeEvent(QEvent* AEvent) {
    QMainWindow::changeEvent(AEvent);
    // The same event comes when the window loses activation, so the second test lets only the gain
    // through.
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// The settings are saved first, while the widgets still hold them, and whatever FCheckClose does
// comes afterwards. The close is always accepted. mnuExitClick calls close() and so takes this
// path too.
void TfrmMain::closeEvent(QCloseEvent* AEvent) {
    FormClose();
    AEvent->accept();
    if (FCheckClose)
        FCheckClose(this);
}

void TfrmMain::FormShow() {
    mnuAutoHideGroupListClick(nullptr);
    mnuAutoHideRandomListClick(nullptr);
}

// Entering the map view while the window is inactive doesn't give it the focus. If the window
// becomes active with the pointer already over the view, no new enter event need come, so the
// handler is run again here.
void TfrmMain::FormActivate() {
    if (oglGameWindow->underMouse())
        oglGameWindowMouseEnter();
}

void TfrmMain::FormClose() {
    FSettings->Save();
}

// Passes restored values on to what depends on them. The light level is kept as the data of
// acLightlevel, where tbLightlevelChange stores it; data that was never set reads as 0.
void TfrmMain::XMLPropStorage1RestoreProperties() {
    if (TLandTextureManager* textures = TextureManager())
        textures->UseAnims = mnuShowAnimations->isChecked();
    tbTerrain->setChecked(acTerrain->isChecked());
    // Its change handling applies the level, as a move of the track bar does.
    if (FToolWindows.frmLightlevel)
        FToolWindows.frmLightlevel->tbLightlevel->setValue(acLightlevel->data().toInt());
    mnuAutoHideRandomListClick(nullptr);
}

// Stores the new centre, shows it in the two boxes, tells the server and marks the screen stale. A
// position outside the map is dropped as a whole: nothing changes and nothing is sent. On a map
// 4096 cells wide, 4095 is the last AX accepted.
void TfrmMain::SetViewPosition(uint16_t AX, uint16_t AY) {
    // Signed arithmetic: a width or height of 0 gives a limit of -1, which refuses every position.
    if (int32_t(AX) > int32_t(FLandscape->CellWidth()) - 1 ||
        int32_t(AY) > int32_t(FLandscape->CellHeight()) - 1)
        return;
    FX = AX;
    edX->setValue(AX);
    FY = AY;
    edY->setValue(AY);
    // Sent on every accepted call, even when the position is the same as before.
    if (FSend)
        FSend(std::make_unique<TUpdateClientPosPacket>(AX, AY));
    MarkScreenStale();
    // The radar window draws the view marker.
    if (frmRadarMap)
        frmRadarMap->pbRadar->update();
}

// The size of the map goes into ClampedScroll along with the step, because SetViewPosition doesn't
// pull a position back to the edge but ignores it.
void TfrmMain::ScrollView(int32_t ADeltaX, int32_t ADeltaY) {
    uint16_t x = 0;
    uint16_t y = 0;
    ClampedScroll(FX, FY, TScrollStep{ADeltaX, ADeltaY}, FLandscape->CellWidth(), FLandscape->CellHeight(), x,
                  y);
    SetViewPosition(x, y);
    // The pointer has stayed still, but the map has moved beneath it, so another tile may be under
    // it now.
    RefreshHoverTile();
}

void TfrmMain::MapToScreen(uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) const {
    FMapView->MapToScreen(AX, AY, AScreenX, AScreenY);
}

TMapViewGeometry TfrmMain::ViewGeometry() const {
    return FMapView->Geometry();
}

// Levels are compared as numbers, so the order of the enum's values matters: a higher level keeps
// what a lower one allows. Below alNormal the five editing tools are disabled, while acSelect and
// acUndo are left alone. FormCreate calls this once, and the client messages call it again through
// their hook.
void TfrmMain::ApplyAccessLevel() {
    const TAccessLevel level = FAccessLevel ? FAccessLevel() : TAccessLevel::alNone;
    const int value = int(level);
    mnuAdministration->menuAction()->setVisible(value >= int(TAccessLevel::alAdministrator));
    for (QAction* action : {acDraw, acMove, acElevate, acDelete, acHue})
        action->setEnabled(value >= int(TAccessLevel::alNormal));
    setWindowTitle(QStringLiteral("UO Vellmar+  [%1 (%2)]").arg(FUsername, GetAccessLevelString(level)));
}

// This and the forwarding methods that follow dereference FMapView, so they are usable from its
// creation in FormCreate until FormDestroy frees it. Handlers that can run outside that time test
// FMapView themselves.
void TfrmMain::MarkScreenStale() {
    FMapView->MarkScreenStale();
}

void TfrmMain::MarkFilterStale() {
    FMapView->MarkFilterStale();
}

TfrmMain::TScreenBufferState TfrmMain::ScreenBufferState() const {
    return FMapView->ScreenBufferState();
}

void TfrmMain::BuildScreenEntries() {
    FMapView->BuildScreenEntries();
}

void TfrmMain::PrepareScreenEntry(TScreenEntry& AEntry) {
    FMapView->PrepareScreenEntry(AEntry);
}

const TVisibleRange& TfrmMain::VisibleRange() const {
    return FMapView->VisibleRange();
}

const TWorldItemList* TfrmMain::VirtualTiles() const {
    return FMapView->VirtualTiles();
}

// The result can be null, and callers test it before use.
TLandTextureManager* TfrmMain::TextureManager() const {
    return FMapView->TextureManager();
}

TScreenBuffer* TfrmMain::ScreenBuffer() const {
    return FMapView->ScreenBuffer();
}

const TLightManager* TfrmMain::LightManager() const {
    return FMapView->LightManager();
}

const TOverlayUI* TfrmMain::OverlayUI() const {
    return FMapView->OverlayUI();
}

const TGLFont* TfrmMain::GLFont() const {
    return FMapView->GLFont();
}

const QImage* TfrmMain::VLayerImage() const {
    return FMapView->VLayerImage();
}

const QImage* TfrmMain::VLightSourceImage() const {
    return FMapView->VLightSourceImage();
}

TMapViewSwitches TfrmMain::MapViewSwitches() const {
    return TViewSwitchTable::Switches(*this, FToolWindows.frmVirtualLayer);
}

// Doesn't paint by itself: the idle loop does that through its Repaint hook. FIdleLoop must exist,
// so this can't be called after FormDestroy has begun to free the objects.
void TfrmMain::RequestRepaint() {
    FIdleLoop->RequestRepaint();
}

bool TfrmMain::RepaintNeeded() const {
    return FIdleLoop->RepaintNeeded();
}

void TfrmMain::ApplicationProperties1Idle() {
    FIdleLoop->Idle();
}

void TfrmMain::AddAccessListener(const TAccessChangedListener& AListener) {
    FAccessChangedListeners->Add(AListener);
}

void TfrmMain::NotifyAccessListeners(TAccessLevel ALevel) {
    FAccessChangedListeners->TellReversed(
        [ALevel](const TAccessChangedListener& AListener) { AListener(ALevel); });
}

void TfrmMain::OnClientHandlingPacket(TEnhancedMemoryStream& ABuffer) {
    FClientMessages->OnClientHandlingPacket(ABuffer);
}

// Runs on each change of the track bar. The old level is read before the new one is set, as it
// decides about the filter: a move from 0 to 5 marks it stale, a move from 5 to 9 only asks for a
// repaint.
void TfrmMain::tbLightlevelChange() {
    TLightManager* lightManager = FMapView ? FMapView->LightManager() : nullptr;
    if (!lightManager || !FToolWindows.frmLightlevel)
        return;
    const bool wasUnlit = lightManager->LightLevel == 0;
    lightManager->SetLightLevel(uint8_t(FToolWindows.frmLightlevel->tbLightlevel->value()));
    if (wasUnlit)
        MarkFilterStale();
    // The level is read back from the light manager, so the stored value is the one in force.
    // XMLPropStorage1RestoreProperties later takes it from here.
    acLightlevel->setData(int(lightManager->LightLevel));
    RequestRepaint();
}

// Any of the windows may be null. The unique connection keeps a second call with the same window
// from running the handler twice per change; Qt supports this only for member functions, so a
// lambda wouldn't do here.
void TfrmMain::SetToolWindows(const TToolWindows& AWindows) {
    FToolWindows = AWindows;
    if (FToolWindows.frmLightlevel)
        connect(FToolWindows.frmLightlevel->tbLightlevel, &QSlider::valueChanged, this,
                &TfrmMain::tbLightlevelChange, Qt::UniqueConnection);
}

// The hooks capture this window, so it must outlive every use of them. They look up the state when
// called, which allows handing them out before SetToolWindows has been called.
TToolWindowHooks TfrmMain::ToolWindowHooks() {
    TToolWindowHooks hooks;
    hooks.MarkScreenStale = [this] { MarkScreenStale(); };
    hooks.MarkFilterStale = [this] { MarkFilterStale(); };
    hooks.RandomListAutoHidden = [this] { return mnuAutoHideRandomList->isChecked(); };
    // Run by the draw options' change of rbRandom, which is the sender.
    hooks.ApplyRandomListLayout = [this] {
        mnuAutoHideRandomListClick(FToolWindows.frmDrawSettings
                                       ? static_cast<QObject*>(FToolWindows.frmDrawSettings->rbRandom)
                                       : this);
    };
    // Copied as it is, without the fallback to alNone, so it is empty when the context gave no
    // callback.
    hooks.AccessLevel = FAccessLevel;
    hooks.MapCellSize = [this] { return QSize(FLandscape->CellWidth(), FLandscape->CellHeight()); };
    return hooks;
}

void TfrmMain::acBoundariesExecute() {
    ShowToolWindow(FToolWindows.frmBoundaries);
}

void TfrmMain::acVirtualLayerExecute() {
    ShowToolWindow(FToolWindows.frmVirtualLayer);
}

void TfrmMain::acLightlevelExecute() {
    ShowToolWindow(FToolWindows.frmLightlevel);
}

// A position that SetViewPosition refuses leaves both the view and the typed numbers as they are.
void TfrmMain::btnGoToClick() {
    SetViewPosition(uint16_t(edX->value()), uint16_t(edY->value()));
}

void TfrmMain::mnuExitClick() {
    close();
}

void TfrmMain::SetRadarMap(TfrmRadarMap* ARadarMap) {
    frmRadarMap = ARadarMap;
}

void TfrmMain::SetAboutBox(TfrmAbout* AAboutBox) {
    frmAbout = AAboutBox;
}

void TfrmMain::SetFilterWindow(TfrmFilter* AFilter) {
    FFilterSwitch->SetFilterWindow(AFilter);
}

// Tested because the map view's filter hook is in place before FormCreate makes the switch.
TfrmFilter* TfrmMain::FilterWindow() const {
    return FFilterSwitch ? FFilterSwitch->FilterWindow() : nullptr;
}

void TfrmMain::tbRadarMapClick() {
    showAndActivate(frmRadarMap);
}

// Blocks until the dialog is closed, unlike the radar and administration windows, which stay open
// beside the main window.
void TfrmMain::mnuAboutClick() {
    if (frmAbout)
        ExecModal(*frmAbout);
}

void TfrmMain::SetRegionControl(TfrmRegionControl* ARegionControl) {
    frmRegionControl = ARegionControl;
}

void TfrmMain::mnuRegionControlClick() {
    showAndActivate(frmRegionControl);
}

void TfrmMain::SetLargeScaleCommand(TfrmLargeScaleCommand* ALargeScaleCommand) {
    frmLargeScaleCommand = ALargeScaleCommand;
}

void TfrmMain::mnuLargeScaleCommandsClick() {
    showAndActivate(frmLargeScaleCommand);
}

void TfrmMain::SetAccountControl(TfrmAccountControl* AAccountControl) {
    frmAccountControl = AAccountControl;
}

void TfrmMain::mnuAccountControlClick() {
    showAndActivate(frmAccountControl);
}

void TfrmMain::ReadLocations() {
    FLocations->ReadLocations(FLocationsFile);
}

void TfrmMain::WriteLocations() {
    FLocations->WriteLocations(FLocationsFile);
}

// The menu item, the tool button and the client messages all end up here. The connection itself
// belongs to whoever supplied FDisconnect.
void TfrmMain::mnuDisconnectClick() {
    if (FDisconnect)
        FDisconnect();
}

void TfrmMain::mnuFlushClick() {
    if (FSend)
        FSend(std::make_unique<TFlushServerPacket>());
}

void TfrmMain::mnuShutdownClick() {
    if (FSend)
        FSend(std::make_unique<TQuitServerPacket>(QByteArray()));
}

void TfrmMain::StartMovementTimer() {
    // A timer has no start event: the first step is taken here.
    tmMovementTimer();
    tmMovement->start();
}

// Called once directly by StartMovementTimer and then on each tick. Without an overlay -1 is
// passed as the arrow; when no step comes back, the view stays where it is.
void TfrmMain::tmMovementTimer() {
    const TOverlayUI* overlay = OverlayUI();
    if (const auto step = ArrowScrollStep(overlay ? overlay->ActiveArrow : -1))
        ScrollView(step->DeltaX, step->DeltaY);
}

// A key that gives no step is ignored. A key held down arrives as repeated events, and each one
// scrolls again.
void TfrmMain::oglGameWindowKeyDown(QKeyEvent* AEvent) {
    // The modifiers come with the event; the buttons are those held now.
    if (const auto step = KeyScrollStep(AEvent->key(), AEvent->modifiers(), QGuiApplication::mouseButtons()))
        ScrollView(step->DeltaX, step->DeltaY);
}

void TfrmMain::oglGameWindowInitialize() {
    if (FMapView)
        FMapView->Initialize();
}

void TfrmMain::oglGameWindowPaint() {
    if (FMapView)
        FMapView->Paint();
}

void TfrmMain::oglGameWindowResize() {
    if (FMapView)
        FMapView->Resize();
}

// Also called by FormActivate. The view needs the focus to receive the scroll keys, but takes it
// only in the active window, so that passing over the map doesn't disturb input elsewhere.
void TfrmMain::oglGameWindowMouseEnter() {
    FPointerInView = true;
    if (isActiveWindow())
        oglGameWindow->setFocus();
    if (TOverlayUI* overlay = FMapView ? FMapView->OverlayUI() : nullptr)
        overlay->Visible = true;
    if (FFilterSwitch)
        FFilterSwitch->MapViewMouseEnter();
    oglGameWindow->repaint();
}

void TfrmMain::oglGameWindowMouseLeave() {
    // While the confirmation or the modal move window is up, the preview under the pointer stays.
    // A menu of the view opening sends this too.
    FPointerInView = false;
    if (ConfirmationUp()) {
        oglGameWindow->repaint();
        return;
    }
    // With one of the view's menus open the hovered tile is kept, since the chosen command may
    // work on it. FGrabMenu is tested because this handler is connected before CreateGrabMenu
    // runs.
    if (!FMapMenuOpen && !(FGrabMenu && FGrabMenu->IsOpen()))
        SetHoverTile(nullptr);
    if (TOverlayUI* overlay = FMapView ? FMapView->OverlayUI() : nullptr)
        overlay->Visible = false;
    oglGameWindow->repaint();
}

void TfrmMain::btnAddRandomClick() {
    // RandomList() would dereference a null pointer without the panel. Tiles added here reach the
    // draw tool through the Changed connection made in FormCreate.
    if (FTilePanel)
        RandomList().AddSelected();
}
