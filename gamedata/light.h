#pragma once

#include "gamedata/mul_block.h"

#include <QByteArray>
#include <QImage>
#include <cstdint>

class TGenericIndex;

// One light shape: width x height intensity bytes, row by row, the dimensions packed into the
// index entry's Extra (width in the high 16 bits, height in the low 16). Decoded into
// Format_ARGB32: byte v gives grey (v * 8) mod 256, which wraps instead of saturating, opaque when
// v > 0. Light shapes cannot be written back.
class TLight : public TMulBlock {
public:
    // Larger shapes come only from damaged entries; they would ask for gigabytes.
    static constexpr int kMaxSide = 1024;

    // Extra is signed: the width must be shifted as unsigned, or a set top bit makes it negative.
    static int WidthOf(int32_t AExtra) { return int(uint32_t(AExtra) >> 16); }
    static int HeightOf(int32_t AExtra) { return int(uint32_t(AExtra) & 0xFFFF); }

    // Without data: an empty picture.
    TLight() : TMulBlock(TWithoutDestroyList{}) {}
    // Decodes an entry's bytes with the dimensions packed in AExtra; bytes it lacks are 0. A side of
    // 0 or above kMaxSide gives an empty picture.
    TLight(const QByteArray& AData, int32_t AExtra);
    // Reads the entry that AIndex names (up to its Size bytes, never more than the device holds
    // or the shape needs); an absent entry gives an empty picture.
    TLight(QIODevice& AData, const TGenericIndex& AIndex);

    // The bytes a shape of AExtra needs; 0 when it would be an empty picture.
    static int64_t EntrySizeFor(int32_t AExtra);

    // An empty light with a copy of the pixels; neither ID nor callbacks.
    std::unique_ptr<TMulBlock> Clone() const override;
    // Both raise std::runtime_error.
    int32_t GetSize() override;
    void Write(QIODevice& AData) const override;

    QImage Graphic;
};
