/*
 * Keeps a draw list of the visible part of the landscape and paints it into the widget. A paint
 * first completes the pipeline steps that are missing (building the list, filtering it), then
 * hands the list, the light overlay and the arrows to the renderer. Landscape events either mark a
 * step stale or change single entries in place, so that a small edit costs no rebuild. Switches,
 * centre and filter settings are read through hooks at each use, while the visible range dates
 * from the last rebuild and is shared by the virtual tiles, the light sources and newly inserted
 * statics.
 */
#include "ui/map_view/map_view.h"

#include "gamedata/data_file_error.h"
#include "gamedata/game_resource_manager.h"
#include "gamedata/light_provider.h"
#include "gamedata/resource_manager.h"
#include "gamedata/tiledata_provider.h"
#include "render/draw_list_rebuild.h"
#include "render/entry_material_memo.h"
#include "render/gl_text.h"
#include "render/gl_texture.h"
#include "render/land_texture_manager.h"
#include "render/map_gl_state.h"
#include "render/map_render_pass.h"
#include "render/material.h"
#include "render/screen_buffer.h"
#include "render/simple_material.h"
#include "render/texture_sources.h"
#include "ui/map_view/game_window_view.h"
#include "world/landscape.h"
#include "world/landscape_events_link.h"
#include "world/virtual_tile.h"
#include "world/world_item_list.h"

#include <QOpenGLContext>
#include <qopengl.h>
#include <utility>

namespace {

constexpr int32_t kCornerArrowResource = 0;
constexpr int32_t kEdgeArrowResource = 1;
constexpr int32_t kVLayerResource = 2;
constexpr int32_t kFontImageResource = 3;
constexpr int32_t kFontInfoResource = 4;
constexpr int32_t kVLightSourceResource = 5;
constexpr uint8_t kVirtualTileBonus = 127;

QString resourceFileName(const TResourceManager& AResources) {
    // Serves the error texts only; without an open stream a general wording stands in for the file
    // name.
    return AResources.FileStream ? AResources.FileStream->fileName() : QStringLiteral("resource file");
}

// The bytes of a program resource, copied: the stream stays valid only until the next resource.
QByteArray resourceBytes(TResourceManager& AResources, int32_t AIndex) {
    TEnhancedMemoryStream& stream = AResources.GetResource(AIndex);
    const int32_t size = stream.GetSize();
    // A missing or empty resource gives an empty array: decodeResource raises on it, and for the
    // font metrics LoadFontInfo has to judge it.
    if (size <= 0 || !stream.Memory())
        return {};
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), size);
}

QImage decodeResource(TResourceManager& AResources, int32_t AIndex) {
    const QByteArray bytes = resourceBytes(AResources, AIndex);
    QImage image;
    // The tests run from left to right, so nothing is decoded from an empty array. A failure
    // raises instead of returning a null picture.
    if (bytes.isEmpty() || !image.loadFromData(bytes) || image.isNull())
        throw EDataFileError(
            resourceFileName(AResources), EDataFileError::kNoOffset,
            QStringLiteral("program resource %1 is not a picture that can be decoded").arg(AIndex));
    // Whatever format the resource is stored in, callers get 32-bit pixels with alpha.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Without game data there are no pictures: every entry is drawn with nothing.
class TNoMaterials final : public TEntryMaterialSource {
public:
    TMaterial* GetArtMaterial(int32_t) override { return nullptr; }
    TMaterial* GetTexMaterial(int32_t) override { return nullptr; }
    TMaterial* GetStaticMaterial(const TStaticItem&) override { return nullptr; }
};

// A hook left empty does nothing (or shows the defaults).
template <class THook, class TDefault> void defaultTo(THook& AHook, TDefault ADefault) {
    // A hook that the window has set is kept. After the constructor has passed each hook through
    // here, the other methods call them without a test.
    if (!AHook)
        AHook = std::move(ADefault);
}

void release(TMaterial*& AMaterial) {
    // Gives back one reference and clears the caller's pointer, so a second call on the same
    // variable does nothing.
    if (AMaterial)
        AMaterial->DelRef();
    AMaterial = nullptr;
}

} // namespace

TMapView::TMapView(TGameWindowView& AWidget, TLandscape& ALandscape, TGameResourceManager* AGameResources,
                   TMapViewHooks AHooks)
    : FWidget(AWidget), FLandscape(ALandscape), FGameResources(AGameResources), FHooks(std::move(AHooks)) {
    defaultTo(FHooks.Switches, [] { return TMapViewSwitches{}; });
    defaultTo(FHooks.Centre, [] { return QPoint(); });
    defaultTo(FHooks.RequestRepaint, [] {});
    defaultTo(FHooks.ResetHoverTile, [] {});
    defaultTo(FHooks.RefreshHoverTile, [] {});
    defaultTo(FHooks.Filters, [] { return TDrawListFilterSettings{}; });
    FLandscapeEvents = std::make_unique<TLandscapeEventsLink>(
        FLandscape,
        TLandscapeHandlers{[this] { OnLandscapeChanged(); }, [this](TMapCell* ACell) { OnMapChanged(ACell); },
                           [this](TBlock* ABlock) { OnNewBlock(ABlock); },
                           [this](TStaticItem* AStatic) { OnStaticDeleted(AStatic); },
                           [this](TStaticItem* AStatic) { OnStaticElevated(AStatic); },
                           [this](TStaticItem* AStatic) { OnStaticHued(AStatic); },
                           [this](TStaticItem* AStatic) { OnStaticInserted(AStatic); }});

    // The draw list; it is built at the first paint.
    if (AGameResources) {
        // Made only with game data. Elsewhere a null FTextureManager is the sign that there are no
        // materials to ask for.
        const TTextureSources sources{AGameResources->Art(), AGameResources->Tiledata(),
                                      AGameResources->Animdata(), AGameResources->Texmaps(),
                                      AGameResources->Hue()};
        FTextureManager = std::make_unique<TLandTextureManager>(sources, FTextureFactory, FTickClock);
    }
    FScreenBuffer = std::make_unique<TScreenBuffer>();
    if (FTextureManager)
        FMaterialSource = std::make_unique<TLandTextureMaterialSource>(*FTextureManager);
    else
        FMaterialSource = std::make_unique<TNoMaterials>();
    // The memo serves the rebuilds, while the preparation of entries asks the source directly;
    // both are built on the same FMaterialSource, which has to outlive them.
    FMaterialMemo = std::make_unique<TEntryMaterialMemo>(*FMaterialSource);
    FEntryPreparation = std::make_unique<TScreenEntryPreparation>(FLandscape, *FMaterialSource);
    // The font comes with the program's pictures; until then entries get no label.
    FEntryPreparation->MakeLabel = [this](const QByteArray& AText) -> std::unique_ptr<TGLText> {
        return FGLFont ? std::make_unique<TGLText>(*FGLFont, AText) : nullptr;
    };
    FVirtualTiles = std::make_unique<TWorldItemList>(true);
}

TMapView::~TMapView() {
    // Members are destroyed only after this body has run, so the declaration order alone would let
    // events in while the draw list is being freed below.
    FLandscapeEvents.reset();
    // The context goes with the widget, after the map view: it must not call back.
    QObject::disconnect(FContextConnection);
    // Materials give their textures back as they go; with the context current they are deleted
    // here, before the context goes with the widget.
    const bool glCurrent = FWidget.context() && FWidget.context()->isValid();
    // A widget that was never shown has no context; the objects are then freed without GL calls
    // for pending textures.
    if (glCurrent)
        FWidget.makeCurrent();
    // Users go before what they were built on: the preparation and the memo before the material
    // source, the source before the texture manager, and the draw list before the font that its
    // labels were made with.
    FEntryPreparation.reset();
    FMaterialMemo.reset();
    FMaterialSource.reset();
    FTextureManager.reset();
    FScreenBuffer.reset();
    FOverlayUI.reset();
    FLightManager.reset();
    FVLayerImage.reset();
    release(FVLayerMaterial);
    FVLightSourceImage.reset();
    release(FVLightSourceMaterial);
    FVirtualTiles.reset();
    FGLFont.reset();
    if (glCurrent) {
        // Has to follow the last release, because the materials freed above only queue their
        // textures in the factory, and has to precede doneCurrent, because deleting them needs the
        // context.
        FTextureFactory.DeletePendingTextures();
        FWidget.doneCurrent();
    }
}

void TMapView::CreateOverlayAndLights(TResourceManager* AResources) {
    const QImage corner = AResources ? decodeResource(*AResources, kCornerArrowResource) : QImage();
    const QImage edge = AResources ? decodeResource(*AResources, kEdgeArrowResource) : QImage();
    FOverlayUI = std::make_unique<TOverlayUI>(FTextureFactory, corner, edge);

    TLightTileData tiles;
    tiles.StaticTiles = FLandscape.StaticTiles();
    if (TGameResourceManager* resources = FGameResources) {
        tiles.LandTiles = resources->Tiledata().LandTiles();
        // Captures the game data pointer by value, not the local variable, which is gone when the
        // light manager calls this. An id without a light gives nullopt before GetLight is
        // reached.
        tiles.LightShape = [resources](int32_t ALightID) -> std::optional<QImage> {
            TLightProvider& lights = resources->Lights();
            if (!lights.Exists(ALightID))
                return std::nullopt;
            return lights.GetLight(ALightID)->Graphic;
        };
    }
    FLightManager = std::make_unique<TLightManager>(
        [this](uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) {
            // Asks for the geometry at each call, so lights follow the centre and the widget's
            // size without being told of a change.
            MapToScreen(AX, AY, AScreenX, AScreenY);
        },
        FTextureFactory, std::move(tiles));
}

void TMapView::LoadImages(TResourceManager& AResources) {
    FVLayerImage = std::make_unique<QImage>(decodeResource(AResources, kVLayerResource));
    FVLightSourceImage = std::make_unique<QImage>(decodeResource(AResources, kVLightSourceResource));
    // Built aside and moved into FGLFont last: if the picture or the metrics fail, the old font
    // state stays. The two pictures above are already replaced by then.
    auto font = std::make_unique<TGLFont>(FTextureFactory);
    font->LoadImage(decodeResource(AResources, kFontImageResource));
    if (!font->LoadFontInfo(resourceBytes(AResources, kFontInfoResource)))
        throw EDataFileError(
            resourceFileName(AResources), EDataFileError::kNoOffset,
            QStringLiteral("program resource %1 is too short for font metrics").arg(kFontInfoResource));
    FGLFont = std::move(font);
}

TMapViewGeometry TMapView::Geometry() const {
    // Logical pixels, as the mouse reports them; the viewport alone is in device pixels.
    const QPoint centre = FHooks.Centre();
    // Nothing is cached here, so a resize or a moved centre counts from the next call on.
    return TMapViewGeometry{FWidget.width(), FWidget.height(), centre.x(), centre.y()};
}

void TMapView::MapToScreen(uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) const {
    Geometry().MapToScreen(AX, AY, AScreenX, AScreenY);
}

void TMapView::MarkScreenStale() {
    FPipeline.MarkScreenStale();
}

void TMapView::MarkFilterStale() {
    FPipeline.MarkFilterStale();
}

void TMapView::ClearSorted() {
    FPipeline.ClearSorted();
}

// The steps build on one another: the range decides which blocks are requested and where virtual
// tiles go, the tiles and marker materials must exist before the entries are prepared, and
// MarkBuilt comes last, so that it is not reached when a step raises.
void TMapView::BuildScreenEntries() {
    const TMapViewSwitches switches = FHooks.Switches();
    const TMapViewGeometry geometry = Geometry();
    const int32_t x = geometry.CenterX;
    const int32_t y = geometry.CenterY;
    FVisibleRange = TVisibleRange::Of(geometry, FLandscape.CellWidth(), FLandscape.CellHeight());
    // RequestBlocks first grows the block cache to twice the rectangle, so that the blocks of a
    // large view do not evict one another.
    FLandscape.RequestBlocks(FVisibleRange.BlockX1(x), FVisibleRange.BlockY1(y), FVisibleRange.BlockX2(x),
                             FVisibleRange.BlockY2(y));

    // Virtual tiles about to go may be shown: emptied first, the list does not search itself for
    // each of them.
    FScreenBuffer->Clear();
    PlaceVirtualTiles(switches);

    // Made at the first rebuild that shows the markers and kept when the switch goes off again.
    // Without LoadImages there is no picture, and the pointer stays null.
    if (switches.Entries.ShowLightSource && !FVLightSourceMaterial && FVLightSourceImage)
        FVLightSourceMaterial = new TSimpleMaterial(FTextureFactory, *FVLightSourceImage);

    // Comes after both materials may have been made, since it copies their pointers into the
    // preparation.
    SyncEntryPreparation(switches);
    RebuildDrawList(FLandscape, *FScreenBuffer, *FEntryPreparation,
                    TDrawListRange{uint16_t(x + FVisibleRange.LowOffsetX),
                                   uint16_t(y + FVisibleRange.LowOffsetY), uint16_t(FVisibleRange.RangeX),
                                   uint16_t(FVisibleRange.RangeY), switches.Terrain, switches.Statics,
                                   switches.NoDraw, FVirtualTiles.get()},
                    *FMaterialMemo);
    FPipeline.MarkBuilt();
}

// Moves existing virtual tiles to the new cells, adds those that are lacking and deletes the
// surplus. With 441 virtual tiles in the list and a view of 400 cells, the first 400 are moved and
// the last 41 deleted. With the layer switched off, next stays 0 and the closing loop removes
// every virtual tile.
void TMapView::PlaceVirtualTiles(const TMapViewSwitches& ASwitches) {
    TWorldItemList& tiles = *FVirtualTiles;
    const auto isVirtual = [&tiles](int32_t AIndex) {
        return tiles[AIndex]->Kind() == TWorldItemKind::Virtual;
    };
    const QPoint centre = FHooks.Centre();
    int32_t next = 0;
    if (ASwitches.ShowVirtualLayer) {
        if (!FVLayerMaterial && FVLayerImage)
            FVLayerMaterial = new TSimpleMaterial(FTextureFactory, *FVLayerImage);
        const int8_t z = ASwitches.VirtualLayerZ;
        // Both ends of the range count, hence the + 1: offsets from -10 to 10 with a range of 20
        // make 21 columns, and 21 by 21 cells need 441 tiles. Ghosts are part of Count, so this
        // may reserve more than is used.
        tiles.Reserve(tiles.Count() + (FVisibleRange.RangeX + 1) * (FVisibleRange.RangeY + 1));
        for (int32_t x = centre.x() + FVisibleRange.LowOffsetX; x <= centre.x() + FVisibleRange.HighOffsetX;
             ++x)
            for (int32_t y = centre.y() + FVisibleRange.LowOffsetY;
                 y <= centre.y() + FVisibleRange.HighOffsetY; ++y) {
                // The preview's ghosts keep their places; virtual tiles are reused in list order.
                while (next < tiles.Count() && !isVirtual(next))
                    ++next;
                // The end of the list means that no virtual tile is left to reuse. The new one is
                // appended at index next, so the line below picks it up like a reused one.
                if (next == tiles.Count())
                    tiles.Add(std::make_unique<TVirtualTile>());
                TWorldItem* tile = tiles[next++];
                tile->SetX(uint16_t(x));
                tile->SetY(uint16_t(y));
                tile->SetZ(z);
                // A reused tile still carries the values of its last use, so position, altitude
                // and priorities are all written again.
                tile->Priority = z;
                tile->PriorityBonus = kVirtualTileBonus;
            }
    }
    // From the end towards the start: every virtual tile left over; the ghosts stay.
    for (int32_t index = tiles.Count() - 1; index >= next; --index)
        if (isVirtual(index))
            tiles.Delete(index);
}

// The preparation works on copies, so this has to run before entries are prepared whenever the
// switches, the centre, the widget's size or the materials may have changed. The material pointers
// stay owned by the map view.
void TMapView::SyncEntryPreparation(const TMapViewSwitches& ASwitches) {
    TScreenEntryPreparation& preparation = *FEntryPreparation;
    preparation.Geometry = Geometry();
    preparation.Switches = ASwitches.Entries;
    preparation.LightSourceTiles = FLightSourceTiles;
    preparation.VLayerMaterial = FVLayerMaterial;
    preparation.VLightSourceMaterial = FVLightSourceMaterial;
}

void TMapView::PrepareScreenEntry(TScreenEntry& AEntry) {
    SyncEntryPreparation(FHooks.Switches());
    FEntryPreparation->PrepareScreenEntry(AEntry);
}

void TMapView::RefreshCell(TMapCell& ACell) {
    // The order is cleared only when the refresh reports true; otherwise the list stays sorted and
    // the next paint is spared the step.
    if (RefreshCellEntries(*FScreenBuffer, ACell, EntryPreparer()))
        ClearSorted();
}

TWorldItem* TMapView::ItemAt(const QPoint& APoint) {
    QOpenGLContext* context = FWidget.context();
    if (!context || !context->isValid())
        return nullptr;
    // Called from mouse and landscape events alike; inside a paint the context is current already.
    // Another context that was current (the window's compositing) is made current again after.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    // Making a context current again needs its surface as well, so it is noted before the widget's
    // own context takes over.
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    if (previous != context)
        FWidget.makeCurrent();
    const PScreenEntry entry = FScreenBuffer->Find(APoint);
    // Three cases: the widget's context was current already and stays so; another one was and gets
    // its surface back; or none was, and none is left current.
    if (previous != context) {
        if (previous && previousSurface)
            previous->makeCurrent(previousSurface);
        else
            FWidget.doneCurrent();
    }
    return entry ? entry->Item : nullptr;
}

TMaterial* TMapView::StaticMaterial(const TStaticItem& AStatic, int32_t AHue) {
    return FTextureManager ? FTextureManager->GetStaticMaterial(AStatic, AHue) : nullptr;
}

// Takes over switches and geometry once, when it is called, and the returned function then
// prepares any number of entries without asking the hooks again. Use it at once: it captures this
// and does not notice later changes itself.
TPrepareEntry TMapView::EntryPreparer() {
    SyncEntryPreparation(FHooks.Switches());
    return [this](TScreenEntry& AEntry) { FEntryPreparation->PrepareScreenEntry(AEntry); };
}

void TMapView::ApplyFilters() {
    TDrawListFilterSettings settings = FHooks.Filters();
    // Overwrites whatever the Filters hook put there, so that the filter and the preparation of
    // entries go by the same switch.
    settings.FlatView = FHooks.Switches().Entries.FlatView;
    settings.MarkFiltered = [this] { FPipeline.MarkFiltered(); };
    if (FLightManager) {
        // Without a light manager, LightLevel and UpdateLightSources keep what the Filters hook
        // gave.
        settings.LightLevel = FLightManager->LightLevel;
        // The cells of the last rebuild: (left, width, top, height).
        settings.UpdateLightSources = [this] {
            // The centre is read when the filter calls this, the range is that of the last
            // rebuild. With centre 100, low offset -10 and range 20 the left edge is 90 and the
            // width 21, which covers cells 90 to 110.
            const QPoint centre = FHooks.Centre();
            FLightManager->UpdateLightSources(centre.x() + FVisibleRange.LowOffsetX, FVisibleRange.RangeX + 1,
                                              centre.y() + FVisibleRange.LowOffsetY, FVisibleRange.RangeY + 1,
                                              *FScreenBuffer);
        };
    }
    // Stays empty without game data, and the filter gets no land tile data.
    std::span<const TLandTiledata> landTiles;
    if (FGameResources)
        landTiles = FGameResources->Tiledata().LandTiles();
    TDrawListFilter(landTiles, FLandscape.StaticTiles()).ApplyFilters(*FScreenBuffer, settings);
}

// Expects the widget's context to be current, as it is in initializeGL. Qt may call that again
// with a new context, for example when the widget moves to another window, so the old connection
// is dropped before a new one is made.
void TMapView::Initialize() {
    QOpenGLContext* context = FWidget.context();
    FTextureFactory.SetNonPowerOfTwo(ProbeNonPowerOfTwo(*context));
    // Textures released after the last paint go with the context, which is current for this signal.
    QObject::disconnect(FContextConnection);
    FContextConnection = QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, &FWidget, [this] {
        // The factory's textures can be deleted only with their own context current, and this
        // signal is the last chance to do so.
        FWidget.makeCurrent();
        FTextureFactory.DeletePendingTextures();
        FWidget.doneCurrent();
    });
}

void TMapView::Paint() {
    // Counted at the start, so a paint that raises further down is counted too.
    ++FFramesPainted;

    // Materials may be released between paints, when the context need not be current; their
    // textures wait in the factory until this point.
    FTextureFactory.DeletePendingTextures();
    const TMapViewSwitches switches = FHooks.Switches();
    if (switches.WhiteBackground)
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    else
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SetupGLState();
    // With a device pixel ratio of 1.5, a view of 800 by 600 logical pixels covers 1200 by 900
    // device pixels.
    SetupViewport(FWidget.width(), FWidget.height(), FWidget.devicePixelRatioF());
    // With the depth test off, whatever is drawn later covers what was drawn before, so the
    // picture depends on the order of the draw list.
    glDisable(GL_DEPTH_TEST);
    // The first paint finds no step done.
    CompletePipeline();
    RenderMap();
    // The widget swaps the buffers itself once paintGL returns.
}

void TMapView::Resize() {
    // No repaint is asked for: Qt paints the widget after a resize, and that paint rebuilds the
    // list for the new size.
    MarkScreenStale();
}

void TMapView::CompletePipeline() {
    // The map view passes itself as the steps, so the pipeline calls back into BuildScreenEntries
    // and ApplyFilters for what is missing. The base is private, so this conversion works only
    // inside the class.
    FPipeline.Complete(*FScreenBuffer, *this);
}

// Gathers the input for the free function of the same name; the leading :: in the last line keeps
// the call from finding this method instead.
void TMapView::RenderMap() {
    const TMapViewSwitches switches = FHooks.Switches();
    TMapRenderInput input;
    input.ScreenBuffer = FScreenBuffer.get();
    input.SelectTool = switches.SelectTool;
    input.ShowGrid = switches.Entries.ShowGrid;
    input.FlatGrid = switches.FlatGrid;
    input.FlatView = switches.Entries.FlatView;
    // Before CreateOverlayAndLights there is no light manager: the level is 0 and the overlay
    // callback stays empty.
    input.LightLevel = FLightManager ? FLightManager->LightLevel : 0;
    // The projection is in logical pixels, as the range and the mouse are.
    input.ViewWidth = FWidget.width();
    input.ViewHeight = FWidget.height();
    input.RenderLabel = [](const TGLText& AText, const TScreenRect& ARect) { AText.Render(ARect); };
    if (FLightManager)
        input.DrawLightOverlay = [this] {
            // A QOpenGLWidget draws into a framebuffer of its own, not into number 0, so the light
            // manager is told which one to draw to. It is asked for at each draw because Qt can
            // replace it.
            FLightManager->Draw({0, 0, FWidget.width(), FWidget.height()},
                                {FWidget.defaultFramebufferObject(), FWidget.devicePixelRatioF()});
        };
    if (FOverlayUI)
        input.DrawArrows = [this] { FOverlayUI->Draw(FWidget.width(), FWidget.height()); };
    ::RenderMap(input);
}

void TMapView::OnLandscapeChanged() {
    MarkScreenStale();
    // Paints at once instead of asking the window: the paint rebuilds the draw list, and
    // RefreshHoverTile then searches the new entries, not the old ones.
    FWidget.repaint();
    FHooks.RefreshHoverTile();
}

void TMapView::OnNewBlock(TBlock*) {
    // Only the flag is cleared, so several blocks that arrive between two paints cost a single
    // rebuild.
    MarkScreenStale();
}

void TMapView::OnMapChanged(TMapCell* AMapCell) {
    // Without a cell no entry is refreshed, but the hover item and the filter result are still
    // dropped.
    if (AMapCell)
        RefreshCell(*AMapCell);
    FHooks.ResetHoverTile();
    MarkFilterStale();
}

void TMapView::OnStaticDeleted(TStaticItem* AStaticItem) {
    // Raised before the static is freed: its destroy handler then finds no entry.
    FScreenBuffer->Delete(AStaticItem);
    FHooks.RequestRepaint();
    // The hover item may be this very static, which is about to be freed.
    FHooks.ResetHoverTile();
    MarkFilterStale();
}

void TMapView::OnStaticElevated(TStaticItem* AStaticItem) {
    if (!AStaticItem)
        return;
    // False means that no entry was changed, so sorting, filtering and the hover item are left
    // alone.
    if (!ElevateStaticEntry(*FScreenBuffer, *AStaticItem, EntryPreparer()))
        return;
    // The altitude takes part in the drawing order and in the altitude filter, so both steps have
    // to run again.
    ClearSorted();
    FHooks.ResetHoverTile();
    MarkFilterStale();
}

void TMapView::OnStaticHued(TStaticItem* AStaticItem) {
    if (!AStaticItem)
        return;
    // A hue does not move the static, so the order stays valid; a repaint is enough to show the
    // entry's new material.
    if (!RefreshStaticEntry(*FScreenBuffer, *AStaticItem, EntryPreparer()))
        return;
    // The filters are not applied again: the next change that clears Filtered does that.
    FHooks.RequestRepaint();
    FHooks.ResetHoverTile();
}

void TMapView::OnStaticInserted(TStaticItem* AStaticItem) {
    if (!AStaticItem)
        return;
    const QPoint centre = FHooks.Centre();
    // Range and centre let the call tell whether the static lies in the shown cells. When it
    // returns false nothing was added, and no repaint is requested.
    if (!InsertStaticEntry(*FScreenBuffer, *AStaticItem, FVisibleRange, centre.x(), centre.y(),
                           EntryPreparer()))
        return;
    FHooks.RequestRepaint();
    FHooks.ResetHoverTile();
    MarkFilterStale();
}
