#pragma once

#include "gamedata/mul_block.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdint>

class TByteReader;

// The animation of one static tile: frame k shows the static numbered the record's own number
// plus FrameData[k] (signed, so a frame may lie below its base).
// File form, 68 bytes: FrameData i8[64], Reserved u8, FrameCount u8, FrameInterval u8 (x 100 ms),
// StartInterval u8 (x 100 ms). The fields in memory come in another order.
class TAnimData : public TMulBlock {
public:
    static constexpr int32_t kSize = 68;
    static constexpr int kFrameCapacity = 64;

    // Without data: every byte 0.
    TAnimData() : TMulBlock(TWithoutDestroyList{}) {}
    explicit TAnimData(TByteReader& AData) : TMulBlock(TWithoutDestroyList{}) { ReadFrom(AData); }
    // Reads the file form at the reader's position (the provider fills its array this way).
    void ReadFrom(TByteReader& AData);

    // FrameCount is a byte but only 64 frames exist: every use of the count goes through this, and
    // the raw byte stays for writing back.
    int UsedFrameCount() const { return std::min<int>(FrameCount, kFrameCapacity); }

    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override { return kSize; }
    void Write(QIODevice& AData) const override;
    QByteArray ToBytes() const;
    void Assign(const TAnimData& ASource);

    uint8_t Reserved = 0;
    uint8_t FrameCount = 0;
    uint8_t FrameInterval = 0;
    uint8_t StartInterval = 0;
    std::array<int8_t, kFrameCapacity> FrameData{};
};
