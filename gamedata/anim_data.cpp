/*
 * Converts one animation record between its 68-byte file form and memory, and copies its values
 * from record to record.
 */
#include "gamedata/anim_data.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"

void TAnimData::ReadFrom(TByteReader& AData) {
    for (int8_t& frame : FrameData)
        frame = AData.ReadShortInt();
    Reserved = AData.ReadByte();
    FrameCount = AData.ReadByte();
    FrameInterval = AData.ReadByte();
    StartInterval = AData.ReadByte();
}

std::unique_ptr<TMulBlock> TAnimData::Clone() const {
    auto copy = std::make_unique<TAnimData>();
    copy->Assign(*this);
    return copy;
}

// Copies the record's own fields only; what the base class holds stays as it was, so a Clone does
// not inherit it.
void TAnimData::Assign(const TAnimData& ASource) {
    Reserved = ASource.Reserved;
    FrameCount = ASource.FrameCount;
    FrameInterval = ASource.FrameInterval;
    StartInterval = ASource.StartInterval;
    FrameData = ASource.FrameData;
}

// The order must mirror ReadFrom, or a saved record would load differently. FrameCount goes out
// raw, even above 64.
QByteArray TAnimData::ToBytes() const {
    TByteWriter writer;
    writer.WriteRaw(FrameData.data(), kFrameCapacity);
    writer.WriteByte(Reserved);
    writer.WriteByte(FrameCount);
    writer.WriteByte(FrameInterval);
    writer.WriteByte(StartInterval);
    return writer.Bytes();
}

void TAnimData::Write(QIODevice& AData) const {
    WriteToDevice(AData, ToBytes());
}
