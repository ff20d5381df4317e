#pragma once

#include "gamedata/buffered_reader.h"
#include "gamedata/generic_index.h"
#include "gamedata/mul_provider.h"

#include <functional>

// Told the index size and the index position reached, in bytes, while a provider compacts.
using TDefragmentProgress = std::function<void(int32_t ATotal, int32_t ACurrent)>;

// A provider whose records are located through an index file of 12-byte entries, held whole in
// memory so that a lookup never touches the disk. Ids outside the index read as absent entries.
class TIndexedMulProvider : public TMulProvider {
public:
    // Over devices that stay the caller's.
    TIndexedMulProvider(QIODevice& AData, QIODevice& AIndex, bool AReadOnly);
    // Opens the data file, then the index file with the same mode.
    TIndexedMulProvider(const QString& AData, const QString& AIndex, bool AReadOnly);
    ~TIndexedMulProvider() override;

    std::unique_ptr<TMulBlock> GetBlock(int32_t AID) override;
    void SetBlock(int32_t AID, TMulBlock& ABlock) override;

    // Byte position of the entry of AID in the index.
    virtual int64_t CalculateIndexOffset(int32_t AID) const { return int64_t(AID) * TGenericIndex::kSize; }
    // The Extra value stored when the entry of AID is rewritten.
    virtual int32_t GetExtra(int32_t AID, TMulBlock& ABlock, int32_t AExtra);
    // The record and its entry, both owned by the caller.
    virtual void GetBlockEx(int32_t AID, std::unique_ptr<TMulBlock>& ABlock,
                            std::unique_ptr<TGenericIndex>& AIndex);
    virtual bool Exists(int32_t AID);
    // Rewrites the data file without the gaps left by write-back; nothing when read-only.
    virtual void Defragment(QIODevice& ATempStream, const TDefragmentProgress& AProgress = {});

    // The entry of AID; (0, 0, 0) for a negative id or one past the index, and the bytes of an
    // entry cut short by the index's end read as 0.
    TGenericIndex ReadIndexEntry(int32_t AID) const;

    TBufferedReader& Index() const { return *FIndex; }
    int32_t EntryCount() const { return FEntryCount; }

protected:
    // An indexed provider locates its records through the index only; these raise.
    int64_t CalculateOffset(int32_t AID) override;
    std::unique_ptr<TMulBlock> GetData(int32_t AID, int64_t AOffset) override;

    // Builds record AID from its entry, present or not.
    virtual std::unique_ptr<TMulBlock> GetData(int32_t AID, const TGenericIndex& AIndex) = 0;
    using TMulProvider::SetData;
    // Writes ABlock into the data file and updates AIndex: absent for a record of size 0,
    // appended when it grew or had no place, else in place.
    virtual void SetData(int32_t AID, TGenericIndex& AIndex, TMulBlock& ABlock);

private:
    std::unique_ptr<TBufferedReader> FIndex;
    int32_t FEntryCount = 0;
};
