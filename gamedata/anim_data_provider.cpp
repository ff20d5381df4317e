/*
 * Loads the whole animation file into an array of records, then answers reads from that array.
 * GetBlock and GetData hand out copies, while AnimData gives the cached record itself. SetData
 * updates the cache first and, unless read-only, the file too, so both hold the same values.
 */
#include "gamedata/anim_data_provider.h"

#include "gamedata/byte_reader.h"
#include "gamedata/data_file_error.h"
#include "gamedata/device_io.h"
#include "platform/logger.h"

#include <limits>
#include <stdexcept>

int64_t AnimDataEntryOffset(int32_t AID) {
    using P = TAnimDataProvider;
    // Record 10 is the third of the second group: 548 + 4 + 2 * 68 = 688.
    return int64_t(AID / P::kGroupLength) * P::kGroupSize + P::kGroupHeaderSize +
           int64_t(AID % P::kGroupLength) * TAnimData::kSize;
}

TAnimDataProvider::TAnimDataProvider(QIODevice& AData, bool AReadOnly) : TMulProvider(AData, AReadOnly) {
    LoadEntries();
}

TAnimDataProvider::TAnimDataProvider(const QString& AData, bool AReadOnly) : TMulProvider(AData, AReadOnly) {
    LoadEntries();
}

TAnimDataProvider::~TAnimDataProvider() = default;

void TAnimDataProvider::LoadEntries() {
    const QByteArray bytes = ReadWholeDevice(Data());
    // Dividing first drops an incomplete last group: 1100 bytes hold 2 groups, so 16 records.
    const int64_t count = bytes.size() / kGroupSize * kGroupLength;
    if (count > std::numeric_limits<int32_t>::max())
        throw EDataFileError(DeviceName(Data()), bytes.size(),
                             QStringLiteral("animation data file too large"));
    FAnimCount = static_cast<int32_t>(count);
    Logger().SendFmt(LogClasses({2}), "Loading $%X AnimData entries.", static_cast<unsigned>(FAnimCount));

    TByteReader reader(bytes);
    FAnimData = std::make_unique<TAnimData[]>(size_t(FAnimCount));
    for (int32_t i = 0; i < FAnimCount; ++i) {
        if (i % kGroupLength == 0)
            reader.Skip(kGroupHeaderSize);
        FAnimData[size_t(i)].ReadFrom(reader);
    }
}

TAnimData* TAnimDataProvider::AnimData(int32_t AIndex) const {
    if (AIndex < 0 || AIndex >= FAnimCount)
        return nullptr;
    return &FAnimData[size_t(AIndex)];
}

std::unique_ptr<TMulBlock> TAnimDataProvider::GetBlock(int32_t AID) {
    return GetData(AID, CalculateOffset(AID));
}

std::unique_ptr<TMulBlock> TAnimDataProvider::GetData(int32_t AID, int64_t) {
    const TAnimData* record = AnimData(AID);
    if (!record)
        return nullptr;
    return record->Clone();
}

void TAnimDataProvider::SetData(int32_t AID, int64_t AOffset, TMulBlock& ABlock) {
    TAnimData* record = AnimData(AID);
    if (!record)
        return;
    // Checked before anything changes, so a block of the wrong type leaves both cache and file
    // untouched.
    const auto* source = dynamic_cast<const TAnimData*>(&ABlock);
    if (!source)
        throw std::invalid_argument("TAnimDataProvider.SetData: an animation id needs an animation record");
    record->Assign(*source);
    if (!ReadOnly()) {
        // The offset comes from the caller and must belong to AID. Only the record's 68 bytes are
        // written, so the group header stays as it is.
        SeekDevice(Data(), AOffset);
        ABlock.Write(Data());
    }
}
