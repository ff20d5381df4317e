/*
 * Counts references to a material, tests its picture for hits and prepares the picture for its
 * texture. SetDimensions must run before MakeTexturePicture, which reads the texture sides it
 * stores and returns a null picture when either is 0.
 */
#include "render/material.h"

#include <algorithm>
#include <cstring>

namespace {

// 44 gives 64, and 64 stays 64. Sides above 2^30 would reach 2^31, hence the 64-bit counter and
// the clamp.
int32_t NextPowerOfTwo(int32_t ASide) {
    if (ASide <= 0)
        return 0;
    int64_t side = 1;
    while (side < ASide)
        side <<= 1;
    return static_cast<int32_t>(std::min<int64_t>(side, INT32_MAX));
}

} // namespace

void TMaterial::DelRef() {
    // The object may be gone after this call, so it must live on the heap and the caller must drop
    // its pointer.
    if (--FRefCount < 1)
        delete this;
}

bool TMaterial::HitTest(int32_t AX, int32_t AY) const {
    const QImage& graphic = Graphic();
    if (AX < 0 || AY < 0 || AX >= graphic.width() || AY >= graphic.height())
        return false;
    return qAlpha(graphic.pixel(AX, AY)) != 0;
}

void TMaterial::CalculateTextureDimensions(bool ANonPowerOfTwo, int32_t ARealWidth, int32_t ARealHeight,
                                           int32_t& ATextureWidth, int32_t& ATextureHeight) {
    if (ANonPowerOfTwo) {
        ATextureWidth = std::max(ARealWidth, 0);
        ATextureHeight = std::max(ARealHeight, 0);
    } else {
        ATextureWidth = NextPowerOfTwo(ARealWidth);
        ATextureHeight = NextPowerOfTwo(ARealHeight);
    }
}

void TMaterial::SetDimensions(int32_t ARealWidth, int32_t ARealHeight) {
    FRealWidth = std::max(ARealWidth, 0);
    FRealHeight = std::max(ARealHeight, 0);
    CalculateTextureDimensions(FFactory.NonPowerOfTwo(), FRealWidth, FRealHeight, FTextureWidth,
                               FTextureHeight);
}

QImage TMaterial::MakeTexturePicture(const QImage& ASource) const {
    if (FTextureWidth <= 0 || FTextureHeight <= 0)
        return {};
    QImage picture(FTextureWidth, FTextureHeight, QImage::Format_ARGB32);
    // A new QImage is uninitialised; zero makes the padding right of and below the picture
    // transparent.
    picture.fill(0);
    if (ASource.isNull())
        return picture;
    // A plain copy of the pixels: painting would blend, and a premultiplied detour would change
    // the colour of translucent pixels.
    const QImage source =
        ASource.format() == QImage::Format_ARGB32 ? ASource : ASource.convertToFormat(QImage::Format_ARGB32);
    // A source larger than the texture is cut, not scaled.
    const int width = std::min(source.width(), FTextureWidth);
    const int height = std::min(source.height(), FTextureHeight);
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), source.constScanLine(y), size_t(width) * 4);
    return picture;
}
