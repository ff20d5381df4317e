/*
 * Reads the art of every frame when the material is built, but makes a frame's texture only at its
 * first draw. Drawing also drives the animation: GetTexture compares the clock with FNextChange,
 * moves FActiveFrame on when it is due, and Graphic then gives the picture of that same frame.
 */
#include "render/anim_material.h"

#include "gamedata/anim_data.h"
#include "gamedata/art_provider.h"

#include <algorithm>
#include <memory>

TAnimMaterial::TAnimMaterial(TTextureFactory& AFactory, const TTickClock& AClock, TArtProvider& AArt,
                             int32_t ABaseArtId, const TAnimData& AAnimData, const THue* AHue,
                             bool APartialHue)
    : TMaterial(AFactory), FClock(AClock), FAnimData(AAnimData) {
    // At least one frame, so that the frame arithmetic never divides by zero even when a caller
    // passes a record without frames.
    const int frameCount = std::max(AAnimData.UsedFrameCount(), 1);
    std::vector<QImage> arts(static_cast<size_t>(frameCount));
    int32_t realWidth = 0;
    int32_t realHeight = 0;
    for (int i = 0; i < frameCount; ++i) {
        const int32_t artId = ABaseArtId + AAnimData.FrameData[size_t(i)];
        // A skipped frame keeps its null image, so that indexes still match the frame table.
        if (artId < TArtProvider::kFirstStaticID || artId >= AArt.EntryCount())
            continue;
        const std::unique_ptr<TArt> art = AArt.GetArt(artId, 0, AHue, APartialHue);
        arts[size_t(i)] = art->Graphic;
        realWidth = std::max(realWidth, int32_t(art->Graphic.width()));
        realHeight = std::max(realHeight, int32_t(art->Graphic.height()));
    }
    // Width and height are maxima taken separately: frames of 20x40 and 30x10 give 30x40.
    SetDimensions(realWidth, realHeight);
    FFrames.reserve(arts.size());
    for (const QImage& art : arts)
        FFrames.push_back(MakeTexturePicture(art));
    FTextures.assign(FFrames.size(), 0);
    FTextureMade.assign(FFrames.size(), false);
    FNextChange = FClock.GetTickCount() + uint32_t(FAnimData.StartInterval) * 100u;
}

TAnimMaterial::~TAnimMaterial() {
    // Frames that were never drawn still hold 0 and have nothing to release.
    for (GLuint texture : FTextures)
        if (texture != 0)
            ReleaseTexture(texture);
}

GLuint TAnimMaterial::GetTexture() {
    const uint32_t now = FClock.GetTickCount();
    // Unsigned, as the tick count is compared; it wraps after 2^32 ms.
    if (now >= FNextChange) {
        FActiveFrame = static_cast<uint8_t>((FActiveFrame + 1) % FrameCount());
        const uint32_t interval = FActiveFrame == 0 ? FAnimData.StartInterval : FAnimData.FrameInterval;
        // Counted from this draw, not from the missed time: with a FrameInterval of 2, a frame
        // drawn late still keeps its full 200 ms.
        FNextChange = now + interval * 100u;
    }
    const size_t frame = FActiveFrame;
    // A separate flag, so that a texture name of 0 from GenerateTexture is not asked for again at
    // every draw.
    if (!FTextureMade[frame]) {
        FTextures[frame] = GenerateTexture(FFrames[frame]);
        FTextureMade[frame] = true;
    }
    return FTextures[frame];
}
