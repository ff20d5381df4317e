#pragma once

#include "gamedata/mul_block.h"

#include <QByteArray>
#include <array>

class TByteReader;

// A table of 32 colours (form 1555) that recolours a static's picture by each pixel's red value.
// File form, 88 bytes: 32 colours u16, TableStart u16, TableEnd u16, name 20 bytes.
class THue : public TMulBlock {
public:
    static constexpr int32_t kSize = 88;
    static constexpr int kNameLength = 20;
    static constexpr int kColorCount = 32;

    // Without data: colours and table values 0, the name 20 NUL bytes.
    THue();
    explicit THue(TByteReader& AData);

    // The name trimmed of blanks and NULs at both ends, as the hue lists show it.
    QByteArray GetName() const;

    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override { return kSize; }
    void Write(QIODevice& AData) const override;
    QByteArray ToBytes() const;
    void Assign(const THue& ASource);

    std::array<uint16_t, kColorCount> ColorTable{};
    uint16_t TableStart = 0;
    uint16_t TableEnd = 0;
    // The 20 stored bytes, untrimmed.
    QByteArray Name;
};
