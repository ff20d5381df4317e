/*
 * Turns the intensity bytes of a light entry into a picture. The device constructor works out how
 * many bytes to read and passes them to the byte array constructor, which looks up each pixel in a
 * table computed at compile time. An absent entry or an unusable shape leaves Graphic null.
 */
#include "gamedata/light.h"

#include "gamedata/device_io.h"
#include "gamedata/generic_index.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr std::array<uint32_t, 256> kLightPixels = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t v = 0; v < 256; ++v) {
        // Value 31 gives grey 248, 32 wraps to an opaque black and 33 gives 8; only value 0 is
        // transparent.
        const uint32_t grey = (v * 8) & 0xFF;
        table[v] = (v > 0 ? 0xFF000000u : 0u) | (grey << 16) | (grey << 8) | grey;
    }
    return table;
}();

} // namespace

int64_t TLight::EntrySizeFor(int32_t AExtra) {
    const int width = WidthOf(AExtra);
    const int height = HeightOf(AExtra);
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return 0;
    return int64_t(width) * height;
}

TLight::TLight(const QByteArray& AData, int32_t AExtra) : TMulBlock(TWithoutDestroyList{}) {
    if (EntrySizeFor(AExtra) == 0)
        return;
    const int width = WidthOf(AExtra);
    const int height = HeightOf(AExtra);
    Graphic = QImage(width, height, QImage::Format_ARGB32);
    if (Graphic.isNull())
        return;
    const auto* bytes = reinterpret_cast<const uint8_t*>(AData.constData());
    const int64_t size = AData.size();
    int64_t at = 0;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(Graphic.scanLine(y));
        // Pixels past the end of AData count as value 0.
        for (int x = 0; x < width; ++x, ++at)
            line[x] = kLightPixels[at < size ? bytes[at] : 0];
    }
}

TLight::TLight(QIODevice& AData, const TGenericIndex& AIndex) : TMulBlock(TWithoutDestroyList{}) {
    if (!AIndex.IsPresent())
        return;
    // An Extra of 0x0014000A means 20 x 10, or 200 bytes; with a Size of 100 only 100 are read and
    // the lower 5 rows stay transparent.
    const int64_t size = std::min<int64_t>(AIndex.Size, EntrySizeFor(AIndex.Extra));
    TLight decoded(size > 0 ? ReadDeviceRange(AData, AIndex.Offset, size) : QByteArray(), AIndex.Extra);
    Graphic = decoded.Graphic;
}

std::unique_ptr<TMulBlock> TLight::Clone() const {
    auto copy = std::make_unique<TLight>();
    copy->Graphic = Graphic.copy();
    return copy;
}

// TIndexedMulProvider::SetData asks for the size before it writes, so a light raises there with
// the data file unchanged.
int32_t TLight::GetSize() {
    throw std::runtime_error("Not implemented: TLight.GetSize");
}

void TLight::Write(QIODevice&) const {
    throw std::runtime_error("Not implemented: TLight.Write");
}
