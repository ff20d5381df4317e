/*
 * Holds a picture in texture-ready form, makes its GL texture on the first request and releases it
 * on destruction.
 */
#include "render/simple_material.h"

TSimpleMaterial::TSimpleMaterial(TTextureFactory& AFactory, const QImage& APicture) : TMaterial(AFactory) {
    if (!APicture.isNull())
        SetDimensions(APicture.width(), APicture.height());
    FGraphic = MakeTexturePicture(APicture);
}

TSimpleMaterial::~TSimpleMaterial() {
    if (FTexture != 0)
        ReleaseTexture(FTexture);
}

GLuint TSimpleMaterial::GetTexture() {
    // Tested by flag, so even a texture of 0 is generated only once.
    if (!FTextureMade) {
        FTexture = GenerateTexture(FGraphic);
        FTextureMade = true;
    }
    return FTexture;
}
