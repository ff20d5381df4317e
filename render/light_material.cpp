#include "render/light_material.h"

TLightMaterial::TLightMaterial(TTextureFactory& AFactory, const QImage& APicture)
    : TSimpleMaterial(AFactory, APicture), FCanvas(std::make_unique<TAdditiveCanvas>(FGraphic)) {}

// The canvas goes before the picture it draws on.
TLightMaterial::~TLightMaterial() {
    FCanvas.reset();
}
