#pragma once

#include "render/texture_factory.h"
#include "world/cacheable.h"

#include <QImage>
#include <cstdint>

// A GL texture made from one picture (tile art, terrain texture, light shape or a resource
// picture), kept with a texture-sized ARGB copy of the picture for hit tests and shared through a
// reference count: RefCount is 1 at creation, and whoever obtains a material holds one reference
// and gives it back with DelRef, which frees the material at the last one. In a cache, the cache
// holds the creation reference.
//
// The texture is made at the first GetTexture and given back to the factory with the material
// (see TTextureFactory for why). The factory must outlive every material made with it.
class TMaterial : public ICacheable {
public:
    ~TMaterial() override = default;
    TMaterial(const TMaterial&) = delete;
    TMaterial& operator=(const TMaterial&) = delete;

    void AddRef() { ++FRefCount; }
    // Frees the material when fewer than one reference is left.
    void DelRef();
    int32_t RefCount() const { return FRefCount; }

    // The texture to bind now; made on the first call, so only while painting.
    virtual GLuint GetTexture() = 0;

    // Whether (AX, AY), relative to the picture's top-left corner, hits a pixel that is not fully
    // transparent; the right and bottom edges lie outside. An animation tests the frame on screen.
    bool HitTest(int32_t AX, int32_t AY) const;

    // The side lengths of the texture of a picture: the picture's own with ANonPowerOfTwo, else
    // each rounded up to a power of two (0 and powers of two stay).
    static void CalculateTextureDimensions(bool ANonPowerOfTwo, int32_t ARealWidth, int32_t ARealHeight,
                                           int32_t& ATextureWidth, int32_t& ATextureHeight);

    // The cache may drop the material only when it holds the only reference.
    bool CanBeRemoved() override { return FRefCount <= 1; }
    // The cache's reference goes.
    void RemoveFromCache() override { DelRef(); }

    int32_t TextureWidth() const { return FTextureWidth; }
    int32_t TextureHeight() const { return FTextureHeight; }
    int32_t RealWidth() const { return FRealWidth; }
    int32_t RealHeight() const { return FRealHeight; }
    // The texture-sized picture on screen (Format_ARGB32, the source at the top-left corner,
    // transparent black elsewhere); a null image for a picture without pixels.
    virtual const QImage& Graphic() const = 0;

protected:
    explicit TMaterial(TTextureFactory& AFactory) : FFactory(AFactory) {}

    // Sets the real size and the texture size that the factory's GL takes.
    void SetDimensions(int32_t ARealWidth, int32_t ARealHeight);
    // A Format_ARGB32 picture of the texture size with ASource copied to its top-left corner at
    // the source's own size (cut to the texture size), every other pixel 0.
    QImage MakeTexturePicture(const QImage& ASource) const;
    GLuint GenerateTexture(const QImage& AImage) { return FFactory.CreateTexture(AImage); }
    void ReleaseTexture(GLuint ATexture) { FFactory.DeleteTexture(ATexture); }

    TTextureFactory& FFactory;

private:
    int32_t FRefCount = 1;
    int32_t FTextureWidth = 0;
    int32_t FTextureHeight = 0;
    int32_t FRealWidth = 0;
    int32_t FRealHeight = 0;
};
