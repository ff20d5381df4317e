#pragma once

#include "render/texture_factory.h"

#include <vector>

// The texture factory of the map view. It uploads with the context current (during painting) and
// queues deletions, which may come at any time, until DeletePendingTextures runs with the context
// current: the map view calls it at the start of every paint and before its context goes.
class TGLTextureFactory final : public TTextureFactory {
public:
    GLuint CreateTexture(const QImage& AImage) override;
    void DeleteTexture(GLuint ATexture) override;
    bool NonPowerOfTwo() const override { return FNonPowerOfTwo; }

    // The answer of ProbeNonPowerOfTwo, set once from initializeGL. Until then sizes are rounded
    // up to powers of two, which every GL takes.
    void SetNonPowerOfTwo(bool AValue) { FNonPowerOfTwo = AValue; }
    void DeletePendingTextures();
    size_t PendingDeletions() const { return FPending.size(); }

private:
    bool FNonPowerOfTwo = false;
    std::vector<GLuint> FPending;
};
