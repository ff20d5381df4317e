#pragma once

#include "render/material.h"
#include "render/tick_clock.h"

#include <vector>

class TAnimData;
class TArtProvider;
class THue;

// The material of an animated static: one texture-sized picture and one texture per frame. The
// frame moves on only when the material is drawn (GetTexture), one frame at a time, never catching
// up: frame 0 shows for StartInterval x 100 ms, every other frame for FrameInterval x 100 ms.
class TAnimMaterial : public TMaterial {
public:
    // Frames are the statics ABaseArtId + FrameData[i] of the first FrameCount entries, at most the
    // 64 the frame table holds; a frame whose art id lies outside the statics of the art index is
    // an empty frame. AAnimData must have frames and outlive the material (the provider's record).
    TAnimMaterial(TTextureFactory& AFactory, const TTickClock& AClock, TArtProvider& AArt, int32_t ABaseArtId,
                  const TAnimData& AAnimData, const THue* AHue, bool APartialHue);
    ~TAnimMaterial() override;

    GLuint GetTexture() override;
    const QImage& Graphic() const override { return FFrames[FActiveFrame]; }

    uint8_t ActiveFrame() const { return FActiveFrame; }
    uint32_t NextChange() const { return FNextChange; }
    int FrameCount() const { return static_cast<int>(FFrames.size()); }
    const TAnimData& AnimData() const { return FAnimData; }

private:
    const TTickClock& FClock;
    const TAnimData& FAnimData;
    std::vector<QImage> FFrames;
    // Made at a frame's first draw; 0 until then.
    std::vector<GLuint> FTextures;
    std::vector<bool> FTextureMade;
    uint8_t FActiveFrame = 0;
    uint32_t FNextChange = 0;
};
