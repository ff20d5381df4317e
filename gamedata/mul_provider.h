#pragma once

#include "gamedata/mul_block.h"
#include "gamedata/mul_event_handler.h"

#include <QFile>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <memory>

// The reader of one game data file whose records it hands out as TMulBlock objects. A writable
// provider also takes handed-out records back (the write-back path); the client makes every
// provider read-only.
class TMulProvider {
public:
    // Over a device that stays the caller's; it must be open.
    TMulProvider(QIODevice& AData, bool AReadOnly);
    // Opens the file, for reading only when AReadOnly; raises EDataFileError when it cannot.
    TMulProvider(const QString& AData, bool AReadOnly);
    virtual ~TMulProvider();
    TMulProvider(const TMulProvider&) = delete;
    TMulProvider& operator=(const TMulProvider&) = delete;

    // Byte offset of record AID in the data file.
    virtual int64_t CalculateOffset(int32_t AID) = 0;
    // A record that the caller owns, with ID AID and this provider's callbacks (unless the
    // provider says otherwise); null when the provider has no record to give.
    virtual std::unique_ptr<TMulBlock> GetBlock(int32_t AID);
    // Writes ABlock back as record AID; nothing on a read-only provider.
    virtual void SetBlock(int32_t AID, TMulBlock& ABlock);

    // The callbacks put into OnChanged and OnRelease of handed-out records. BlockReleased takes
    // the record over and destroys it.
    void BlockChanged(TMulBlock* ABlock);
    void BlockReleased(TMulBlock* ABlock);

    QIODevice& Data() const { return *FData; }
    bool OwnsData() const { return FOwnedData != nullptr; }
    bool ReadOnly() const { return FReadOnly; }
    TMulEventHandler& ChangeEvents() { return FChangeEvents; }
    TMulEventHandler& ReleaseEvents() { return FReleaseEvents; }

protected:
    // Builds record AID found at AOffset.
    virtual std::unique_ptr<TMulBlock> GetData(int32_t AID, int64_t AOffset) = 0;
    // Unless read-only, writes ABlock at AOffset.
    virtual void SetData(int32_t AID, int64_t AOffset, TMulBlock& ABlock);
    // Puts this provider's callbacks into a record it hands out.
    void SetCallbacks(TMulBlock& ABlock);
    // Up to ACount bytes of the data file from AOffset on: never more than the file holds, so a
    // hostile size cannot make a huge buffer; nothing for an offset outside the file.
    QByteArray ReadDataBytes(int64_t AOffset, int64_t ACount);

    // Opens a data file of this provider with its mode.
    static std::unique_ptr<QFile> OpenDataFile(const QString& AFileName, bool AReadOnly);

private:
    std::unique_ptr<QFile> FOwnedData;
    QIODevice* FData;
    bool FReadOnly;
    TMulEventHandler FChangeEvents;
    TMulEventHandler FReleaseEvents;
    TMulBlockChanged FOnChanged{this, &TMulProvider::BlockChanged};
    TMulBlockChanged FOnRelease{this, &TMulProvider::BlockReleased};
};
