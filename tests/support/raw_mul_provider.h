#pragma once

#include "gamedata/indexed_mul_provider.h"
#include "gamedata/mul_block.h"

#include <QByteArray>
#include <QIODevice>
#include <memory>

// The smallest indexed provider for tests and fuzzing: a record is its entry's bytes, so every
// entry of a hostile index is looked up and read.
class TRawRecord : public TMulBlock {
public:
    explicit TRawRecord(QByteArray ABytes) : TMulBlock(TWithoutDestroyList{}), Bytes(std::move(ABytes)) {}
    std::unique_ptr<TMulBlock> Clone() const override { return std::make_unique<TRawRecord>(Bytes); }
    int32_t GetSize() override { return static_cast<int32_t>(Bytes.size()); }
    void Write(QIODevice& AData) const override { AData.write(Bytes); }
    QByteArray Bytes;
};

class TRawProvider : public TIndexedMulProvider {
public:
    using TIndexedMulProvider::TIndexedMulProvider;

protected:
    std::unique_ptr<TMulBlock> GetData(int32_t AID, const TGenericIndex& AIndex) override {
        auto record = std::make_unique<TRawRecord>(
            AIndex.IsPresent() ? ReadDataBytes(AIndex.Offset, AIndex.Size) : QByteArray());
        record->ID = AID;
        return record;
    }
};
