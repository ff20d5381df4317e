#pragma once

#include "net/access_level.h"
#include "net/packet.h"
#include "platform/bound_method.h"
#include "platform/listener_list.h"
#include "platform/prop_storage.h"
#include "render/draw_list_pipeline.h"
#include "render/map_view_geometry.h"
#include "ui/main_window/frm_main_components.h"
#include "ui/tools/edit_preview.h"
#include "ui/tools/tool_window_hooks.h"
#include "ui/tools/tool_windows.h"
#include "ui/tools/undo_ring.h"
#include "world/bit_set.h"

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

class QCloseEvent;
class QEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class QShowEvent;
class TEnhancedMemoryStream;
class TGLFont;
class TLightManager;
class TOverlayUI;
class TClientMessages;
class TGameResourceManager;
class TIdleRepaintLoop;
class TLandTextureManager;
class TLandscape;
class TMainWindowSettings;
class TMapView;
struct TMapViewSwitches;
class TPacketHandlerRegistration;
class TResourceManager;
class TScreenBuffer;
struct TScreenEntry;
class TEditCommit;
class THoverAnchor;
class TRandomList;
class TTileBrowser;
class TTilePage;
class TTilePanel;
class TfrmAbout;
class TfrmFilter;
class TFilterWindowSwitch;
class TGrabTileMenu;
struct TDrawListFilterSettings;
class TfrmRadarMap;
class TfrmLargeScaleCommand;
class TfrmAccountControl;
class TfrmRegionControl;
class TLocationsPage;
class TWorldItem;
class TWorldItemList;

// What the main window of a login works with, handed in by whoever creates it (the connection
// module's start-up wiring, or a test). Nothing here is owned by the window.
struct TfrmMainContext {
    // The landscape of the login; it outlives the window. Required.
    TLandscape* Landscape = nullptr;
    // The game data of the login: the data folder searched for the tile-id lists and the providers
    // of the texture manager. Without it neither exists (tests of the window alone).
    TGameResourceManager* GameResources = nullptr;
    // The program's resource file: the virtual-layer tile (2), the font (3, 4) and the light-source
    // marker (5). Without it the window has none of them (tests of the window alone).
    TResourceManager* Resources = nullptr;
    // Takes over a packet for the server (TdmNetwork::Send).
    std::function<void(std::unique_ptr<TPacket>)> Send;
    // Asks the server to end the connection (TdmNetwork::Disconnect).
    std::function<void()> Disconnect;
    // Told when the window closes; ends the program when nothing keeps it alive (TdmNetwork::CheckClose).
    std::function<void(QObject* ASender)> CheckClose;
    // The account of the login and its current access level, as the connection module holds them.
    QString Username;
    std::function<TAccessLevel()> AccessLevel;
    // Stores a level that the server changed (TdmNetwork::SetAccessLevel).
    std::function<void(TAccessLevel)> SetAccessLevel;
    // Folders with a trailing separator; empty: the executable's folder and UserConfigDir().
    QString AppDir;
    QString ConfigDir;
    // The seed of the window's random numbers; empty: the millisecond tick count.
    std::optional<uint32_t> RandomSeed;
};

// The editor's working window while a user is logged in: the map view, the tool bar and menus,
// the left pages (tiles, clients, locations), the chat and the bottom bar with the view position.
// It keeps the view centre, owns the map view (with the renderer's objects and the draw list) and
// the undo lists, receives the server's client messages ($0C), and stores its layout and switches
// in "Vellmar.xml" (restored at the first show, saved on close; freeing it without closing saves
// nothing).
class TfrmMain : public QMainWindow, public TfrmMainComponents {
    Q_OBJECT

public:
    using TScreenBufferFlag = ::TScreenBufferFlag;
    using TScreenBufferState = ::TScreenBufferState;

    using TPacketList = std::vector<std::unique_ptr<TPacket>>;
    // A method of an object, told the new level; compared by object and method.
    using TAccessChangedListener = TBoundMethod<TAccessLevel>;
    // A method of an object, told the item picked with the select tool; compared by object and
    // method.
    using TSelectionListener = TBoundMethod<TWorldItem*>;

    static constexpr int kUndoListCount = 64;
    static constexpr uint8_t kClientPacketID = 0x0C;
    static constexpr const char* kSettingsFileName = "Vellmar.xml";
    static constexpr const char* kSettingsRootPath = "Forms/frmMain";

    // Builds the layout, then runs the creation steps. A step that fails raises out of here, and
    // whatever was made is freed again, the $0C receiver and the landscape's events included.
    explicit TfrmMain(const TfrmMainContext& AContext, QWidget* AParent = nullptr);
    // The destruction steps; no write in here throws.
    ~TfrmMain() override;

    // The view centre: the one way to move it. A position outside the map is ignored; otherwise it
    // shows in edX and edY, goes to the server (every time) and marks the draw list stale.
    void SetViewPosition(uint16_t AX, uint16_t AY);
    void SetViewX(uint16_t AX) { SetViewPosition(AX, uint16_t(FY)); }
    void SetViewY(uint16_t AY) { SetViewPosition(uint16_t(FX), AY); }
    // Moves the view centre by a cell offset, clamped to the map, and finds the hover item again.
    void ScrollView(int32_t ADeltaX, int32_t ADeltaY);
    int32_t ViewX() const { return FX; }
    int32_t ViewY() const { return FY; }
    // Cell (AX, AY) at altitude 0 in pixels of the map view, with the view centre in its middle.
    void MapToScreen(uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) const;
    // The map view's size in logical pixels and the view centre.
    TMapViewGeometry ViewGeometry() const;

    // The administration menu, the editing actions and the caption from the current access level.
    void ApplyAccessLevel();

    // The draw list of the map view (see TMapView).
    void MarkScreenStale();
    void MarkFilterStale();
    TScreenBufferState ScreenBufferState() const;
    void BuildScreenEntries();
    void PrepareScreenEntry(TScreenEntry& AEntry);
    const TVisibleRange& VisibleRange() const;
    const TWorldItemList* VirtualTiles() const;
    TMapView& MapView() const { return *FMapView; }
    // The switches of the menus, tool bar and tool windows that the map view follows.
    TMapViewSwitches MapViewSwitches() const;
    // A repaint is wanted (FRepaintNeeded); the idle loop paces it.
    void RequestRepaint();
    bool RepaintNeeded() const;
    // One pass of the idle loop, which runs every millisecond while the window exists.
    void ApplicationProperties1Idle();
    TIdleRepaintLoop& IdleLoop() const { return *FIdleLoop; }

    // Registers a listener of the server's access-level changes, unless that method of that object
    // is registered already. There is no removal: the list lives as long as the window.
    void AddAccessListener(const TAccessChangedListener& AListener);
    // Tells every listener the new level, the last registered first.
    void NotifyAccessListeners(TAccessLevel ALevel);

    // The receiver of $0C: the clients list, chat, view position and access-level messages.
    void OnClientHandlingPacket(TEnhancedMemoryStream& ABuffer);
    TClientMessages& ClientMessages() const { return *FClientMessages; }

    // The light-level window's change of its track bar: the light manager's level and the stored
    // acLightlevel.Tag follow it.
    void tbLightlevelChange();

    // The option windows of the login, made after this window and freed before it; without them
    // the view switches they hold keep their defaults. Attach them before the first show, which
    // restores the stored light level into frmLightlevel.
    void SetToolWindows(const TToolWindows& AWindows);
    const TToolWindows& ToolWindows() const { return FToolWindows; }
    // What those windows ask of this one.
    TToolWindowHooks ToolWindowHooks();

    void btnGoToClick();
    void mnuExitClick();
    // The radar window and the about box are made after the main window, which shows them; each
    // is forgotten by itself when it is freed.
    void SetRadarMap(TfrmRadarMap* ARadarMap);
    void SetAboutBox(TfrmAbout* AAboutBox);
    // The filter window is made after the main window and freed before it; acFilter, tbFilter, the
    // tile list and the map view show and hide it.
    void SetFilterWindow(TfrmFilter* AFilter);
    TfrmFilter* FilterWindow() const;
    void tbRadarMapClick();
    void mnuAboutClick();
    // The region window, made after the radar window; forgotten by itself when it is freed.
    void SetRegionControl(TfrmRegionControl* ARegionControl);
    void mnuRegionControlClick();
    // The large-scale dialog, made after the radar window; forgotten by itself when it is freed.
    void SetLargeScaleCommand(TfrmLargeScaleCommand* ALargeScaleCommand);
    void mnuLargeScaleCommandsClick();
    // The account window, made after the region window; forgotten by itself when it is freed.
    void SetAccountControl(TfrmAccountControl* AAccountControl);
    void mnuAccountControlClick();
    void mnuDisconnectClick();
    void acBoundariesExecute();
    void acVirtualLayerExecute();
    void acLightlevelExecute();
    void mnuFlushClick();
    void mnuShutdownClick();

    // The tools: each handler checks its action (the group unchecks the others), shows the tool's
    // option window and applies the tool's state.
    TEditTool ActiveTool() const;
    void acSelectExecute();
    void acDrawExecute();
    void acMoveExecute();
    void acElevateExecute();
    void acDeleteExecute();
    void acHueExecute();
    // The tip, the cursor and the highlights of the active tool; the preview of the previous tool
    // goes first, so that no tool works on ghosts.
    void ApplyToolState();
    // Checks acSelect without running its handler and activates the window.
    void ActivateSelectTool();
    // Pickers told of the item the select tool picks; each is registered once.
    void AddSelectionListener(const TSelectionListener& AListener);
    void RemoveSelectionListener(const TSelectionListener& AListener);
    const std::vector<TSelectionListener>& SelectionListeners() const { return FSelectionListeners->Items(); }

    // The hover item (under the mouse pointer) and the anchor (under the left press), with the
    // edit preview between them (see THoverAnchor and TEditPreview).
    TWorldItem* CurrentTile() const;
    TWorldItem* SelectedTile() const;
    void SetHoverTile(TWorldItem* AItem);
    void SetAnchorTile(TWorldItem* AItem);
    // The hover item at a point of the map view, in logical pixels; the overlay's arrows first.
    void UpdateHoverTile(int32_t AX, int32_t AY);
    // The same at the pointer, while it is inside the map view.
    void RefreshHoverTile();
    // After a map change: cleared, then found again under the pointer.
    void ResetHoverTile();
    // Only while there is a hover item.
    void GetDragRect(TCellRect& ARect) const;
    void RefreshPreview();
    const TCellRect& GhostRect() const;
    // The hue selected in the hue window; none without it.
    uint16_t SelectedHue() const;

    // The select tool's grab menu: the held press's tick opens it on the hover item; the quick
    // click selects the hover item's tile in the tile list; a double click adds the selected tiles
    // to the random list.
    TGrabTileMenu& GrabMenu() const { return *FGrabMenu; }
    void tmGrabTileInfoTimer();
    void mnuGrabTileIDClick();
    void oglGameWindowDblClick();
    // The commit of an edit at the release of the left button (see TEditCommit): a dragged area
    // is confirmed first. True when the edit may go ahead; without the windows that ask, it may.
    bool AskConfirmation();

    // The undo ring (see TUndoRing): a new group for an edit, shown in tbUndo's hint, and the
    // undo of the newest group.
    TUndoRing::TPacketList& BeginUndoGroup();
    void acUndoExecute();
    const TUndoRing& UndoRing() const { return *FUndoRing; }

    // The scroll arrows: starting tmMovement moves the view by the active arrow's step at once,
    // then at every tick; the mouse handlers start and stop it.
    void StartMovementTimer();
    void tmMovementTimer();

    const QString& AppDir() const { return FAppDir; }
    const QString& ConfigDir() const { return FConfigDir; }
    TPropStorage& PropStorage() { return *XMLPropStorage1; }
    TLandTextureManager* TextureManager() const;
    TScreenBuffer* ScreenBuffer() const;
    const TLightManager* LightManager() const;
    const TOverlayUI* OverlayUI() const;
    const TGLFont* GLFont() const;
    const QImage* VLayerImage() const;
    const QImage* VLightSourceImage() const;
    const TBitSet& LightSourceTiles() const { return FLightSourceTiles; }
    const TBitSet& VisibleTiles() const { return FVisibleTiles; }

    // The tile browser of the tile page (see TTileBrowser).
    TTileBrowser& TileBrowser() const;
    void FillTileList();
    // The random list of the tile page, which the draw tool picks from (Ids()) when it draws a
    // random tile of the set; its Changed signal follows every batch of changes.
    TRandomList& RandomList() const;
    // Reads the groups file again; the tile list is not refilled.
    void mnuReloadGroupsClick();
    // The tile page's splitters and auto-hide layout (see TTilePage).
    TTilePage& TilePage() const;
    // The list id of a map item: its tile id, plus $4000 for a static.
    static int32_t TileListID(const TWorldItem* AWorldItem);
    std::mt19937& Random() { return FRandom; }

protected:
    // The first show restores the stored settings before the window appears and FormShow runs.
    void setVisible(bool AVisible) override;
    void showEvent(QShowEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void FormCreate(const TfrmMainContext& AContext);
    void FormDestroy();
    void FormShow();
    void FormActivate();
    void FormClose();

    // After the stored settings were restored: what follows from them.
    void XMLPropStorage1RestoreProperties();

    // Runs ARead for AFileName in the program's folder, the configuration folder and the data
    // folder, in this order, for each place where the file exists.
    QStringList ListFilePlaces(const QString& AFileName) const;
    template <class TRead> void ForEachListFile(const QString& AFileName, TRead ARead) const;
    void LoadImages();

    // The map view's GL callbacks: the map view draws.
    void oglGameWindowInitialize();
    void oglGameWindowPaint();
    void oglGameWindowResize();
    void oglGameWindowMouseEnter();
    void oglGameWindowMouseLeave();
    void oglGameWindowKeyDown(QKeyEvent* AEvent);
    void oglGameWindowMouseDown(QMouseEvent* AEvent);
    void oglGameWindowMouseMove(QMouseEvent* AEvent);
    void oglGameWindowMouseUp(QMouseEvent* AEvent);
    void oglGameWindowMouseWheel(QWheelEvent* AEvent);
    // The steps of the release after the log entry; and those of an edit tool with an anchor.
    void CommitRelease(int32_t AX, int32_t AY);
    void CommitTool(TEditTool ATool);
    // The confirmation or the modal move window is up: the hover item stays.
    bool ConfirmationUp() const;
    void CreateEditPreview();
    void CreateGrabMenu();
    // After the grab menu: the view's leave, when the pointer left it meanwhile.
    void GrabMenuClosed();
    void CreateEditCommit();

    // Parts of the window that come with their own modules; each does nothing until then.
    void ReadLightTiles(const QString& AFileName);
    void ReadUnusedTiles(const QString& AFileName);
    void LoadTileGroups();
    void ReadLocations();
    void WriteLocations();
    void ReadRandomPresets();
    void WriteRandomPresets();
    void mnuAutoHideGroupListClick(QObject* ASender);
    void mnuAutoHideRandomListClick(QObject* ASender);
    void btnAddRandomClick();

    std::function<void(std::unique_ptr<TPacket>)> FSend;
    std::function<void()> FDisconnect;
    std::function<void(QObject*)> FCheckClose;
    std::function<TAccessLevel()> FAccessLevel;
    std::function<void(TAccessLevel)> FSetAccessLevel;
    QString FUsername;
    TGameResourceManager* FGameResources = nullptr;
    TResourceManager* FResources = nullptr;

    QString FAppDir;
    QString FConfigDir;
    int32_t FX = 0;
    int32_t FY = 0;
    TLandscape* FLandscape = nullptr;

    std::unique_ptr<TPropStorage> XMLPropStorage1;
    std::unique_ptr<TMainWindowSettings> FSettings;
    bool FFirstShowDone = false;

    // The drawing state; it listens to the landscape's events while it exists.
    std::unique_ptr<TMapView> FMapView;
    // The last 64 edits' reverse packets.
    std::unique_ptr<TUndoRing> FUndoRing;
    QString FLocationsFile;
    // The "Локации" page, a child of tsLocations.
    TLocationsPage* FLocations = nullptr;
    QPointer<TfrmRadarMap> frmRadarMap;
    QPointer<TfrmAbout> frmAbout;
    QPointer<TfrmRegionControl> frmRegionControl;
    QPointer<TfrmLargeScaleCommand> frmLargeScaleCommand;
    QPointer<TfrmAccountControl> frmAccountControl;
    QString FRandomPresetsFile;
    // FRepaintNeeded and FLastDraw, with the pacing of the repaints.
    std::unique_ptr<TIdleRepaintLoop> FIdleLoop;
    std::unique_ptr<TListenerList<TAccessChangedListener>> FAccessChangedListeners;
    std::unique_ptr<TListenerList<TSelectionListener>> FSelectionListeners;
    TBitSet FLightSourceTiles;
    // By list id; a cleared bit leaves the tile out of the tile browser.
    TBitSet FVisibleTiles;
    std::mt19937 FRandom;
    TToolWindows FToolWindows;
    // The tile browser, the random list and their layout; after the sets it reads, so that it
    // goes first.
    std::unique_ptr<TTilePanel> FTilePanel;
    // Watches the tile list, so it goes before the browser.
    std::unique_ptr<TFilterWindowSwitch> FFilterSwitch;

    // The tools' state, after the map view whose draw list the preview changes, so that both go
    // before it.
    std::unique_ptr<THoverAnchor> FHoverAnchor;
    std::unique_ptr<TEditPreview> FEditPreview;
    std::unique_ptr<TEditCommit> FEditCommit;
    // Between the map view's mouse enter and leave, and while its tools menu is open (whose
    // leave event must not clear the hover item).
    bool FPointerInView = false;
    bool FMapMenuOpen = false;
    // After the hover item it reads, so that it goes first.
    std::unique_ptr<TGrabTileMenu> FGrabMenu;

    std::unique_ptr<TClientMessages> FClientMessages;
    // Last, so that it goes first: no packet reaches a window that is half freed.
    std::unique_ptr<TPacketHandlerRegistration> FClientPacketHandler;
};
