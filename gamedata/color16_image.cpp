/*
 * Converts between tightly packed 16-bit pixels and 32-bit QImages with one template for each
 * direction. The public functions only choose the colour conversion and the image format. QImage
 * may pad its rows, so both templates fetch every row by scan line instead of running one pointer
 * through the picture.
 */
#include "gamedata/color16_image.h"

#include "platform/color16.h"

#include <QtEndian>
#include <algorithm>

namespace {

template <uint32_t (*Convert)(uint16_t)>
QImage imageFrom16(const uint8_t* bytes, int64_t size, int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, format);
    // The allocation can fail; the null image is returned before a scan line is touched.
    if (image.isNull())
        return image;
    // An odd last byte is dropped: 7 bytes hold 3 pixels, and from pixel 3 on Convert gets 0.
    const int64_t available = std::max<int64_t>(size, 0) / 2;
    int64_t pixel = 0;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x, ++pixel)
            line[x] = Convert(pixel < available ? qFromLittleEndian<uint16_t>(bytes + 2 * pixel) : 0);
    }
    return image;
}

template <uint16_t (*Convert)(uint32_t)> std::vector<uint16_t> imageTo16(const QImage& image) {
    // The loop needs pixels as plain 0xAARRGGBB values, so other formats, premultiplied ones
    // included, are converted first.
    const QImage source =
        image.format() == QImage::Format_ARGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
    const size_t width = size_t(std::max(source.width(), 0));
    std::vector<uint16_t> colors(width * size_t(std::max(source.height(), 0)));
    for (int y = 0; y < source.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        uint16_t* target = colors.data() + size_t(y) * width;
        for (size_t x = 0; x < width; ++x)
            target[x] = Convert(line[x]);
    }
    return colors;
}

} // namespace

QImage ImageFromA1R5G5B5(const uint8_t* ABytes, int64_t ASize, int AWidth, int AHeight) {
    return imageFrom16<A1R5G5B5ToA8R8G8B8>(ABytes, ASize, AWidth, AHeight, QImage::Format_ARGB32);
}

QImage ImageFromX1R5G5B5(const uint8_t* ABytes, int64_t ASize, int AWidth, int AHeight) {
    return imageFrom16<X1R5G5B5ToX8R8G8B8>(ABytes, ASize, AWidth, AHeight, QImage::Format_RGB32);
}

std::vector<uint16_t> ImageToA1R5G5B5(const QImage& AImage) {
    return imageTo16<A8R8G8B8ToA1R5G5B5>(AImage);
}

std::vector<uint16_t> ImageToX1R5G5B5(const QImage& AImage) {
    return imageTo16<X8R8G8B8ToX1R5G5B5>(AImage);
}
