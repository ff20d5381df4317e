#include "render/light_manager.h"

#include "gamedata/tiledata_flags.h"
#include "render/additive_canvas.h"
#include "render/draw_list_walk.h"
#include "render/framebuffer_extension.h"
#include "render/gl_texture.h"
#include "render/map_gl_state.h"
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
    const int32_t tile = DrawTileID(AItem);
    return AItem.Kind() == TWorldItemKind::Static ? tile + kFirstStaticTile : tile;
}

void setLinearClamped(GLint AWrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AWrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AWrap);
}

// While alive, textures draw with their own colours (GL_REPLACE). Under the white current colour
// that is what GL_MODULATE gives, but a software GL spends less per pixel on it.
class TReplacingTexEnv {
public:
    TReplacingTexEnv() {
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &FMode);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
    ~TReplacingTexEnv() { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, FMode); }
    TReplacingTexEnv(const TReplacingTexEnv&) = delete;
    TReplacingTexEnv& operator=(const TReplacingTexEnv&) = delete;

private:
    GLint FMode = GL_MODULATE;
};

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
    return FTiles.StaticTiles.Get(DrawTileID(AItem)).LightID;
}

inline bool TLightManager::IsLightSource(const TWorldItem& AItem) const {
    // Ids beyond the tables have no flags.
    const int32_t tile = tileNumberOf(AItem);
    return tile >= 0 && size_t(tile) < FLightTiles.size() && FLightTiles[size_t(tile)] != 0;
}

void TLightManager::UpdateLightSources(int32_t ALeft, int32_t AWidth, int32_t ATop, int32_t AHeight,
                                       const TScreenBuffer& AScreenBuffer) {
    LightSources.clear();
    const int64_t width = std::max(AWidth, 0);
    const int64_t height = std::max(AHeight, 0);
    // Per cell, the altitude of the last item drawn there that is not a light. The grid and the
    // candidates keep their memory from call to call: the view's size rarely changes.
    FCoverGrid.assign(size_t(width * height), kNoItem);
    const auto cellOf = [&](int64_t AX, int64_t AY) -> int32_t* {
        const int64_t x = AX - ALeft;
        const int64_t y = AY - ATop;
        if (x < 0 || y < 0 || x >= width || y >= height)
            return nullptr;
        return &FCoverGrid[size_t(y * width + x)];
    };

    FCandidates.clear();
    WalkDrawList(AScreenBuffer, [&](PScreenEntry AEntry) {
        const TWorldItem* item = AEntry->Item;
        if (AEntry->State != 0 || !item)
            return;
        if (IsLightSource(*item))
            FCandidates.push_back({item, item->X(), item->Y(), DrawZ(*item)});
        else if (int32_t* cell = cellOf(item->X(), item->Y()))
            *cell = DrawZ(*item);
    });

    for (const TLightCandidate& candidate : FCandidates) {
        // The cell below on screen; the last column and row have none in the range.
        const int32_t* below = cellOf(int64_t(candidate.X) + 1, int64_t(candidate.Y) + 1);
        if (below && *below != kNoItem && *below >= candidate.Z + kCoveringHeight)
            continue;
        LightSources.push_back(std::make_unique<TLightSource>(*this, *candidate.Item));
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
    // Texels meet pixel centres at one device pixel per logical one, where nearest filtering reads
    // what linear filtering would, at less cost on a software GL.
    const GLint filter = ATarget.DevicePixelRatio == 1.0 ? GL_NEAREST : GL_LINEAR;
    if (filter != FOverlayFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        FOverlayFilter = filter;
    }
    // The frame times the overlay.
    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
    // The overlay is opaque everywhere, so the alpha test would pass every pixel.
    const bool alphaTest = glIsEnabled(GL_ALPHA_TEST) == GL_TRUE;
    glDisable(GL_ALPHA_TEST);
    const TReplacingTexEnv replacing;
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
    if (alphaTest)
        glEnable(GL_ALPHA_TEST);
}

void TLightManager::UpdateOverlay(const TScreenRect& ARect, const TLightFrameTarget& ATarget) {
    const int32_t width = std::max(ARect.Right, 0);
    const int32_t height = std::max(ARect.Bottom, 0);
    const bool onFramebuffer = UseFBO && FFramebuffers;
    if (OverlayTexture != 0 &&
        (width != FTextureWidth || height != FTextureHeight || onFramebuffer != FTextureOnFramebuffer))
        DeleteGLTexture(std::exchange(OverlayTexture, 0));
    if (width > 0 && height > 0) {
        if (onFramebuffer)
            UpdateOverlayInFramebuffer(width, height, ATarget);
        else
            UpdateOverlayInMemory(width, height);
        FTextureWidth = width;
        FTextureHeight = height;
        FTextureOnFramebuffer = onFramebuffer;
    }
    OverlayValid = true;
}

void TLightManager::UpdateOverlayInFramebuffer(int32_t AWidth, int32_t AHeight,
                                               const TLightFrameTarget& ATarget) {
    Overlay.reset();
    if (OverlayTexture == 0) {
        glGenTextures(1, &OverlayTexture);
        glBindTexture(GL_TEXTURE_2D, OverlayTexture);
        setLinearClamped(GL_CLAMP_TO_EDGE);
        FOverlayFilter = GL_LINEAR;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, AWidth, AHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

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
    const TReplacingTexEnv replacing;
    // Additive blending saturates at 1 whatever the order, so the lights are drawn grouped by
    // texture: each texture is bound once, with all its quads in one batch.
    std::vector<const TLightSource*> lights;
    lights.reserve(LightSources.size());
    for (const auto& light : LightSources)
        if (light->Material)
            lights.push_back(light.get());
    std::stable_sort(lights.begin(), lights.end(), [](const TLightSource* AA, const TLightSource* AB) {
        return AA->Material < AB->Material;
    });
    for (auto first = lights.begin(); first != lights.end();) {
        TLightMaterial* material = (*first)->Material;
        const auto last = std::find_if(first, lights.end(), [material](const TLightSource* ALight) {
            return ALight->Material != material;
        });
        const int32_t w = material->TextureWidth();
        const int32_t h = material->TextureHeight();
        const int32_t halfWidth = material->RealWidth() / 2;
        const int32_t halfHeight = material->RealHeight() / 2;
        glBindTexture(GL_TEXTURE_2D, material->GetTexture());
        glBegin(GL_QUADS);
        for (; first != last; ++first) {
            const int32_t x0 = (*first)->X - halfWidth;
            const int32_t y0 = (*first)->Y - halfHeight;
            glTexCoord2f(0, 0);
            glVertex2i(x0, y0);
            glTexCoord2f(0, 1);
            glVertex2i(x0, y0 + h);
            glTexCoord2f(1, 1);
            glVertex2i(x0 + w, y0 + h);
            glTexCoord2f(1, 0);
            glVertex2i(x0 + w, y0);
        }
        glEnd();
    }
    // Back to the frame: its framebuffer, its viewport and projection.
    fbo.BindFramebuffer(TFramebufferExtension::kFramebuffer, ATarget.Framebuffer);
    fbo.DeleteFramebuffers(1, &framebuffer);
    SetupViewport(AWidth, AHeight, ATarget.DevicePixelRatio);
}

QImage TLightManager::ComposeOverlay(int32_t AWidth, int32_t AHeight) const {
    QImage overlay(std::max(AWidth, 0), std::max(AHeight, 0), QImage::Format_ARGB32);
    ComposeOverlayInto(overlay);
    return overlay;
}

void TLightManager::ComposeOverlayInto(QImage& AOverlay) const {
    if (AOverlay.isNull())
        return;
    const int grey = (kMaxLightLevel - LightLevel) * 255 / kMaxLightLevel;
    TAdditiveCanvas canvas(AOverlay);
    canvas.Fill(qRgba(grey, grey, grey, 255));
    for (const auto& light : LightSources)
        if (const TLightMaterial* material = light->Material)
            // Lights reach over the view's edges: the canvas cuts them.
            canvas.DrawAdd(material->Graphic(), light->X - material->RealWidth() / 2,
                           light->Y - material->RealHeight() / 2);
}

void TLightManager::UpdateOverlayInMemory(int32_t AWidth, int32_t AHeight) {
    if (!Overlay || Overlay->width() != AWidth || Overlay->height() != AHeight)
        Overlay = std::make_unique<QImage>(AWidth, AHeight, QImage::Format_ARGB32);
    ComposeOverlayInto(*Overlay);
    if (Overlay->isNull())
        return;
    // Format_ARGB32 pixels are 32-bit 0xAARRGGBB values, which GL_BGRA with
    // GL_UNSIGNED_INT_8_8_8_8_REV describes exactly; with the unsized GL_RGBA the GL keeps them as
    // they are instead of converting every texel at each upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (OverlayTexture == 0) {
        glGenTextures(1, &OverlayTexture);
        glBindTexture(GL_TEXTURE_2D, OverlayTexture);
        // One texel per pixel, without mipmaps: building them would rescale a picture of any size.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, AWidth, AHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     Overlay->constBits());
        setLinearClamped(GL_CLAMP);
        FOverlayFilter = GL_LINEAR;
        return;
    }
    // Same size: the texture's storage is kept.
    glBindTexture(GL_TEXTURE_2D, OverlayTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, AWidth, AHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    Overlay->constBits());
}
