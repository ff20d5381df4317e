#pragma once

#include "gamedata/anim_data.h"
#include "gamedata/mul_provider.h"

// Byte offset of the record of static number AID: groups of 548 bytes, a 4-byte header and eight
// records each.
int64_t AnimDataEntryOffset(int32_t AID);

// The animation data file, read whole at creation: eight records per whole group; bytes after the
// last whole group are not read. Unlike the other providers, the records the program keeps using
// are the cached ones (AnimData), while GetBlock hands out a copy.
class TAnimDataProvider : public TMulProvider {
public:
    static constexpr int64_t kGroupSize = 548;
    static constexpr int64_t kGroupHeaderSize = 4;
    static constexpr int32_t kGroupLength = 8;

    TAnimDataProvider(QIODevice& AData, bool AReadOnly);
    TAnimDataProvider(const QString& AData, bool AReadOnly);
    ~TAnimDataProvider() override;

    int64_t CalculateOffset(int32_t AID) override { return AnimDataEntryOffset(AID); }

    // The cached record of static number AIndex, never to be destroyed, ID 0; null at or past
    // AnimCount and for a negative number.
    TAnimData* AnimData(int32_t AIndex) const;
    int32_t AnimCount() const { return FAnimCount; }

    // A copy of the cached record, owned by the caller, with ID 0 and without callbacks; null
    // where AnimData gives none.
    std::unique_ptr<TMulBlock> GetBlock(int32_t AID) override;

protected:
    // The same copy as GetBlock; the offset is not used.
    std::unique_ptr<TMulBlock> GetData(int32_t AID, int64_t AOffset) override;
    // Copies ABlock's values into the cached record (records handed out stay valid), then writes
    // ABlock unless read-only. Numbers outside the cache are ignored.
    void SetData(int32_t AID, int64_t AOffset, TMulBlock& ABlock) override;

private:
    void LoadEntries();

    // One allocation for all records: the file holds tens of thousands.
    std::unique_ptr<TAnimData[]> FAnimData;
    int32_t FAnimCount = 0;
};
