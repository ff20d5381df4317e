#pragma once

#include "gamedata/mul_block.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>

class TGenericIndex;

// One terrain texture: a square of side x side colours (X1R5G5B5, bit 15 ignored), decoded into
// Format_RGB32. The side is 128 when the size flag (the index entry's Extra) is not 0, else 64.
class TTexture : public TMulBlock {
public:
    static constexpr int kSmallSide = 64;
    static constexpr int kLargeSide = 128;

    static int SideFor(int32_t AFlag) { return AFlag != 0 ? kLargeSide : kSmallSide; }
    // The bytes an entry holds: side x side colours of 2 bytes.
    static int64_t EntrySizeFor(int32_t AFlag) { return 2 * int64_t(SideFor(AFlag)) * SideFor(AFlag); }

    // A blank texture: opaque black, the side chosen by AFlag.
    explicit TTexture(int32_t AFlag);
    // Decodes the bytes read from the entry's offset; colours they lack are black.
    TTexture(const QByteArray& AData, int32_t AExtra);
    // Reads the entry that AIndex names: its Size is not used, the side comes from its Extra.
    TTexture(QIODevice& AData, const TGenericIndex& AIndex);

    // Same flag and pixels; neither ID nor callbacks.
    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override;
    void Write(QIODevice& AData) const override;
    // Builds Buffer: the picture resized (nearest neighbour) to 128 when it is at least 128 x 128,
    // else to 64, and SizeFlag set to match; an empty picture leaves Buffer empty.
    void RebuildBuffer();

    QImage Graphic;
    QByteArray Buffer;
    int32_t SizeFlag = 0;
};
