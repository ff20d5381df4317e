// Decodes arbitrary bytes as terrain art, static art (plain, hued, partly hued), a light shape and a
// texture, all from memory, and checks what must hold whatever the entry: pictures stay inside
// their caps, a static picture survives encoding, a light pixel is its byte's grey.
#include "gamedata/art.h"
#include "gamedata/art_provider.h"
#include "gamedata/hue.h"
#include "gamedata/light.h"
#include "gamedata/texture.h"

#include <QBuffer>
#include <QtEndian>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Large but valid pictures are shrunk so that a run stays fast; sizes outside the caps are kept,
// as rejecting them is what is being tested.
constexpr int kFastPixels = 1 << 16;

void check(bool condition) {
    if (!condition)
        std::abort();
}

QByteArray shrinkStatic(QByteArray entry) {
    if (entry.size() < 8)
        return entry;
    const int width = qFromLittleEndian<int16_t>(entry.constData() + 4);
    const int height = qFromLittleEndian<int16_t>(entry.constData() + 6);
    if (width > 0 && height > 0 && width <= TArt::kMaxStaticSide && height <= TArt::kMaxStaticSide &&
        width * height > kFastPixels) {
        qToLittleEndian<int16_t>(int16_t(width % 256 + 1), entry.data() + 4);
        qToLittleEndian<int16_t>(int16_t(height % 256 + 1), entry.data() + 6);
    }
    return entry;
}

int32_t shrinkLightExtra(int32_t extra) {
    const int width = TLight::WidthOf(extra);
    const int height = TLight::HeightOf(extra);
    if (TLight::EntrySizeFor(extra) > kFastPixels)
        return int32_t((uint32_t(width % 256 + 1) << 16) | uint32_t(height % 256 + 1));
    return extra;
}

void fillHue(THue& hue, uint8_t seed) {
    for (size_t i = 0; i < hue.ColorTable.size(); ++i)
        hue.ColorTable[i] = uint16_t(seed * 0x0811u + i * 0x0421u); // bit 15 set in some entries
}

void decodeLand(const QByteArray& entry, uint16_t color) {
    TArt art(entry, TArtType::atLand, color);
    check(art.Graphic.size() == QSize(44, 44));
    check(art.Graphic.format() == QImage::Format_ARGB32);
    check(art.GetSize() == 2024);
}

void decodeStatic(const QByteArray& entry, uint16_t color, const THue* hue, bool partial) {
    TArt art(shrinkStatic(entry), TArtType::atStatic, color, hue, partial);
    if (art.Graphic.isNull())
        return;
    check(art.Graphic.width() <= TArt::kMaxStaticSide && art.Graphic.height() <= TArt::kMaxStaticSide);
    if (art.GetSize() == 0)
        return;
    // Opaque pixels and the mask survive a round trip; transparent ones carry the fill colour then.
    const TArt again(art.Buffer, TArtType::atStatic, color);
    check(again.Graphic.size() == art.Graphic.size());
    for (int y = 0; y < art.Graphic.height(); ++y) {
        const auto* before = reinterpret_cast<const uint32_t*>(art.Graphic.constScanLine(y));
        const auto* after = reinterpret_cast<const uint32_t*>(again.Graphic.constScanLine(y));
        for (int x = 0; x < art.Graphic.width(); ++x)
            check((before[x] >> 24) == (after[x] >> 24) && ((before[x] >> 24) == 0 || before[x] == after[x]));
    }
}

void decodeLight(const QByteArray& entry, int32_t extra) {
    extra = shrinkLightExtra(extra);
    const TLight light(entry, extra);
    if (TLight::EntrySizeFor(extra) == 0) {
        check(light.Graphic.isNull());
        return;
    }
    check(light.Graphic.size() == QSize(TLight::WidthOf(extra), TLight::HeightOf(extra)));
    const auto* bytes = reinterpret_cast<const uint8_t*>(entry.constData());
    for (int y = 0, at = 0; y < light.Graphic.height(); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(light.Graphic.constScanLine(y));
        for (int x = 0; x < light.Graphic.width(); ++x, ++at) {
            const uint32_t v = at < entry.size() ? bytes[at] : 0;
            check((line[x] & 0xFF) == ((v * 8) & 0xFF) && (line[x] >> 24) == (v ? 0xFFu : 0u));
        }
    }
}

void decodeTexture(const QByteArray& entry, int32_t extra) {
    TTexture texture(entry, extra);
    check(texture.Graphic.width() == TTexture::SideFor(extra));
    check(texture.GetSize() == TTexture::EntrySizeFor(texture.SizeFlag));
}

// The first 24 bytes as two index entries, the rest as the art file: entries that point anywhere.
void readThroughProvider(const QByteArray& bytes, uint16_t color, const THue* hue) {
    QByteArray index = bytes.left(24);
    QByteArray data = bytes.mid(24);
    QBuffer indexDevice(&index);
    QBuffer dataDevice(&data);
    indexDevice.open(QIODevice::ReadOnly);
    dataDevice.open(QIODevice::ReadOnly);
    TArtProvider provider(dataDevice, indexDevice, true);
    for (const int32_t id : {0, 1, 2})
        (void)provider.GetArt(id, color, hue, true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7)
        return 0;
    const uint8_t control = data[0];
    const uint16_t color = qFromLittleEndian<uint16_t>(data + 1);
    const int32_t extra = qFromLittleEndian<int32_t>(data + 3);
    const QByteArray entry =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 7), qsizetype(size - 7));
    THue hue;
    fillHue(hue, control);
    switch (control % 6) {
    case 0:
        decodeLand(entry, color);
        break;
    case 1:
        decodeStatic(entry, color, nullptr, false);
        break;
    case 2:
        decodeStatic(entry, color, &hue, (control & 0x40) != 0);
        break;
    case 3:
        decodeLight(entry, extra);
        break;
    case 4:
        decodeTexture(entry, extra);
        break;
    case 5:
        readThroughProvider(entry, color, &hue);
        break;
    }
    return 0;
}
