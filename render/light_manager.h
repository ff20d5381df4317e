#pragma once

#include "gamedata/land_tiledata.h"
#include "render/light_material.h"
#include "render/light_source.h"
#include "render/screen_rect.h"
#include "world/cache_manager.h"
#include "world/static_tile_table.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <qopengl.h>
#include <span>
#include <vector>

class TFramebufferExtension;
class TScreenBuffer;
class TTextureFactory;
class TWorldItem;

// What the light manager reads of the game data: the tile records (for the Lightsource flag and
// the light id) and the light shapes.
struct TLightTileData {
    // Terrain records by terrain tile number; numbers beyond them have no flags.
    std::span<const TLandTiledata> LandTiles;
    // Static records by static tile number; numbers beyond them give the zero record.
    TStaticTileTable StaticTiles;
    // The picture of a light id; nullopt when the light file has no entry for it.
    std::function<std::optional<QImage>(int32_t ALightID)> LightShape;
};

// Where the frame goes once the overlay has been drawn into a framebuffer object of its own.
struct TLightFrameTarget {
    // The widget's framebuffer (in a QOpenGLWidget it is not 0).
    GLuint Framebuffer = 0;
    double DevicePixelRatio = 1.0;
};

// The light level and the light sources of the view, and the overlay that darkens the frame to the
// level with the light shapes added. The overlay is drawn on the GPU into a framebuffer object
// when the GL has the extension, else composed in main memory; it is rebuilt only after the
// level or the lights changed. The texture factory must outlive the manager.
class TLightManager {
public:
    static constexpr uint8_t kMaxLightLevel = 32;
    static constexpr int32_t kMaterialCacheSize = 32;

    // The screen position of the top corner of cell (AX, AY) at altitude 0.
    using TScreenPositionEvent =
        std::function<void(uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY)>;

    TLightManager(TScreenPositionEvent AGetScreenPosition, TTextureFactory& AFactory, TLightTileData ATiles);
    ~TLightManager();
    TLightManager(const TLightManager&) = delete;
    TLightManager& operator=(const TLightManager&) = delete;

    // The cached material of ALightID, made at the first need; null when the light file lacks it.
    // Lent, not owned: a Store into the cache may let it go, so take a reference at once.
    TLightMaterial* GetLightMaterial(int32_t ALightID);
    // Levels above 32 count as 32. The overlay is built again.
    void SetLightLevel(uint8_t ALevel);
    // The light sources of the cells [ALeft, ALeft + AWidth) x [ATop, ATop + AHeight): shown
    // entries whose tile has the Lightsource flag, but for those covered on screen by what stands
    // 5 or more above them in the cell below.
    void UpdateLightSources(int32_t ALeft, int32_t AWidth, int32_t ATop, int32_t AHeight,
                            const TScreenBuffer& AScreenBuffer);
    // The light id of an item: from the static record of its tile number.
    int32_t LightIDOf(const TWorldItem& AItem) const;

    // Probes the framebuffer-object extension of the current context.
    void InitGL();
    // Multiplies the frame by the overlay over ARect (the view's client rectangle, logical
    // pixels), building the overlay first when it is not valid. Needs the map view's context
    // current; leaves the frame's target, viewport and projection as it found them.
    void Draw(const TScreenRect& ARect, const TLightFrameTarget& ATarget);
    void UpdateOverlay(const TScreenRect& ARect, const TLightFrameTarget& ATarget);
    // The overlay in main memory: grey at the level, the lights added with saturation and cut to
    // the picture.
    QImage ComposeOverlay(int32_t AWidth, int32_t AHeight) const;

    std::vector<std::unique_ptr<TLightSource>> LightSources;
    std::unique_ptr<QImage> Overlay;
    GLuint OverlayTexture = 0;
    uint8_t LightLevel = 0;
    bool OverlayValid = false;
    TScreenPositionEvent GetScreenPosition;
    TCacheManager<TLightMaterial> LightMaterials{kMaterialCacheSize, "TLightMaterial"};
    bool UseFBO = false;
    bool Initialized = false;

private:
    bool IsLightSource(const TWorldItem& AItem) const;
    void ComposeOverlayInto(QImage& AOverlay) const;
    void UpdateOverlayInFramebuffer(int32_t AWidth, int32_t AHeight, const TLightFrameTarget& ATarget);
    void UpdateOverlayInMemory(int32_t AWidth, int32_t AHeight);

    TTextureFactory& FFactory;
    TLightTileData FTiles;
    // Whether a tile id (terrain, or $4000 + static number) has the Lightsource flag.
    std::vector<uint8_t> FLightTiles;
    // A light found by the walk, with what the covering test reads of it, so that the item need not
    // be read again.
    struct TLightCandidate {
        const TWorldItem* Item = nullptr;
        int32_t X = 0;
        int32_t Y = 0;
        int32_t Z = 0;
    };
    // The working memory of UpdateLightSources.
    std::vector<int32_t> FCoverGrid;
    std::vector<TLightCandidate> FCandidates;
    std::unique_ptr<TFramebufferExtension> FFramebuffers;
    // What OverlayTexture was made for; a rebuild of the same size on the same path redraws it in
    // place instead of allocating a screen-sized texture again.
    int32_t FTextureWidth = 0;
    int32_t FTextureHeight = 0;
    bool FTextureOnFramebuffer = false;
    // The overlay texture's current filtering.
    GLint FOverlayFilter = 0;
};
