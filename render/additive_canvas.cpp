#include "render/additive_canvas.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

// Bytes per inner block: a fixed count the compiler turns into whole vector adds.
constexpr size_t kBlockBytes = 32;

inline uint8_t saturatingAdd(uint8_t AA, uint8_t AB) {
    const auto sum = uint8_t(AA + AB);
    // A wrapped sum is below either addend; the mask then sets every bit.
    return uint8_t(sum | uint8_t(-uint8_t(sum < AA)));
}

// Adds ASource onto ATarget byte by byte, each sum saturating at 255. The channels of a packed
// pixel are bytes, so this adds channel by channel.
void addRow(uint8_t* __restrict ATarget, const uint8_t* __restrict ASource, size_t ABytes) {
    size_t i = 0;
    for (; i + kBlockBytes <= ABytes; i += kBlockBytes)
        for (size_t k = 0; k < kBlockBytes; ++k)
            ATarget[i + k] = saturatingAdd(ATarget[i + k], ASource[i + k]);
    for (; i < ABytes; ++i)
        ATarget[i] = saturatingAdd(ATarget[i], ASource[i]);
}

} // namespace

TAdditiveCanvas::TAdditiveCanvas(QImage& APicture) : FPicture(APicture) {
    if (!FPicture.isNull() && FPicture.format() != QImage::Format_ARGB32)
        throw std::invalid_argument("TAdditiveCanvas needs a Format_ARGB32 picture");
}

void TAdditiveCanvas::Fill(QRgb AColor) {
    FPicture.fill(AColor);
}

void TAdditiveCanvas::DrawAdd(const QImage& ASource, int AX, int AY) {
    if (FPicture.isNull() || ASource.isNull())
        return;
    const QImage source =
        ASource.format() == QImage::Format_ARGB32 ? ASource : ASource.convertToFormat(QImage::Format_ARGB32);
    // Clip in 64 bits: positions come from screen arithmetic and may lie far outside.
    const int64_t left = std::max<int64_t>(AX, 0);
    const int64_t top = std::max<int64_t>(AY, 0);
    const int64_t right = std::min<int64_t>(int64_t(AX) + source.width(), FPicture.width());
    const int64_t bottom = std::min<int64_t>(int64_t(AY) + source.height(), FPicture.height());
    if (left >= right || top >= bottom)
        return;
    const auto rowBytes = size_t(right - left) * sizeof(QRgb);
    // scanLine detaches a shared picture; do it once, not per row.
    uchar* const targetBits = FPicture.bits();
    const qsizetype targetStride = FPicture.bytesPerLine();
    const uchar* const sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    for (int64_t y = top; y < bottom; ++y) {
        uchar* target = targetBits + y * targetStride + left * int64_t(sizeof(QRgb));
        const uchar* from = sourceBits + (y - AY) * sourceStride + (left - AX) * int64_t(sizeof(QRgb));
        addRow(target, from, rowBytes);
    }
}
