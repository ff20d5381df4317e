#pragma once

#include "render/additive_canvas.h"
#include "render/simple_material.h"

#include <memory>

// The material of a light shape, with an additive canvas over its picture for the light overlay
// composed in main memory.
class TLightMaterial : public TSimpleMaterial {
public:
    TLightMaterial(TTextureFactory& AFactory, const QImage& APicture);
    ~TLightMaterial() override;

    TAdditiveCanvas& Canvas() const { return *FCanvas; }

private:
    std::unique_ptr<TAdditiveCanvas> FCanvas;
};
