#pragma once

#include "gamedata/tiledata.h"

// The properties of one static tile. LightID and Height are used; the Kept fields (named by their
// byte offset) are not interpreted, only read and written back unchanged.
// File form, 41 bytes: Flags u64 @0, Kept8 u8, LightID u8, Kept10 u16, Kept12 u8, Kept13 u8,
// Kept14 u16, Kept16 u8, Kept17 u8, Kept18 u16, Height u8 @20, name 20 bytes @21.
class TStaticTiledata : public TTiledata {
public:
    static constexpr int32_t kSize = 41;

    TStaticTiledata() = default;
    explicit TStaticTiledata(TByteReader& AData) { ReadFrom(AData); }
    // Reads the file form at the reader's position (the provider fills its array this way).
    void ReadFrom(TByteReader& AData);

    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override { return kSize; }
    void Write(QIODevice& AData) const override;
    QByteArray ToBytes() const;
    void Assign(const TStaticTiledata& ASource);

    uint8_t Kept8 = 0;
    uint8_t LightID = 0;
    uint16_t Kept10 = 0;
    uint8_t Kept12 = 0;
    uint8_t Kept13 = 0;
    uint16_t Kept14 = 0;
    uint8_t Kept16 = 0;
    uint8_t Kept17 = 0;
    uint16_t Kept18 = 0;
    uint8_t Height = 0;
};
