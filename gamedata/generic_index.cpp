/*
 * Converts index entries between their 12-byte form and the fields Offset, Size and Extra. Both
 * writers go through ToBytes, so a device and a TFifoStream get the same bytes, and both reading
 * constructors take the fields in the order in which ToBytes writes them.
 */
#include "gamedata/generic_index.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"
#include "platform/fifo_stream.h"

TGenericIndex::TGenericIndex(int32_t AOffset, int32_t ASize, int32_t AExtra)
    : TMulBlock(TWithoutDestroyList{}), Offset(AOffset), Size(ASize), Extra(AExtra) {}

TGenericIndex::TGenericIndex(TByteReader& AData) : TMulBlock(TWithoutDestroyList{}) {
    Offset = AData.ReadInteger();
    Size = AData.ReadInteger();
    Extra = AData.ReadInteger();
}

TGenericIndex::TGenericIndex(TFifoStream& AData) : TMulBlock(TWithoutDestroyList{}) {
    // Zeroed first, so bytes that a short Read leaves untouched count as 0.
    uint8_t bytes[kSize] = {};
    AData.Read(bytes, kSize);
    TByteReader reader(bytes, kSize);
    Offset = reader.ReadInteger();
    Size = reader.ReadInteger();
    Extra = reader.ReadInteger();
}

// Carries over the three fields only; ID and callbacks stay behind.
std::unique_ptr<TMulBlock> TGenericIndex::Clone() const {
    return std::make_unique<TGenericIndex>(Offset, Size, Extra);
}

QByteArray TGenericIndex::ToBytes() const {
    TByteWriter writer;
    writer.WriteInteger(Offset);
    writer.WriteInteger(Size);
    writer.WriteInteger(Extra);
    return writer.Bytes();
}

void TGenericIndex::Write(QIODevice& AData) const {
    WriteToDevice(AData, ToBytes());
}

void TGenericIndex::Write(TFifoStream& AData) const {
    const QByteArray bytes = ToBytes();
    AData.Write(bytes.constData(), kSize);
}
