#pragma once

#include "render/draw_list_filter.h"
#include "render/draw_list_pipeline.h"
#include "render/elapsed_tick_clock.h"
#include "render/gl_font.h"
#include "render/gl_texture_factory.h"
#include "render/landscape_events.h"
#include "render/light_manager.h"
#include "render/map_view_geometry.h"
#include "render/overlay_ui.h"
#include "render/screen_entry_preparation.h"

#include <QImage>
#include <QMetaObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <memory>

class TBitSet;
class TEntryMaterialMemo;
class TGameResourceManager;
class TGameWindowView;
class TLandTextureManager;
class TLandscape;
class TLandscapeEventsLink;
class TMapCell;
class TMaterial;
class TResourceManager;
class TScreenBuffer;
class TBlock;
class TStaticItem;
class TWorldItem;
class TWorldItemList;
struct TScreenEntry;

// The switches of the main window that decide what the map view shows and how.
struct TMapViewSwitches {
    // acTerrain, tbStatics, acNoDraw (the tiles of the no-draw lists shown too).
    bool Terrain = true;
    bool Statics = true;
    bool NoDraw = false;
    // acFlat, mnuFlatShowHeight, mnuShowGrid, mnuShowLightSource.
    TEntryPreparationSwitches Entries;
    // tbFlat down: the grid is two thin grey lines per cell.
    bool FlatGrid = false;
    // acSelect checked: every item at full brightness.
    bool SelectTool = false;
    bool WhiteBackground = false;
    // The virtual layer (cbShowLayer) and its altitude (seZ).
    bool ShowVirtualLayer = false;
    int8_t VirtualLayerZ = 0;
};

// What the map view asks of the window it sits in.
struct TMapViewHooks {
    // The switches as they are now.
    std::function<TMapViewSwitches()> Switches;
    // The view centre in cells.
    std::function<QPoint()> Centre;
    // A repaint is wanted (the window paces repaints).
    std::function<void()> RequestRepaint;
    // The hover item after a change of the map: cleared, or found again under the mouse.
    std::function<void()> ResetHoverTile;
    std::function<void()> RefreshHoverTile;
    // The altitude range, the static filter and the walk marks switch as they are now.
    std::function<TDrawListFilterSettings()> Filters;
};

// The drawing state of the map view: the renderer's objects (texture manager, draw list, overlay
// arrows, font, light manager, the virtual-layer and light-source pictures), the draw-list
// pipeline with the visible range, the virtual-layer tiles, and the landscape's events, which it
// turns into in-place updates of the draw list. It draws each frame into its widget.
class TMapView final : private TDrawListSteps {
public:
    // Subscribes to the landscape's events and makes the texture manager (with game data) and
    // the draw list; the widget, the landscape and the game data outlive the map view.
    TMapView(TGameWindowView& AWidget, TLandscape& ALandscape, TGameResourceManager* AGameResources,
             TMapViewHooks AHooks);
    // Frees the renderer's objects with the widget's context current, so that their textures go
    // with it.
    ~TMapView() override;
    TMapView(const TMapView&) = delete;
    TMapView& operator=(const TMapView&) = delete;

    // The overlay arrows (program resources 0 and 1; without resources they draw nothing) and the
    // light manager, which places lights through MapToScreen. Raises when a picture cannot be
    // decoded.
    void CreateOverlayAndLights(TResourceManager* AResources);
    // The virtual-layer tile (program resource 2), the light-source marker (5) and the font (3, 4).
    // Raises when a picture cannot be decoded or the metrics are cut short.
    void LoadImages(TResourceManager& AResources);
    // Static numbers drawn as light-source markers; the set outlives the map view.
    void SetLightSourceTiles(const TBitSet* ATiles) { FLightSourceTiles = ATiles; }

    // The widget's size in logical pixels and the view centre.
    TMapViewGeometry Geometry() const;
    void MapToScreen(uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) const;

    TScreenBufferState ScreenBufferState() const { return FPipeline.State(); }
    // Clear a step's flag only: the idle loop of the window repaints a stale view.
    void MarkScreenStale();
    void MarkFilterStale();
    // Fills the draw list with the visible range (asking the server for its blocks first), the
    // virtual layer and the edit preview, and prepares every entry; leaves it built and sorted.
    void BuildScreenEntries() override;
    // Prepares one entry with the current switches.
    void PrepareScreenEntry(TScreenEntry& AEntry);
    // Re-prepares the entries of a cell whose tile or altitude changed, and of its neighbours.
    void RefreshCell(TMapCell& ACell);
    // The item of the shown entry under the view pixel APoint (logical pixels), with the view's
    // context current for the diamond test; null before the first paint, which makes the context.
    TWorldItem* ItemAt(const QPoint& APoint);
    // A static's art in AHue (-1: its own), one reference for the caller; null without game data.
    TMaterial* StaticMaterial(const TStaticItem& AStatic, int32_t AHue);
    // The range of the last rebuild.
    const TVisibleRange& VisibleRange() const { return FVisibleRange; }
    // The virtual-layer tiles and the edit preview's ghosts, in one owning list.
    TWorldItemList* VirtualTiles() const { return FVirtualTiles.get(); }

    TLandTextureManager* TextureManager() const { return FTextureManager.get(); }
    TScreenBuffer* ScreenBuffer() const { return FScreenBuffer.get(); }
    TLightManager* LightManager() const { return FLightManager.get(); }
    TOverlayUI* OverlayUI() const { return FOverlayUI.get(); }
    const TGLFont* GLFont() const { return FGLFont.get(); }
    const QImage* VLayerImage() const { return FVLayerImage.get(); }
    const QImage* VLightSourceImage() const { return FVLightSourceImage.get(); }

    // The widget's GL callbacks.
    void Initialize();
    void Paint();
    void Resize();
    // The frame inside Paint: the missing pipeline steps, then the draw list, the light overlay
    // and the arrows.
    void CompletePipeline();
    void RenderMap();
    // Frames painted so far.
    uint64_t FramesPainted() const { return FFramesPainted; }

private:
    void ApplyFilters() override;
    void PlaceVirtualTiles(const TMapViewSwitches& ASwitches);
    void SyncEntryPreparation(const TMapViewSwitches& ASwitches);
    TPrepareEntry EntryPreparer();
    void ClearSorted();

    void OnLandscapeChanged();
    void OnMapChanged(TMapCell* AMapCell);
    void OnNewBlock(TBlock* ABlock);
    void OnStaticDeleted(TStaticItem* AStaticItem);
    void OnStaticElevated(TStaticItem* AStaticItem);
    void OnStaticHued(TStaticItem* AStaticItem);
    void OnStaticInserted(TStaticItem* AStaticItem);

    TGameWindowView& FWidget;
    TLandscape& FLandscape;
    TGameResourceManager* FGameResources;
    TMapViewHooks FHooks;
    const TBitSet* FLightSourceTiles = nullptr;
    uint64_t FFramesPainted = 0;

    // Declared before everything that makes materials: it must outlive them all.
    TGLTextureFactory FTextureFactory;
    QMetaObject::Connection FContextConnection;
    TElapsedTickClock FTickClock;
    std::unique_ptr<TLandTextureManager> FTextureManager;
    std::unique_ptr<TScreenBuffer> FScreenBuffer;
    TDrawListPipeline FPipeline;
    TVisibleRange FVisibleRange;
    std::unique_ptr<TEntryMaterialSource> FMaterialSource;
    // The rebuilds' answers of FMaterialSource, kept from one rebuild to the next.
    std::unique_ptr<TEntryMaterialMemo> FMaterialMemo;
    std::unique_ptr<TScreenEntryPreparation> FEntryPreparation;
    std::unique_ptr<TOverlayUI> FOverlayUI;
    std::unique_ptr<TLightManager> FLightManager;
    std::unique_ptr<TGLFont> FGLFont;
    std::unique_ptr<QImage> FVLayerImage;
    std::unique_ptr<QImage> FVLightSourceImage;
    TMaterial* FVLayerMaterial = nullptr;
    TMaterial* FVLightSourceMaterial = nullptr;
    std::unique_ptr<TWorldItemList> FVirtualTiles;

    // Last, so that it goes first: no event reaches a map view that is half freed.
    std::unique_ptr<TLandscapeEventsLink> FLandscapeEvents;
};
