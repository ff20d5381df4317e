/*
 * Decodes terrain textures into 32-bit pictures and encodes them again. Graphic is the working
 * form and Buffer the file form. GetSize refreshes Buffer through RebuildBuffer, while Write sends
 * Buffer as it stands, so one of those two must run after Graphic changes and before Write.
 */
#include "gamedata/texture.h"

#include "gamedata/color16_image.h"
#include "gamedata/device_io.h"
#include "gamedata/generic_index.h"

#include <QtEndian>

TTexture::TTexture(int32_t AFlag) : TMulBlock(TWithoutDestroyList{}), SizeFlag(AFlag) {
    const int side = SideFor(AFlag);
    Graphic = QImage(side, side, QImage::Format_RGB32);
    // Opaque, as the format promises: an alpha byte of 0 would turn transparent wherever the
    // picture is copied into a format with alpha.
    Graphic.fill(0xFF000000u);
}

TTexture::TTexture(const QByteArray& AData, int32_t AExtra)
    : TMulBlock(TWithoutDestroyList{}), SizeFlag(AExtra) {
    const int side = SideFor(AExtra);
    Graphic =
        ImageFromX1R5G5B5(reinterpret_cast<const uint8_t*>(AData.constData()), AData.size(), side, side);
}

TTexture::TTexture(QIODevice& AData, const TGenericIndex& AIndex)
    : TTexture(ReadDeviceRange(AData, AIndex.Offset, EntrySizeFor(AIndex.Extra)), AIndex.Extra) {}

std::unique_ptr<TMulBlock> TTexture::Clone() const {
    auto copy = std::make_unique<TTexture>(SizeFlag);
    // A deep copy, so the two pictures share no pixels. Buffer is not copied and stays empty until
    // it is rebuilt.
    copy->Graphic = Graphic.copy();
    return copy;
}

int32_t TTexture::GetSize() {
    RebuildBuffer();
    return static_cast<int32_t>(Buffer.size());
}

void TTexture::Write(QIODevice& AData) const {
    WriteToDevice(AData, Buffer);
}

void TTexture::RebuildBuffer() {
    Buffer.clear();
    if (Graphic.width() <= 0 || Graphic.height() <= 0)
        return;
    // Both sides must reach 128 for the large form: a 200 x 100 picture becomes 64 x 64 with
    // SizeFlag 0. A blank made with flag -1 ends with SizeFlag 1.
    int side = kSmallSide;
    SizeFlag = 0;
    if (Graphic.width() >= kLargeSide && Graphic.height() >= kLargeSide) {
        side = kLargeSide;
        SizeFlag = 1;
    }
    const QImage resized = Graphic.width() == side && Graphic.height() == side
                               ? Graphic
                               : Graphic.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const std::vector<uint16_t> colors = ImageToX1R5G5B5(resized);
    Buffer = QByteArray(qsizetype(colors.size()) * 2, Qt::Uninitialized);
    qToLittleEndian<uint16_t>(colors.data(), qsizetype(colors.size()), Buffer.data());
}
