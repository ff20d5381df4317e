/*
 * Moves records between a data file and memory. GetBlock turns an ID into an offset, has the
 * derived GetData build the record and binds this provider's callbacks to it. A change comes back
 * through BlockChanged, which writes the record and then fires the change events; a release ends
 * in BlockReleased. The callbacks point at this provider, so it must outlive their use.
 */
#include "gamedata/mul_provider.h"

#include "gamedata/data_file_error.h"
#include "gamedata/device_io.h"

TMulProvider::TMulProvider(QIODevice& AData, bool AReadOnly) : FData(&AData), FReadOnly(AReadOnly) {
    if (!AData.isOpen())
        throw EDataFileError(DeviceName(AData), EDataFileError::kNoOffset,
                             QStringLiteral("stream is not open"));
}

// FOwnedData is declared before FData, so the file is already open when its pointer is taken.
TMulProvider::TMulProvider(const QString& AData, bool AReadOnly)
    : FOwnedData(OpenDataFile(AData, AReadOnly)), FData(FOwnedData.get()), FReadOnly(AReadOnly) {}

TMulProvider::~TMulProvider() = default;

std::unique_ptr<QFile> TMulProvider::OpenDataFile(const QString& AFileName, bool AReadOnly) {
    auto file = std::make_unique<QFile>(AFileName);
    // ExistingOnly: a writable provider must not create a missing file. Sharing the file for
    // reading only cannot be enforced here; Linux has no mandatory share modes.
    const QIODevice::OpenMode mode =
        AReadOnly ? QIODevice::ReadOnly : (QIODevice::ReadWrite | QIODevice::ExistingOnly);
    if (!file->open(mode))
        throw EDataFileError(AFileName, EDataFileError::kNoOffset,
                             QStringLiteral("cannot open: %1").arg(file->errorString()));
    return file;
}

std::unique_ptr<TMulBlock> TMulProvider::GetBlock(int32_t AID) {
    std::unique_ptr<TMulBlock> block = GetData(AID, CalculateOffset(AID));
    if (block)
        SetCallbacks(*block);
    return block;
}

void TMulProvider::SetBlock(int32_t AID, TMulBlock& ABlock) {
    if (!FReadOnly)
        SetData(AID, CalculateOffset(AID), ABlock);
}

void TMulProvider::SetData(int32_t, int64_t AOffset, TMulBlock& ABlock) {
    if (FReadOnly)
        return;
    SeekDevice(*FData, AOffset);
    ABlock.Write(*FData);
}

void TMulProvider::BlockChanged(TMulBlock* ABlock) {
    // The write position comes from the record's current ID, not from where it was read.
    SetBlock(ABlock->ID, *ABlock);
    FChangeEvents.FireEvents(ABlock);
}

void TMulProvider::BlockReleased(TMulBlock* ABlock) {
    // Owned before the events fire, so handlers still see a live record, and it is destroyed even
    // if one throws.
    const std::unique_ptr<TMulBlock> owned(ABlock);
    FReleaseEvents.FireEvents(ABlock);
}

QByteArray TMulProvider::ReadDataBytes(int64_t AOffset, int64_t ACount) {
    return ReadDeviceRange(*FData, AOffset, ACount);
}

void TMulProvider::SetCallbacks(TMulBlock& ABlock) {
    ABlock.OnChanged = FOnChanged;
    ABlock.OnRelease = FOnRelease;
}
