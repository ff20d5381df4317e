#include "gamedata/art.h"

#include "gamedata/color16_image.h"
#include "gamedata/device_io.h"
#include "gamedata/generic_index.h"
#include "gamedata/hue.h"
#include "platform/color16.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <limits>

namespace {

constexpr int kHalfRows = TArt::kLandSide / 2;

// First column and pixel count of terrain row y.
struct LandRow {
    int first;
    int count;
};

constexpr LandRow landRow(int y) {
    return y < kHalfRows ? LandRow{kHalfRows - 1 - y, 2 * (y + 1)}
                         : LandRow{y - kHalfRows, 2 * (TArt::kLandSide - y)};
}

uint16_t wordAt(const uint8_t* data, int64_t size, int64_t position) {
    if (position < 0 || position > size - 2)
        return 0;
    return qFromLittleEndian<uint16_t>(data + position);
}

// A stored colour as the picture shows it: hued when asked (unless all 16 bits equal the fill),
// then bit 15 flipped so that stored colours turn opaque, then widened. The hue's 32 colours
// are widened once per picture, not once per pixel.
class TColorMapper {
public:
    TColorMapper(uint16_t AFill, const THue* AHue, bool APartialHue)
        : FFill(AFill), FHued(AHue != nullptr), FPartialHue(APartialHue) {
        if (AHue)
            for (size_t i = 0; i < FHue.size(); ++i)
                FHue[i] = A1R5G5B5ToA8R8G8B8(uint16_t(AHue->ColorTable[i] ^ 0x8000));
    }

    uint32_t operator()(uint16_t AColor) const {
        if (FHued && AColor != FFill) {
            const unsigned red = (AColor >> 10) & 31;
            if (!FPartialHue || (red == ((AColor >> 5) & 31u) && red == (AColor & 31u)))
                return FHue[red];
        }
        return A1R5G5B5ToA8R8G8B8(uint16_t(AColor ^ 0x8000));
    }

private:
    uint16_t FFill;
    bool FHued;
    bool FPartialHue;
    std::array<uint32_t, THue::kColorCount> FHue{};
};

QByteArray wordsToBytes(const std::vector<uint16_t>& words) {
    QByteArray bytes(qsizetype(words.size()) * 2, Qt::Uninitialized);
    qToLittleEndian<uint16_t>(words.data(), qsizetype(words.size()), bytes.data());
    return bytes;
}

QImage filledImage(int width, int height, uint16_t fill) {
    QImage image(width, height, QImage::Format_ARGB32);
    if (!image.isNull())
        image.fill(A1R5G5B5ToA8R8G8B8(uint16_t(fill ^ 0x8000)));
    return image;
}

} // namespace

TArt::TArt(TArtType AArtType) : TMulBlock(TWithoutDestroyList{}), ArtType(AArtType), Header(1) {}

TArt::TArt(const QByteArray& AEntry, TArtType AArtType, uint16_t AColor, const THue* AHue, bool APartialHue)
    : TMulBlock(TWithoutDestroyList{}), ArtType(AArtType) {
    Decode(AEntry, AColor, AHue, APartialHue);
}

TArt::TArt(QIODevice& AData, const TGenericIndex& AIndex, TArtType AArtType, uint16_t AColor,
           const THue* AHue, bool APartialHue)
    : TMulBlock(TWithoutDestroyList{}), ArtType(AArtType) {
    if (AIndex.Offset < 0) {
        Header = 1;
        return;
    }
    const int64_t size = std::min<int64_t>(std::max(AIndex.Size, 0), MaxEntrySize(AArtType));
    Decode(ReadDeviceRange(AData, AIndex.Offset, size), AColor, AHue, APartialHue);
}

int64_t TArt::MaxEntrySize(TArtType AArtType) {
    if (AArtType == TArtType::atLand)
        return 2 * kLandColorCount;
    // Header and table, the farthest row start a table word can name, and one row: a run costs at
    // most 6 bytes per column it moves on, and a row stops at the right edge.
    return 8 + 2 * int64_t(kMaxStaticSide) + 2 * 0xFFFF + 6 * int64_t(kMaxStaticSide) + 4;
}

void TArt::Decode(const QByteArray& AEntry, uint16_t AColor, const THue* AHue, bool APartialHue) {
    const auto* data = reinterpret_cast<const uint8_t*>(AEntry.constData());
    const uint16_t fill = AColor | 0x8000;
    switch (ArtType) {
    case TArtType::atLand:
        DecodeLand(data, AEntry.size(), fill);
        break;
    case TArtType::atStatic:
        DecodeStatic(data, AEntry.size(), fill, AHue, APartialHue);
        break;
    }
}

void TArt::DecodeLand(const uint8_t* AData, int64_t ASize, uint16_t AFill) {
    Graphic = filledImage(kLandSide, kLandSide, AFill);
    const TColorMapper map(AFill, nullptr, false);
    int64_t position = 0;
    for (int y = 0; y < kLandSide; ++y) {
        const LandRow row = landRow(y);
        auto* line = reinterpret_cast<uint32_t*>(Graphic.scanLine(y)) + row.first;
        for (int i = 0; i < row.count; ++i, position += 2) {
            // A short entry leaves the rest of the diamond transparent.
            if (position > ASize - 2)
                return;
            line[i] = map(qFromLittleEndian<uint16_t>(AData + position));
        }
    }
}

void TArt::DecodeStatic(const uint8_t* AData, int64_t ASize, uint16_t AFill, const THue* AHue,
                        bool APartialHue) {
    uint8_t header[8] = {};
    std::copy_n(AData, std::min<int64_t>(ASize, 8), header);
    Header = qFromLittleEndian<uint32_t>(header);
    const int width = qFromLittleEndian<int16_t>(header + 4);
    const int height = qFromLittleEndian<int16_t>(header + 6);
    if (width <= 0 || height <= 0 || width > kMaxStaticSide || height > kMaxStaticSide)
        return;
    Graphic = filledImage(width, height, AFill);
    if (Graphic.isNull())
        return;

    const TColorMapper map(AFill, AHue, APartialHue);
    const int64_t dataStart = 8 + 2 * int64_t(height);
    for (int y = 0; y < height; ++y) {
        // A table cut off by the entry's end reads as 0 and names a row that is not there either.
        int64_t position = dataStart + 2 * int64_t(wordAt(AData, ASize, 8 + 2 * int64_t(y)));
        auto* line = reinterpret_cast<uint32_t*>(Graphic.scanLine(y));
        int64_t x = 0;
        while (position <= ASize - 4) {
            const uint16_t xOffset = qFromLittleEndian<uint16_t>(AData + position);
            const uint16_t runLength = qFromLittleEndian<uint16_t>(AData + position + 2);
            position += 4;
            if (xOffset == 0 && runLength == 0)
                break;
            x += xOffset;
            // Nothing more of this row can land inside the picture.
            if (x >= width)
                break;
            const int64_t stored = std::min<int64_t>(runLength, (ASize - position) / 2);
            const int64_t shown = std::min<int64_t>(stored, width - x);
            for (int64_t i = 0; i < shown; ++i)
                line[x + i] = map(qFromLittleEndian<uint16_t>(AData + position + 2 * i));
            // A run cut short by the entry's end leaves the rest transparent.
            if (stored < runLength)
                break;
            position += 2 * int64_t(runLength);
            x += runLength;
        }
    }
}

std::unique_ptr<TMulBlock> TArt::Clone() const {
    auto copy = std::make_unique<TArt>(ArtType);
    copy->Header = Header;
    copy->Graphic = Graphic.copy();
    return copy;
}

int32_t TArt::GetSize() {
    RebuildBuffer();
    return static_cast<int32_t>(Buffer.size());
}

void TArt::Write(QIODevice& AData) const {
    WriteToDevice(AData, Buffer);
}

void TArt::RebuildBuffer() {
    Buffer.clear();
    if (Graphic.isNull())
        return;
    // After the flip opaque pixels have bit 15 clear, as the file stores them.
    std::vector<uint16_t> pixels = ImageToA1R5G5B5(Graphic);
    for (uint16_t& pixel : pixels)
        pixel ^= 0x8000;
    switch (ArtType) {
    case TArtType::atLand:
        EncodeLand(pixels);
        break;
    case TArtType::atStatic:
        EncodeStatic(pixels);
        break;
    }
}

void TArt::EncodeLand(const std::vector<uint16_t>& APixels) {
    if (Graphic.width() != kLandSide || Graphic.height() != kLandSide)
        return;
    std::vector<uint16_t> words;
    words.reserve(kLandColorCount);
    for (int y = 0; y < kLandSide; ++y) {
        const LandRow row = landRow(y);
        const auto first = APixels.begin() + y * kLandSide + row.first;
        words.insert(words.end(), first, first + row.count);
    }
    Buffer = wordsToBytes(words);
}

void TArt::EncodeStatic(const std::vector<uint16_t>& APixels) {
    const int width = Graphic.width();
    const int height = Graphic.height();
    // The file form holds the size in signed 16 bits.
    if (width > std::numeric_limits<int16_t>::max() || height > std::numeric_limits<int16_t>::max())
        return;
    // Every field of the file form is a 16-bit word, the header two of them.
    std::vector<uint16_t> words;
    words.reserve(4 + size_t(height) * (3 + size_t(width) * 3 / 2 + 2));
    words.push_back(uint16_t(Header & 0xFFFF));
    words.push_back(uint16_t(Header >> 16));
    words.push_back(uint16_t(width));
    words.push_back(uint16_t(height));
    const size_t table = words.size();
    words.resize(table + size_t(height));
    const size_t dataStart = words.size();

    for (int y = 0; y < height; ++y) {
        const size_t word = words.size() - dataStart;
        // A table word cannot reach a row that starts this far on: such a picture has no file form.
        if (word > 0xFFFF)
            return;
        words[table + size_t(y)] = uint16_t(word);
        const uint16_t* line = APixels.data() + size_t(y) * size_t(width);
        size_t lengthAt = 0; // 0: no run open
        uint16_t gap = 0;
        for (int x = 0; x < width; ++x) {
            const uint16_t pixel = line[x];
            if (pixel & 0x8000) {
                if (lengthAt) {
                    lengthAt = 0;
                    gap = 1;
                } else {
                    ++gap;
                }
            } else {
                if (!lengthAt) {
                    words.push_back(gap);
                    lengthAt = words.size();
                    words.push_back(0);
                    gap = 0;
                }
                words.push_back(pixel);
                ++words[lengthAt];
            }
        }
        words.push_back(0);
        words.push_back(0);
    }
    Buffer = wordsToBytes(words);
}
