#pragma once

#include "render/material.h"

// A material of one still picture.
class TSimpleMaterial : public TMaterial {
public:
    // The picture is copied; a null picture gives a material of size 0 that draws nothing.
    TSimpleMaterial(TTextureFactory& AFactory, const QImage& APicture);
    ~TSimpleMaterial() override;

    GLuint GetTexture() override;
    const QImage& Graphic() const override { return FGraphic; }
    // The texture made so far; 0 before the first GetTexture.
    GLuint Texture() const { return FTexture; }

protected:
    QImage FGraphic;

private:
    GLuint FTexture = 0;
    bool FTextureMade = false;
};
