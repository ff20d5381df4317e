#include "render/light_manager.h"

#include "gamedata/tiledata_flags.h"
#include "render/additive_canvas.h"
#include "render/framebuffer_extension.h"
#include "render/gl_texture.h"
#include "render/map_gl_state.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "render/texture_factory.h"
#include "world/world_item.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int32_t kFirstStaticTile = 0x4000;
// A light is hidden by what stands this much higher in the cell below it on screen.
constexpr int32_t kCoveringHeight = 5;
constexpr int32_t kNoItem = std::numeric_limits<int32_t>::min();

int32_t tileNumberOf(const TWorldItem& AItem) {
    // Preview ghosts are statics too.
    return AItem.Kind() == TWorldItemKind::Static ? AItem.GetTileID() + kFirstStaticTile : AItem.GetTileID();
}

void setLinearClamped(GLint AWrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AWrap);
}

} // namespace

TLightManager::TLightManager(TScreenPositionEvent AGetScreenPosition, TTextureFactory& AFactory,
                             TLightTileData ATiles)
    : GetScreenPosition(std::move(AGetScreenPosition)), FFactory(AFactory), FTiles(std::move(ATiles)) {
    // One byte per tile id: the draw list is walked far more often than the records change, and
    // the records themselves are large and scattered.
    const TTileDataFlags light = TileDataFlagMask(TTileDataFlag::Lightsource);
    FLightTiles.assign(size_t(kFirstStaticTile) + size_t(FTiles.StaticTiles.Count()), 0);
    for (size_t tile = 0; tile < FTiles.LandTiles.size() && tile < size_t(kFirstStaticTile); ++tile)
        FLightTiles[tile] = (FTiles.LandTiles[tile].Flags & light) != 0;
    for (int32_t number = 0; number < FTiles.StaticTiles.Count(); ++number)
        FLightTiles[size_t(kFirstStaticTile + number)] = (FTiles.StaticTiles.Get(number).Flags & light) != 0;
}

TLightManager::~TLightManager() {
    // The lights give their references back before the cache lets the materials go.
    LightSources.clear();
    if (OverlayTexture != 0)
        FFactory.DeleteTexture(OverlayTexture);
}

TLightMaterial* TLightManager::GetLightMaterial(int32_t ALightID) {
    TLightMaterial* material = nullptr;
    if (LightMaterials.Lookup(ALightID, material))
        return material;
    std::optional<QImage> shape = FTiles.LightShape ? FTiles.LightShape(ALightID) : std::nullopt;
    if (!shape)
        return nullptr;
    material = new TLightMaterial(FFactory, *shape);
    LightMaterials.Store(ALightID, material);
    return material;
}

void TLightManager::SetLightLevel(uint8_t ALevel) {
    LightLevel = std::min(ALevel, kMaxLightLevel);
    OverlayValid = false;
}

int32_t TLightManager::LightIDOf(const TWorldItem& AItem) const {
    return FTiles.StaticTiles.Get(AItem.GetTileID()).LightID;
}

bool TLightManager::IsLightSource(const TWorldItem& AItem) const {
    // Ids beyond the tables have no flags.
    const int32_t tile = tileNumberOf(AItem);
    return tile >= 0 && size_t(tile) < FLightTiles.size() && FLightTiles[size_t(tile)] != 0;
}

void TLightManager::UpdateLightSources(int32_t ALeft, int32_t AWidth, int32_t ATop, int32_t AHeight,
                                       const TScreenBuffer& AScreenBuffer) {
    LightSources.clear();
    const int64_t width = std::max(AWidth, 0);
    const int64_t height = std::max(AHeight, 0);
    // Per cell, the altitude of the last item drawn there that is not a light.
    std::vector<int32_t> grid(size_t(width * height), kNoItem);
    const auto cellOf = [&](int64_t AX, int64_t AY) -> int32_t* {
        const int64_t x = AX - ALeft;
        const int64_t y = AY - ATop;
        if (x < 0 || y < 0 || x >= width || y >= height)
            return nullptr;
        return &grid[size_t(y * width + x)];
    };

    std::vector<const TWorldItem*> candidates;
    PScreenEntry entry = nullptr;
    while (AScreenBuffer.Iterate(entry)) {
        const TWorldItem* item = entry->Item;
        if (entry->State != 0 || !item)
            continue;
        if (IsLightSource(*item))
            candidates.push_back(item);
        else if (int32_t* cell = cellOf(item->X(), item->Y()))
            *cell = item->GetZ();
    }

    for (const TWorldItem* candidate : candidates) {
        // The cell below on screen; the last column and row have none in the range.
        const int32_t* below = cellOf(int64_t(candidate->X()) + 1, int64_t(candidate->Y()) + 1);
        if (below && *below != kNoItem && *below >= candidate->GetZ() + kCoveringHeight)
            continue;
        LightSources.push_back(std::make_unique<TLightSource>(*this, *candidate));
    }
    OverlayValid = false;
}

void TLightManager::InitGL() {
    FFramebuffers = TFramebufferExtension::Probe();
    UseFBO = FFramebuffers != nullptr;
    Initialized = true;
}

void TLightManager::Draw(const TScreenRect& ARect, const TLightFrameTarget& ATarget) {
    if (!Initialized)
        InitGL();
    glColor4f(1, 1, 1, 1);
    if (!OverlayValid)
        UpdateOverlay(ARect, ATarget);
    glBindTexture(GL_TEXTURE_2D, OverlayTexture);
    // The frame times the overlay.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    // The framebuffer's rows run bottom-up, the picture's top-down.
    const float top = UseFBO ? 1.0f : 0.0f;
    const float bottom = 1.0f - top;
    glBegin(GL_QUADS);
    glTexCoord2f(0, top);
    glVertex2i(ARect.Left, ARect.Top);
    glTexCoord2f(0, bottom);
    glVertex2i(ARect.Left, ARect.Bottom);
    glTexCoord2f(1, bottom);
    glVertex2i(ARect.Right, ARect.Bottom);
    glTexCoord2f(1, top);
    glVertex2i(ARect.Right, ARect.Top);
    glEnd();
}

void TLightManager::UpdateOverlay(const TScreenRect& ARect, const TLightFrameTarget& ATarget) {
    if (OverlayTexture != 0)
        DeleteGLTexture(std::exchange(OverlayTexture, 0));
    const int32_t width = std::max(ARect.Right, 0);
    const int32_t height = std::max(ARect.Bottom, 0);
    if (width > 0 && height > 0) {
        if (UseFBO && FFramebuffers)
            UpdateOverlayInFramebuffer(width, height, ATarget);
        else
            UpdateOverlayInMemory(width, height);
    }
    OverlayValid = true;
}

void TLightManager::UpdateOverlayInFramebuffer(int32_t AWidth, int32_t AHeight,
                                               const TLightFrameTarget& ATarget) {
    Overlay.reset();
    glGenTextures(1, &OverlayTexture);
    glBindTexture(GL_TEXTURE_2D, OverlayTexture);
    setLinearClamped(GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, AWidth, AHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    const TFramebufferExtension& fbo = *FFramebuffers;
    GLuint framebuffer = 0;
    fbo.GenFramebuffers(1, &framebuffer);
    fbo.BindFramebuffer(TFramebufferExtension::kFramebuffer, framebuffer);
    fbo.FramebufferTexture2D(TFramebufferExtension::kFramebuffer, TFramebufferExtension::kColorAttachment0,
                             GL_TEXTURE_2D, OverlayTexture, 0);
    // One texel per logical pixel; the frame's projection maps view pixels onto them.
    glViewport(0, 0, AWidth, AHeight);
    const GLfloat grey = GLfloat(kMaxLightLevel - LightLevel) / GLfloat(kMaxLightLevel);
    glClearColor(grey, grey, grey, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlendFunc(GL_ONE, GL_ONE);
    for (const auto& light : LightSources) {
        TLightMaterial* material = light->Material;
        if (!material)
            continue;
        const int32_t x0 = light->X - material->RealWidth() / 2;
        const int32_t y0 = light->Y - material->RealHeight() / 2;
        const int32_t w = material->TextureWidth();
        const int32_t h = material->TextureHeight();
        glBindTexture(GL_TEXTURE_2D, material->GetTexture());
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2i(x0, y0);
        glTexCoord2f(0, 1);
        glVertex2i(x0, y0 + h);
        glTexCoord2f(1, 1);
        glVertex2i(x0 + w, y0 + h);
        glTexCoord2f(1, 0);
        glVertex2i(x0 + w, y0);
        glEnd();
    }
    // Back to the frame: its framebuffer, its viewport and projection.
    fbo.BindFramebuffer(TFramebufferExtension::kFramebuffer, ATarget.Framebuffer);
    fbo.DeleteFramebuffers(1, &framebuffer);
    SetupViewport(AWidth, AHeight, ATarget.DevicePixelRatio);
}

QImage TLightManager::ComposeOverlay(int32_t AWidth, int32_t AHeight) const {
    QImage overlay(std::max(AWidth, 0), std::max(AHeight, 0), QImage::Format_ARGB32);
    if (overlay.isNull())
        return overlay;
    const int grey = (kMaxLightLevel - LightLevel) * 255 / kMaxLightLevel;
    TAdditiveCanvas canvas(overlay);
    canvas.Fill(qRgba(grey, grey, grey, 255));
    for (const auto& light : LightSources)
        if (const TLightMaterial* material = light->Material)
            // Lights reach over the view's edges: the canvas cuts them.
            canvas.DrawAdd(material->Graphic(), light->X - material->RealWidth() / 2,
                           light->Y - material->RealHeight() / 2);
    return overlay;
}

void TLightManager::UpdateOverlayInMemory(int32_t AWidth, int32_t AHeight) {
    Overlay = std::make_unique<QImage>(ComposeOverlay(AWidth, AHeight));
    // One texel per pixel, without mipmaps: building them would rescale a picture of any size.
    OverlayTexture = UploadTexture(*Overlay);
    setLinearClamped(GL_CLAMP);
}
