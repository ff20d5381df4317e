#pragma once

#include "gamedata/mul_block.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>
#include <vector>

class TGenericIndex;
class THue;

// The kind of a tile picture, chosen from its art id (below $4000 terrain), never from the entry.
enum class TArtType : uint8_t { atLand = 0, atStatic = 1 };

// One tile picture of the art file, decoded into Format_ARGB32 (not premultiplied: transparent
// pixels carry the fill colour given to the decoder). Terrain entries are 1012 colours filling a
// 44 x 44 diamond; static entries are a header, a signed width and height, a row table and
// run-length encoded rows. Damaged entries never make the decoder write outside the picture or
// read outside the entry.
class TArt : public TMulBlock {
public:
    static constexpr int kLandSide = 44;
    static constexpr int kLandColorCount = 1012;
    // Larger statics come only from damaged entries; they would ask for gigabytes.
    static constexpr int kMaxStaticSide = 2048;

    // An art without data: Header 1, an empty picture.
    explicit TArt(TArtType AArtType);
    // Decodes an entry's bytes. AColor's low 15 bits are the colour of transparent pixels; AHue
    // recolours a static (terrain is never hued), only its grey pixels when APartialHue.
    TArt(const QByteArray& AEntry, TArtType AArtType, uint16_t AColor = 0, const THue* AHue = nullptr,
         bool APartialHue = false);
    // Decodes the entry that AIndex names in AData: up to its Size bytes from its Offset, never more
    // than the device holds; a negative Offset gives an art without data.
    TArt(QIODevice& AData, const TGenericIndex& AIndex, TArtType AArtType, uint16_t AColor = 0,
         const THue* AHue = nullptr, bool APartialHue = false);

    // The most bytes the decoder can use from one entry of AArtType; the provider reads no more,
    // whatever Size the index claims.
    static int64_t MaxEntrySize(TArtType AArtType);

    // Same kind, Header and pixels; neither ID nor callbacks.
    std::unique_ptr<TMulBlock> Clone() const override;
    // Encodes the picture into Buffer and returns its length; 0 when it cannot be encoded.
    int32_t GetSize() override;
    // Writes Buffer as the last GetSize built it.
    void Write(QIODevice& AData) const override;
    // Builds Buffer, the file form of the picture: terrain only at 44 x 44, statics at any size that
    // the file form can hold. Anything else leaves Buffer empty.
    void RebuildBuffer();

    TArtType ArtType;
    uint32_t Header = 0;
    QImage Graphic;
    QByteArray Buffer;

private:
    void Decode(const QByteArray& AEntry, uint16_t AColor, const THue* AHue, bool APartialHue);
    void DecodeLand(const uint8_t* AData, int64_t ASize, uint16_t AFill);
    void DecodeStatic(const uint8_t* AData, int64_t ASize, uint16_t AFill, const THue* AHue,
                      bool APartialHue);
    void EncodeLand(const std::vector<uint16_t>& APixels);
    void EncodeStatic(const std::vector<uint16_t>& APixels);
};
