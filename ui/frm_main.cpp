#include "ui/frm_main.h"

#include "gamedata/data_file_error.h"
#include "gamedata/game_resource_manager.h"
#include "gamedata/resource_manager.h"
#include "net/client_packets.h"
#include "platform/logger.h"
#include "platform/message_dialog.h"
#include "platform/user_config_dir.h"
#include "platform/wall_clock.h"
#include "render/gl_texture.h"
#include "render/land_texture_manager.h"
#include "render/material.h"
#include "render/screen_buffer.h"
#include "render/simple_material.h"
#include "render/texture_sources.h"
#include "ui/frm_main_game_window.h"
#include "ui/frm_main_links.h"
#include "ui/landscape_events.h"
#include "ui/map_render_pass.h"
#include "ui/screen_entry_preparation.h"
#include "world/landscape.h"
#include "world/virtual_tile.h"
#include "world/world_item_list.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMenu>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <exception>
#include <qopengl.h>
#include <stdexcept>

namespace {

const QString kNoDrawFile = QStringLiteral("nodraw.txt");
const QString kLightTilesFile = QStringLiteral("vlight.txt");
const QString kUnusedTilesFile = QStringLiteral("unused.txt");
const QString kLocationsFile = QStringLiteral("Locations.xml");
const QString kRandomPresetsFile = QStringLiteral("RandomPresets.xml");

constexpr int32_t kVLayerResource = 2;
constexpr int32_t kFontImageResource = 3;
constexpr int32_t kFontInfoResource = 4;
constexpr int32_t kVLightSourceResource = 5;
constexpr uint8_t kVirtualTileBonus = 127;

QString withSeparator(QString ADir) {
    if (!ADir.isEmpty() && !ADir.endsWith(QLatin1Char('/'))) ADir += QLatin1Char('/');
    return ADir;
}

QString resourceFileName(const TResourceManager& AResources) {
    return AResources.FileStream ? AResources.FileStream->fileName() : QStringLiteral("resource file");
}

// The bytes of a program resource, copied: the stream stays valid only until the next resource.
QByteArray resourceBytes(TResourceManager& AResources, int32_t AIndex) {
    TEnhancedMemoryStream& stream = AResources.GetResource(AIndex);
    const int32_t size = stream.GetSize();
    if (size <= 0 || !stream.Memory()) return {};
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), size);
}

QImage decodeResource(TResourceManager& AResources, int32_t AIndex) {
    const QByteArray bytes = resourceBytes(AResources, AIndex);
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes) || image.isNull())
        throw EDataFileError(
            resourceFileName(AResources), EDataFileError::kNoOffset,
            QStringLiteral("program resource %1 is not a picture that can be decoded").arg(AIndex));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The system's millisecond tick count, the seed of the random numbers.
uint32_t tickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Without game data there are no pictures: every entry is drawn with nothing.
class TNoMaterials final : public TEntryMaterialSource {
public:
    TMaterial* GetArtMaterial(int32_t) override { return nullptr; }
    TMaterial* GetTexMaterial(int32_t) override { return nullptr; }
    TMaterial* GetStaticMaterial(const TStaticItem&) override { return nullptr; }
};

// Runs a step of the teardown that may fail (a file write); a destructor must not throw.
template <class TCall> void withoutThrowing(const char* AWhat, TCall&& ACall) {
    try {
        ACall();
    } catch (const std::exception& e) {
        Logger().Send(LogClasses({0}),
                      QStringLiteral("%1 failed: %2").arg(QLatin1String(AWhat), QString::fromUtf8(e.what())));
    } catch (...) {
        Logger().Send(LogClasses({0}), QStringLiteral("%1 failed").arg(QLatin1String(AWhat)));
    }
}

} // namespace

TfrmMain::TfrmMain(const TfrmMainContext& AContext, QWidget* AParent)
    : QMainWindow(AParent), FSend(AContext.Send), FDisconnect(AContext.Disconnect),
      FCheckClose(AContext.CheckClose), FAccessLevel(AContext.AccessLevel), FUsername(AContext.Username),
      FGameResources(AContext.GameResources), FResources(AContext.Resources),
      XMLPropStorage1(std::make_unique<TPropStorage>(QString::fromLatin1(kSettingsRootPath))) {
    if (!AContext.Landscape) throw std::invalid_argument("the main window needs the landscape of the login");
    CreateControls();
    ListStoredProperties();

    connect(btnGoTo, &QPushButton::clicked, this, [this] { btnGoToClick(); });
    connect(mnuExit, &QAction::triggered, this, [this] { mnuExitClick(); });
    connect(mnuDisconnect, &QAction::triggered, this, [this] { mnuDisconnectClick(); });
    connect(tbDisconnect, &QToolButton::clicked, this, [this] { mnuDisconnectClick(); });
    connect(ToolWindowControls.tbLightlevel, &QSlider::valueChanged, this, [this] { tbLightlevelChange(); });
    oglGameWindow->OnInitialize = [this] { oglGameWindowInitialize(); };
    oglGameWindow->OnPaint = [this] { oglGameWindowPaint(); };
    oglGameWindow->OnResize = [this](int, int) { oglGameWindowResize(); };

    FormCreate(AContext);
}

void TfrmMain::FormCreate(const TfrmMainContext& AContext) {
    FAppDir =
        withSeparator(AContext.AppDir.isEmpty() ? QCoreApplication::applicationDirPath() : AContext.AppDir);
    FConfigDir = withSeparator(AContext.ConfigDir.isEmpty() ? UserConfigDir() : AContext.ConfigDir);
    QDir().mkpath(FConfigDir);

    // The stored settings are read only now that the folder is known.
    XMLPropStorage1->SetFileName(FConfigDir + QLatin1String(kSettingsFileName));
    XMLPropStorage1->SetActive(true);

    // The landscape and its events.
    FLandscape = AContext.Landscape;
    FLandscapeEvents = std::make_unique<TLandscapeEventsLink>(
        *FLandscape,
        TLandscapeHandlers{[this] { OnLandscapeChanged(); }, [this](TMapCell* ACell) { OnMapChanged(ACell); },
                           [this](TBlock* ABlock) { OnNewBlock(ABlock); },
                           [this](TStaticItem* AStatic) { OnStaticDeleted(AStatic); },
                           [this](TStaticItem* AStatic) { OnStaticElevated(AStatic); },
                           [this](TStaticItem* AStatic) { OnStaticHued(AStatic); },
                           [this](TStaticItem* AStatic) { OnStaticInserted(AStatic); }});

    // Every no-draw list found adds to the no-draw map.
    ForEachListFile(kNoDrawFile, [this](const QString& AFileName) { FLandscape->LoadNoDrawMap(AFileName); });

    // The draw list; it is built at the first paint.
    if (FGameResources) {
        const TTextureSources sources{FGameResources->Art(), FGameResources->Tiledata(),
                                      FGameResources->Animdata(), FGameResources->Texmaps(),
                                      FGameResources->Hue()};
        FTextureManager = std::make_unique<TLandTextureManager>(sources, FTextureFactory, FTickClock);
    }
    FScreenBuffer = std::make_unique<TScreenBuffer>();
    FScreenBufferState = {};
    if (FTextureManager)
        FMaterialSource = std::make_unique<TLandTextureMaterialSource>(*FTextureManager);
    else
        FMaterialSource = std::make_unique<TNoMaterials>();
    FEntryPreparation = std::make_unique<TScreenEntryPreparation>(*FLandscape, *FMaterialSource);
    // Labels need the bitmap font; while it is a stand-in, entries get none.

    // Each of the two sends the position (0, 0): the server hears it twice.
    SetViewX(0);
    SetViewY(0);

    // The largest values are the cell counts themselves.
    edX->setMaximum(FLandscape->CellWidth());
    edY->setMaximum(FLandscape->CellHeight());

    FOverlayUI = std::make_unique<TOverlayStandIn>();
    FLightManager = std::make_unique<TLightManagerStandIn>(
        [this](uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) {
            MapToScreen(AX, AY, AScreenX, AScreenY);
        });

    ApplyAccessLevel();

    // The light-source statics, by static number, none set until a list names them.
    FLightSourceTiles = TBitSet(uint64_t(std::max(FLandscape->MaxStaticID(), 0)) + 1);
    ForEachListFile(kLightTilesFile, [this](const QString& AFileName) { ReadLightTiles(AFileName); });
    ForEachListFile(kUnusedTilesFile, [this](const QString& AFileName) { ReadUnusedTiles(AFileName); });

    // The tile list's rows hold list ids.
    LoadTileGroups();
    FillTileList();

    FRandom.seed(AContext.RandomSeed ? *AContext.RandomSeed : tickCount());

    FLocationsFile = FConfigDir + kLocationsFile;
    ReadLocations();

    FClientPacketHandler = std::make_unique<TPacketHandlerRegistration>(
        kClientPacketID, 0, [this](TEnhancedMemoryStream& ABuffer) { OnClientHandlingPacket(ABuffer); });

    LoadImages();

    FVirtualTiles = std::make_unique<TWorldItemList>(true);
    for (auto& list : FUndoLists)
        list = std::make_unique<TPacketList>();
    FUndoFirst = 0;
    FUndoCurrent = 0;

    FRandomPresetsFile = FConfigDir + kRandomPresetsFile;
    ReadRandomPresets();

    FAccessChangedListeners = std::make_unique<std::vector<TAccessChangedListener>>();
    FSelectionListeners = std::make_unique<std::vector<TSelectionListener>>();

    FLastDraw = LocalWallClockMs();
}

template <class TRead> void TfrmMain::ForEachListFile(const QString& AFileName, TRead ARead) const {
    QStringList places{FAppDir + AFileName, FConfigDir + AFileName};
    if (FGameResources) places << FGameResources->GetFilePath(AFileName);
    for (const QString& place : places)
        if (QFile::exists(place)) ARead(place);
}

void TfrmMain::LoadImages() {
    if (!FResources) return;
    FVLayerImage = std::make_unique<QImage>(decodeResource(*FResources, kVLayerResource));
    FVLightSourceImage = std::make_unique<QImage>(decodeResource(*FResources, kVLightSourceResource));
    auto font = std::make_unique<TMapFontStandIn>();
    font->FontImage = decodeResource(*FResources, kFontImageResource);
    font->FontInfo = resourceBytes(*FResources, kFontInfoResource);
    FGLFont = std::move(font);
}

TfrmMain::~TfrmMain() {
    // The context goes with the map view, after this window's members: it must not call back.
    disconnect(FContextConnection);
    // Materials give their textures back as they go; with the context current they are deleted
    // here, before the context goes with the map view.
    const bool glCurrent = oglGameWindow->context() && oglGameWindow->context()->isValid();
    if (glCurrent) oglGameWindow->makeCurrent();
    withoutThrowing("freeing the main window", [this] { FormDestroy(); });
    FLandscapeEvents.reset();
    if (glCurrent) {
        FTextureFactory.DeletePendingTextures();
        oglGameWindow->doneCurrent();
    }
}

void TfrmMain::FormDestroy() {
    SetHoverTile(nullptr);
    SetAnchorTile(nullptr);
    withoutThrowing("WriteLocations", [this] { WriteLocations(); });
    withoutThrowing("WriteRandomPresets", [this] { WriteRandomPresets(); });
    FEntryPreparation.reset();
    FMaterialSource.reset();
    FTextureManager.reset();
    FScreenBuffer.reset();
    FOverlayUI.reset();
    FLightManager.reset();
    FVLayerImage.reset();
    if (FVLayerMaterial) {
        FVLayerMaterial->DelRef();
        FVLayerMaterial = nullptr;
    }
    FVLightSourceImage.reset();
    if (FVLightSourceMaterial) {
        FVLightSourceMaterial->DelRef();
        FVLightSourceMaterial = nullptr;
    }
    FVirtualTiles.reset();
    for (auto& list : FUndoLists)
        list.reset();
    FGLFont.reset();
    FRandomPresetsDoc.reset();
    FAccessChangedListeners.reset();
    FSelectionListeners.reset();
    FClientPacketHandler.reset();
}

void TfrmMain::setVisible(bool AVisible) {
    if (AVisible && !FFirstShowDone) {
        FFirstShowDone = true;
        RestoreStoredProperties();
    }
    QMainWindow::setVisible(AVisible);
}

void TfrmMain::showEvent(QShowEvent* AEvent) {
    QMainWindow::showEvent(AEvent);
    if (!AEvent->spontaneous()) FormShow();
}

void TfrmMain::changeEvent(QEvent* AEvent) {
    QMainWindow::changeEvent(AEvent);
    if (AEvent->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmMain::closeEvent(QCloseEvent* AEvent) {
    FormClose();
    AEvent->accept();
    if (FCheckClose) FCheckClose(this);
}

void TfrmMain::FormShow() {
    mnuAutoHideGroupListClick(nullptr);
    mnuAutoHideRandomListClick(nullptr);
}

void TfrmMain::FormActivate() {
    if (oglGameWindow->underMouse()) oglGameWindowMouseEnter();
}

void TfrmMain::FormClose() {
    if (!XMLPropStorage1->Restored()) return;
    CollectStoredProperties();
    if (!XMLPropStorage1->Save()) {
        Logger().Send(LogClasses({0}), QStringLiteral("Settings not saved: ") + XMLPropStorage1->LastError());
        ShowMessageDialog(TMessageKind::Error, QStringLiteral("Ошибка"),
                          QStringLiteral("Не удалось записать файл \"%1\".")
                              .arg(QDir::toNativeSeparators(XMLPropStorage1->FileName())));
    }
}

void TfrmMain::SetViewPosition(uint16_t AX, uint16_t AY) {
    if (int32_t(AX) > int32_t(FLandscape->CellWidth()) - 1 ||
        int32_t(AY) > int32_t(FLandscape->CellHeight()) - 1)
        return;
    FX = AX;
    edX->setValue(AX);
    FY = AY;
    edY->setValue(AY);
    if (FSend) FSend(std::make_unique<TUpdateClientPosPacket>(AX, AY));
    MarkScreenStale();
    // The radar window draws the view marker; it repaints here once it exists.
}

void TfrmMain::MapToScreen(uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) const {
    ViewGeometry().MapToScreen(AX, AY, AScreenX, AScreenY);
}

TMapViewGeometry TfrmMain::ViewGeometry() const {
    // Logical pixels, as the mouse reports them; the viewport alone is in device pixels.
    return TMapViewGeometry{oglGameWindow->width(), oglGameWindow->height(), FX, FY};
}

void TfrmMain::ApplyAccessLevel() {
    const TAccessLevel level = FAccessLevel ? FAccessLevel() : TAccessLevel::alNone;
    const int value = int(level);
    mnuAdministration->menuAction()->setVisible(value >= int(TAccessLevel::alAdministrator));
    for (QAction* action : {acDraw, acMove, acElevate, acDelete, acHue})
        action->setEnabled(value >= int(TAccessLevel::alNormal));
    setWindowTitle(QStringLiteral("UO Vellmar+  [%1 (%2)]").arg(FUsername, GetAccessLevelString(level)));
}

void TfrmMain::MarkScreenStale() {
    FScreenBufferState &= ~TScreenBufferState(TScreenBufferFlag::Built);
    // Until the idle loop repaints a stale view, the view asks for its paint itself.
    oglGameWindow->update();
}

void TfrmMain::MarkFilterStale() {
    FScreenBufferState &= ~TScreenBufferState(TScreenBufferFlag::Filtered);
    oglGameWindow->update();
}

void TfrmMain::RequestRepaint() {
    FRepaintNeeded = true;
    oglGameWindow->update();
}

void TfrmMain::OnClientHandlingPacket(TEnhancedMemoryStream&) {
    // The clients list, the chat, the server's view positions and access-level changes come with
    // their module. The receiver exists already, since an id without one would end the login.
}

void TfrmMain::tbLightlevelChange() {
    if (!FLightManager) return;
    const bool wasUnlit = FLightManager->LightLevel == 0;
    FLightManager->SetLightLevel(uint8_t(ToolWindowControls.tbLightlevel->value()));
    if (wasUnlit) MarkFilterStale();
    acLightlevel->setData(int(FLightManager->LightLevel));
    RequestRepaint();
}

void TfrmMain::btnGoToClick() {
    SetViewPosition(uint16_t(edX->value()), uint16_t(edY->value()));
}

void TfrmMain::mnuExitClick() {
    close();
}

void TfrmMain::mnuDisconnectClick() {
    if (FDisconnect) FDisconnect();
}

void TfrmMain::OnLandscapeChanged() {
    MarkScreenStale();
    oglGameWindow->repaint();
    RefreshHoverTile();
}

void TfrmMain::OnNewBlock(TBlock*) {
    MarkScreenStale();
}

void TfrmMain::OnMapChanged(TMapCell* AMapCell) {
    if (AMapCell) RefreshCellEntries(AMapCell);
    ResetHoverTile();
    MarkFilterStale();
}

void TfrmMain::RefreshCellEntries(TMapCell* AMapCell) {
    SyncEntryPreparation();
    if (::RefreshCellEntries(*FScreenBuffer, *AMapCell, EntryPreparer())) ClearSorted();
}

void TfrmMain::OnStaticDeleted(TStaticItem* AStaticItem) {
    // Raised before the static is freed: its destroy handler then finds no entry.
    FScreenBuffer->Delete(AStaticItem);
    FRepaintNeeded = true;
    oglGameWindow->update();
    ResetHoverTile();
    MarkFilterStale();
}

void TfrmMain::OnStaticElevated(TStaticItem* AStaticItem) {
    if (!AStaticItem) return;
    SyncEntryPreparation();
    if (!ElevateStaticEntry(*FScreenBuffer, *AStaticItem, EntryPreparer())) return;
    ClearSorted();
    ResetHoverTile();
    MarkFilterStale();
}

void TfrmMain::OnStaticHued(TStaticItem* AStaticItem) {
    if (!AStaticItem) return;
    SyncEntryPreparation();
    if (!RefreshStaticEntry(*FScreenBuffer, *AStaticItem, EntryPreparer())) return;
    // The filters are not applied again: the next change that clears Filtered does that.
    FRepaintNeeded = true;
    oglGameWindow->update();
    ResetHoverTile();
}

void TfrmMain::OnStaticInserted(TStaticItem* AStaticItem) {
    if (!AStaticItem) return;
    SyncEntryPreparation();
    if (!InsertStaticEntry(*FScreenBuffer, *AStaticItem, FVisibleRange, FX, FY, EntryPreparer())) return;
    FRepaintNeeded = true;
    oglGameWindow->update();
    ResetHoverTile();
    MarkFilterStale();
}

TPrepareEntry TfrmMain::EntryPreparer() {
    return [this](TScreenEntry& AEntry) { FEntryPreparation->PrepareScreenEntry(AEntry); };
}

void TfrmMain::ClearSorted() {
    FScreenBufferState &= ~TScreenBufferState(TScreenBufferFlag::Sorted);
    // Until the idle loop repaints while a flag is missing, the view asks for its paint itself.
    oglGameWindow->update();
}

void TfrmMain::oglGameWindowInitialize() {
    QOpenGLContext* context = oglGameWindow->context();
    FTextureFactory.SetNonPowerOfTwo(ProbeNonPowerOfTwo(*context));
    // Textures released after the last paint go with the context, which is current for this signal.
    disconnect(FContextConnection);
    FContextConnection = connect(context, &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        oglGameWindow->makeCurrent();
        FTextureFactory.DeletePendingTextures();
        oglGameWindow->doneCurrent();
    });
}

void TfrmMain::oglGameWindowPaint() {
    FTextureFactory.DeletePendingTextures();
    if (mnuWhiteBackground->isChecked())
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    else
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SetupGLState();
    SetupViewport(oglGameWindow->width(), oglGameWindow->height(), oglGameWindow->devicePixelRatioF());
    glDisable(GL_DEPTH_TEST);
    // The pass runs the missing pipeline steps first: the first paint finds none done.
    RenderMap();
    // The widget swaps the buffers itself once paintGL returns.
}

void TfrmMain::ApplyFilters() {
    // The boundaries, the tile filter, the walk marks and the light sources come with their
    // module; until then every entry stays shown.
    FScreenBufferState |= TScreenBufferFlag::Filtered;
}

TMapPipeline TfrmMain::MapPipeline() {
    TMapPipeline pipeline;
    pipeline.IsBuilt = [this] { return FScreenBufferState.testFlag(TScreenBufferFlag::Built); };
    pipeline.IsSorted = [this] { return FScreenBufferState.testFlag(TScreenBufferFlag::Sorted); };
    pipeline.IsFiltered = [this] { return FScreenBufferState.testFlag(TScreenBufferFlag::Filtered); };
    pipeline.BuildScreenEntries = [this] { BuildScreenEntries(); };
    pipeline.MarkSorted = [this] { FScreenBufferState |= TScreenBufferFlag::Sorted; };
    pipeline.ApplyFilters = [this] { ApplyFilters(); };
    return pipeline;
}

void TfrmMain::RenderMap() {
    TMapRenderInput input;
    input.ScreenBuffer = FScreenBuffer.get();
    input.Pipeline = MapPipeline();
    input.SelectTool = acSelect->isChecked();
    input.ShowGrid = mnuShowGrid->isChecked();
    input.FlatGrid = tbFlat->isChecked();
    input.FlatView = acFlat->isChecked();
    input.LightLevel = FLightManager ? FLightManager->LightLevel : 0;
    // The projection is in logical pixels, as the range and the mouse are.
    input.ViewWidth = oglGameWindow->width();
    input.ViewHeight = oglGameWindow->height();
    ::RenderMap(input);
}

void TfrmMain::BuildScreenEntries() {
    const TMapViewGeometry geometry = ViewGeometry();
    FVisibleRange = TVisibleRange::Of(geometry, FLandscape->CellWidth(), FLandscape->CellHeight());
    // RequestBlocks first grows the block cache to twice the rectangle, so that the blocks of a
    // large view do not evict one another.
    FLandscape->RequestBlocks(FVisibleRange.BlockX1(FX), FVisibleRange.BlockY1(FY), FVisibleRange.BlockX2(FX),
                              FVisibleRange.BlockY2(FY));

    // Virtual tiles about to go may be shown: emptied first, the list does not search itself for
    // each of them.
    FScreenBuffer->Clear();
    PlaceVirtualTiles();

    if (mnuShowLightSource->isChecked() && !FVLightSourceMaterial && FVLightSourceImage)
        FVLightSourceMaterial = new TSimpleMaterial(FTextureFactory, *FVLightSourceImage);

    FLandscape->FillDrawList(*FScreenBuffer, uint16_t(FX + FVisibleRange.LowOffsetX),
                             uint16_t(FY + FVisibleRange.LowOffsetY), uint16_t(FVisibleRange.RangeX),
                             uint16_t(FVisibleRange.RangeY), acTerrain->isChecked(), tbStatics->isChecked(),
                             acNoDraw->isChecked(), FVirtualTiles.get());

    SyncEntryPreparation();
    PScreenEntry entry = nullptr;
    while (FScreenBuffer->Iterate(entry))
        FEntryPreparation->PrepareScreenEntry(*entry);

    FScreenBuffer->RebuildJumpPointers();
    FScreenBufferState = TScreenBufferFlag::Built | TScreenBufferFlag::Sorted;
    // Until the idle loop repaints while a flag is missing, the view asks for its paint itself.
    oglGameWindow->update();
}

void TfrmMain::PlaceVirtualTiles() {
    TWorldItemList& tiles = *FVirtualTiles;
    const auto isVirtual = [&tiles](int32_t AIndex) {
        return tiles[AIndex]->Kind() == TWorldItemKind::Virtual;
    };
    int32_t next = 0;
    if (ToolWindowControls.cbShowLayer->isChecked()) {
        if (!FVLayerMaterial && FVLayerImage) FVLayerMaterial = new TSimpleMaterial(FTextureFactory, *FVLayerImage);
        const int8_t z = int8_t(ToolWindowControls.seZ->value());
        tiles.Reserve(tiles.Count() + (FVisibleRange.RangeX + 1) * (FVisibleRange.RangeY + 1));
        for (int32_t x = FX + FVisibleRange.LowOffsetX; x <= FX + FVisibleRange.HighOffsetX; ++x)
            for (int32_t y = FY + FVisibleRange.LowOffsetY; y <= FY + FVisibleRange.HighOffsetY; ++y) {
                // The preview's ghosts keep their places; virtual tiles are reused in list order.
                while (next < tiles.Count() && !isVirtual(next))
                    ++next;
                if (next == tiles.Count()) tiles.Add(std::make_unique<TVirtualTile>());
                TWorldItem* tile = tiles[next++];
                tile->SetX(uint16_t(x));
                tile->SetY(uint16_t(y));
                tile->SetZ(z);
                tile->Priority = z;
                tile->PriorityBonus = kVirtualTileBonus;
            }
    }
    // From the end towards the start: every virtual tile left over; the ghosts stay.
    for (int32_t index = tiles.Count() - 1; index >= next; --index)
        if (isVirtual(index)) tiles.Delete(index);
}

void TfrmMain::SyncEntryPreparation() {
    TScreenEntryPreparation& preparation = *FEntryPreparation;
    preparation.Geometry = ViewGeometry();
    preparation.Switches.FlatView = acFlat->isChecked();
    preparation.Switches.FlatShowHeight = mnuFlatShowHeight->isChecked();
    preparation.Switches.ShowGrid = mnuShowGrid->isChecked();
    preparation.Switches.ShowLightSource = mnuShowLightSource->isChecked();
    preparation.LightSourceTiles = &FLightSourceTiles;
    preparation.VLayerMaterial = FVLayerMaterial;
    preparation.VLightSourceMaterial = FVLightSourceMaterial;
}

void TfrmMain::PrepareScreenEntry(TScreenEntry& AEntry) {
    SyncEntryPreparation();
    FEntryPreparation->PrepareScreenEntry(AEntry);
}

void TfrmMain::oglGameWindowResize() {
    MarkScreenStale();
}

void TfrmMain::oglGameWindowMouseEnter() {
    if (isActiveWindow()) oglGameWindow->setFocus();
    if (FOverlayUI) FOverlayUI->Visible = true;
    // The filter window hides here once it exists.
    oglGameWindow->update();
}

// Parts of the window that come with their own modules (hover item and anchor, tile-id lists, tile
// groups and the tile list, saved locations, random presets, the left panel's auto-hide layout).
void TfrmMain::SetHoverTile(TWorldItem*) {}
void TfrmMain::ResetHoverTile() {}
void TfrmMain::RefreshHoverTile() {}
void TfrmMain::SetAnchorTile(TWorldItem*) {}
void TfrmMain::ReadLightTiles(const QString&) {}
void TfrmMain::ReadUnusedTiles(const QString&) {}
void TfrmMain::LoadTileGroups() {}
void TfrmMain::FillTileList() {}
void TfrmMain::ReadLocations() {}
void TfrmMain::WriteLocations() {}
void TfrmMain::ReadRandomPresets() {}
void TfrmMain::WriteRandomPresets() {}
void TfrmMain::mnuAutoHideGroupListClick(QObject*) {}
void TfrmMain::mnuAutoHideRandomListClick(QObject*) {}
