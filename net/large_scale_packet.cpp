/*
 * Turns the settings of a large-scale operation into one variable-length packet.
 * BuildLargeScalePacket first rejects settings it cannot encode, then appends the areas and the
 * five actions in a fixed order to the stream it gets from the packet. An unchecked action still
 * writes its zero byte, which keeps the reader in step with the sections that follow.
 */
#include "net/large_scale_packet.h"

#include "platform/enhanced_memory_stream.h"

#include <algorithm>

namespace {

void writeCorner(TEnhancedMemoryStream& AStream, int32_t AValue) {
    AStream.WriteWord(uint16_t(AValue));
}

// Puts the lower bound first whichever field holds it: 10 and -5 are written as -5, 10.
void writeRange(TEnhancedMemoryStream& AStream, int8_t A, int8_t B) {
    AStream.WriteShortInt(std::min(A, B));
    AStream.WriteShortInt(std::max(A, B));
}

} // namespace

void WriteTileList(const std::vector<uint16_t>& AList, TEnhancedMemoryStream& AStream) {
    AStream.WriteWord(uint16_t(AList.size()));
    for (const uint16_t id : AList)
        AStream.WriteWord(id);
}

bool LargeScaleTileListsFit(const TLargeScaleSettings& ASettings) {
    // An unchecked list passes at any length because it is never written.
    const auto fits = [](bool AChecked, const std::vector<uint16_t>& AList) {
        return !AChecked || AList.size() <= kMaxLargeScaleTiles;
    };
    return fits(ASettings.DrawTerrain.Checked, ASettings.DrawTerrain.Tiles) &&
           fits(ASettings.DeleteStatics.Checked, ASettings.DeleteStatics.Tiles) &&
           fits(ASettings.InsertStatics.Checked, ASettings.InsertStatics.Tiles);
}

std::unique_ptr<TPacket> BuildLargeScalePacket(const TLargeScaleSettings& ASettings) {
    // Tested before anything is written: a list of 65536 ids would otherwise get a count of 0 from
    // the 16-bit cast, with its ids still following.
    if (ASettings.Areas.empty() || !LargeScaleTileListsFit(ASettings))
        return nullptr;
    auto packet = std::make_unique<TPacket>(kLargeScalePacketID, 0);
    TEnhancedMemoryStream& stream = packet->Stream();
    // Stream() rewinds; the payload goes after the id and the length field.
    stream.Seek(0, TFifoStream::soEnd);

    // The count is a single byte, so 300 areas are cut to the first 255; without the cap the byte
    // would hold 44.
    const size_t count = std::min(ASettings.Areas.size(), kMaxLargeScaleAreas);
    stream.WriteByte(uint8_t(count));
    for (size_t i = 0; i < count; ++i) {
        const TRect32& area = ASettings.Areas[i];
        // Each axis is ordered on its own, so an area dragged from (20, 5) to (10, 8) goes out as
        // 10, 5, 20, 8.
        writeCorner(stream, std::min(area.Left, area.Right));
        writeCorner(stream, std::min(area.Top, area.Bottom));
        writeCorner(stream, std::max(area.Left, area.Right));
        writeCorner(stream, std::max(area.Top, area.Bottom));
    }

    const TLargeScaleSettings::TCopyMove& copyMove = ASettings.CopyMove;
    stream.WriteBoolean(copyMove.Checked);
    if (copyMove.Checked) {
        stream.WriteByte(copyMove.Mode);
        stream.WriteInteger(copyMove.OffsetX);
        stream.WriteInteger(copyMove.OffsetY);
        stream.WriteBoolean(copyMove.EraseTarget);
    }

    const TLargeScaleSettings::TAltitude& altitude = ASettings.Altitude;
    stream.WriteBoolean(altitude.Checked);
    if (altitude.Checked) {
        // The byte 1 or 2 tells the reader what follows: two altitude bytes for a range, one
        // signed byte for a shift.
        if (altitude.SetAltitude) {
            stream.WriteByte(1);
            writeRange(stream, altitude.Altitude1, altitude.Altitude2);
        } else {
            stream.WriteByte(2);
            stream.WriteShortInt(altitude.Relative);
        }
    }

    const TLargeScaleSettings::TDrawTerrain& terrain = ASettings.DrawTerrain;
    stream.WriteBoolean(terrain.Checked);
    if (terrain.Checked)
        WriteTileList(terrain.Tiles, stream);

    const TLargeScaleSettings::TDeleteStatics& deletion = ASettings.DeleteStatics;
    stream.WriteBoolean(deletion.Checked);
    if (deletion.Checked) {
        WriteTileList(deletion.Tiles, stream);
        writeRange(stream, deletion.Z1, deletion.Z2);
    }

    const TLargeScaleSettings::TInsertStatics& insertion = ASettings.InsertStatics;
    stream.WriteBoolean(insertion.Checked);
    if (insertion.Checked) {
        WriteTileList(insertion.Tiles, stream);
        stream.WriteByte(insertion.Probability);
        stream.WriteByte(uint8_t(insertion.Placement));
        // Z is present for OnZ alone, so the section is one byte shorter for the other placements
        // and the placement byte has to come first.
        if (insertion.Placement == TLargeScaleSettings::TPlacement::OnZ)
            stream.WriteShortInt(insertion.Z);
    }
    // The length field still holds 5, the header size when Stream() was called above. The next
    // Stream() call replaces it with the full size.
    return packet;
}
