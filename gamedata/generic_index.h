#pragma once

#include "gamedata/mul_block.h"

class TByteReader;
class TFifoStream;

// One 12-byte entry of an index file: where a record lies in its data file, how long it is, and a
// value whose meaning the data file defines. Entry n lies at byte n * 12 of the index.
class TGenericIndex : public TMulBlock {
public:
    static constexpr int32_t kSize = 12;

    TGenericIndex() : TMulBlock(TWithoutDestroyList{}) {}
    TGenericIndex(int32_t AOffset, int32_t ASize, int32_t AExtra);
    // Reads the entry at the position; bytes past the end read as 0.
    explicit TGenericIndex(TByteReader& AData);
    explicit TGenericIndex(TFifoStream& AData);

    // The one test every reader uses: absent when the offset is negative or the size not above 0.
    bool IsPresent() const { return Offset >= 0 && Size > 0; }

    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override { return kSize; }
    void Write(QIODevice& AData) const override;
    void Write(TFifoStream& AData) const;
    QByteArray ToBytes() const;

    int32_t Offset = 0;
    int32_t Size = 0;
    int32_t Extra = 0;
};
