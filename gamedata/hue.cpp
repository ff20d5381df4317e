/*
 * Reads, copies and writes one hue record. ToBytes must mirror the reading constructor field for
 * field: 64 bytes of colours, two 2-byte table values and 20 name bytes make up the 88 of kSize.
 * Name keeps its padding for writing back; only GetName trims.
 */
#include "gamedata/hue.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"
#include "gamedata/mul_text.h"

THue::THue() : TMulBlock(TWithoutDestroyList{}), Name(kNameLength, '\0') {}

THue::THue(TByteReader& AData) : TMulBlock(TWithoutDestroyList{}) {
    for (uint16_t& color : ColorTable)
        color = AData.ReadWord();
    TableStart = AData.ReadWord();
    TableEnd = AData.ReadWord();
    // Sized before ReadRaw, which writes straight into this buffer.
    Name = QByteArray(kNameLength, '\0');
    AData.ReadRaw(Name.data(), kNameLength);
}

QByteArray THue::GetName() const {
    return TrimMulText(Name);
}

std::unique_ptr<TMulBlock> THue::Clone() const {
    auto copy = std::make_unique<THue>();
    copy->Assign(*this);
    return copy;
}

// Leaves the target's ID and callbacks alone; whoever clones a hue sets them.
void THue::Assign(const THue& ASource) {
    ColorTable = ASource.ColorTable;
    TableStart = ASource.TableStart;
    TableEnd = ASource.TableEnd;
    Name = ASource.Name;
}

QByteArray THue::ToBytes() const {
    TByteWriter writer;
    for (uint16_t color : ColorTable)
        writer.WriteWord(color);
    writer.WriteWord(TableStart);
    writer.WriteWord(TableEnd);
    writer.WriteFixedText(Name, kNameLength);
    return writer.Bytes();
}

void THue::Write(QIODevice& AData) const {
    WriteToDevice(AData, ToBytes());
}
