#include "render/additive_canvas.h"

#include <algorithm>
#include <stdexcept>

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
    for (int64_t y = top; y < bottom; ++y) {
        auto* target = reinterpret_cast<QRgb*>(FPicture.scanLine(int(y)));
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(int(y - AY)));
        for (int64_t x = left; x < right; ++x) {
            const QRgb a = target[x];
            const QRgb b = from[x - AX];
            target[x] = qRgba(std::min(qRed(a) + qRed(b), 255), std::min(qGreen(a) + qGreen(b), 255),
                              std::min(qBlue(a) + qBlue(b), 255), std::min(qAlpha(a) + qAlpha(b), 255));
        }
    }
}
