#pragma once

#include "gamedata/tiledata.h"

// The properties of one terrain tile: flags, terrain texture number (0: none) and name.
// File form, 30 bytes: Flags u64, TextureID u16, name 20 bytes.
class TLandTiledata : public TTiledata {
public:
    static constexpr int32_t kSize = 30;

    TLandTiledata() = default;
    explicit TLandTiledata(TByteReader& AData) { ReadFrom(AData); }
    // Reads the file form at the reader's position (the provider fills its array this way).
    void ReadFrom(TByteReader& AData);

    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override { return kSize; }
    void Write(QIODevice& AData) const override;
    QByteArray ToBytes() const;
    void Assign(const TLandTiledata& ASource);

    uint16_t TextureID = 0;
};
