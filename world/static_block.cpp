/*
 * Loads, copies and writes the statics of one block. CopyRecords first cuts the record bytes out
 * of the stream, then the constructor parses them through one reader, each static taking the next
 * seven bytes. Writing gathers the records in one buffer and hands it to the device in a single
 * call.
 */
#include "world/static_block.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"
#include "gamedata/generic_index.h"
#include "platform/fifo_stream.h"

#include <algorithm>

TStaticBlock::TStaticBlock(uint16_t AX, uint16_t AY, bool AOwnsItems) : FItems(AOwnsItems) {
    X = AX;
    Y = AY;
}

TStaticBlock::TStaticBlock(TFifoStream* AData, const TGenericIndex& AIndex, uint16_t AX, uint16_t AY)
    : TStaticBlock(AX, AY, true) {
    const std::vector<uint8_t> records = CopyRecords(AData, AIndex);
    TByteReader reader(records.data(), int64_t(records.size()));
    // Integer division drops a partial record: 20 bytes give 2 statics and leave 6 bytes unread.
    const int32_t count = int32_t(records.size() / TStaticItem::kRecordSize);
    FItems.Reserve(count);
    for (int32_t i = 0; i < count; ++i)
        FItems.Add(std::make_unique<TStaticItem>(this, &reader, AX, AY));
}

std::vector<uint8_t> TStaticBlock::CopyRecords(TFifoStream* AData, const TGenericIndex& AIndex) {
    std::vector<uint8_t> records;
    if (!AData || !AIndex.IsPresent())
        return records;
    AData->SetPosition(AIndex.Offset);
    const int32_t position = AData->GetPosition();
    // A size past the end of the stream is the sender's error: only what is there is copied, so a
    // hostile count costs no more memory than the stream already holds.
    const int32_t available = position >= 0 ? std::max(AData->GetSize() - position, 0) : 0;
    records.resize(size_t(std::min(AIndex.Size, available)));
    const int32_t copied = AData->Read(records.data(), int32_t(records.size()));
    // After a short read the tail would still hold zero bytes that parse as statics, so it is cut
    // off; a negative result counts as nothing read.
    records.resize(size_t(std::max(copied, 0)));
    return records;
}

std::unique_ptr<TMulBlock> TStaticBlock::Clone() const {
    // Uses new directly because make_unique cannot reach the protected constructor.
    auto clone = std::unique_ptr<TStaticBlock>(new TStaticBlock(X, Y, true));
    clone->FItems.Reserve(FItems.Count());
    for (const TStaticItem* item : FItems)
        clone->FItems.Add(item->CloneStatic());
    return clone;
}

void TStaticBlock::WriteItems(QIODevice& AData, const TStaticItemList& AItems) {
    TByteWriter writer;
    for (const TStaticItem* item : AItems)
        item->WriteRecord(writer);
    WriteToDevice(AData, writer.Bytes());
}

void TStaticBlock::Write(QIODevice& AData) const {
    WriteItems(AData, FItems);
}
