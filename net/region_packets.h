#pragma once

#include "net/packet.h"
#include "net/region_info.h"

#include <QByteArray>
#include <cstdint>

class TEnhancedMemoryStream;

// The administrative sub-ids of the region packets, the same both ways.
namespace TRegionPacketID {
inline constexpr uint8_t Modify = 0x08;
inline constexpr uint8_t Delete = 0x09;
inline constexpr uint8_t List = 0x0A;
} // namespace TRegionPacketID

// At most this many areas go out with a region; the count is one byte.
inline constexpr int kMaxRegionAreas = 255;

// $03 $08: a region whole: its name, the area count and each area's corners as entered, the low
// 16 bits of Left, Top, Right, Bottom. Only the first 255 areas go out.
class TModifyRegionPacket : public TPacket {
public:
    explicit TModifyRegionPacket(const TRegionInfo& ARegionInfo);
};

// $03 $09: asks the server to delete the region of that name.
class TDeleteRegionPacket : public TPacket {
public:
    explicit TDeleteRegionPacket(const QByteArray& AName);
};

// $03 $0A: asks for the list of regions.
class TRequestRegionListPacket : public TPacket {
public:
    TRequestRegionListPacket();
};

// The fields of the server's region replies. A name is the bytes up to its NUL, unchanged; the
// areas are a count byte and that many corner quadruples (16-bit each).
QByteArray ReadRegionName(TEnhancedMemoryStream& AStream);
void ReadRegionAreas(TEnhancedMemoryStream& AStream, TRectList& AAreas);
