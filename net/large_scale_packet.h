#pragma once

#include "net/packet.h"
#include "net/region_info.h"

#include <cstdint>
#include <memory>
#include <vector>

class TEnhancedMemoryStream;

// The settings of one large-scale operation, as the dialog's controls hold them. Each action
// takes part when Checked; its fields are written only then.
struct TLargeScaleSettings {
    struct TCopyMove {
        bool Checked = false;
        // 0 copy, 1 move.
        uint8_t Mode = 0;
        int32_t OffsetX = 0;
        int32_t OffsetY = 0;
        bool EraseTarget = false;
    };
    struct TAltitude {
        bool Checked = false;
        // Set a random altitude from the range; otherwise shift by Relative.
        bool SetAltitude = true;
        int8_t Altitude1 = 0;
        int8_t Altitude2 = 0;
        int8_t Relative = 0;
    };
    struct TDrawTerrain {
        bool Checked = false;
        std::vector<uint16_t> Tiles;
    };
    struct TDeleteStatics {
        bool Checked = false;
        // Empty: every static.
        std::vector<uint16_t> Tiles;
        int8_t Z1 = -128;
        int8_t Z2 = 127;
    };
    enum class TPlacement : uint8_t { OnTerrain = 1, OnTop = 2, OnZ = 3 };
    struct TInsertStatics {
        bool Checked = false;
        std::vector<uint16_t> Tiles;
        uint8_t Probability = 100;
        TPlacement Placement = TPlacement::OnTerrain;
        int8_t Z = 0;
    };

    // As entered: the corners may be in either order.
    std::vector<TRect32> Areas;
    TCopyMove CopyMove;
    TAltitude Altitude;
    TDrawTerrain DrawTerrain;
    TDeleteStatics DeleteStatics;
    TInsertStatics InsertStatics;
};

// The id of the large-scale operation packet, always sent inside a compressed packet.
inline constexpr uint8_t kLargeScalePacketID = 0x0E;
// At most this many areas go into one packet; the rest are left out.
inline constexpr size_t kMaxLargeScaleAreas = 255;
// A tile list's count is 16 bits wide.
inline constexpr size_t kMaxLargeScaleTiles = 0xFFFF;

// A tile list: the 16-bit count, then the ids in order.
void WriteTileList(const std::vector<uint16_t>& AList, TEnhancedMemoryStream& AStream);
// Whether every tile list that would be written fits its 16-bit count.
bool LargeScaleTileListsFit(const TLargeScaleSettings& ASettings);
// Packet $0E of variable length: the first 255 areas with their corners in order (smaller first),
// then the five actions, each a present byte and, when checked, its fields. Null without an area
// or when a written tile list is too long for its count.
std::unique_ptr<TPacket> BuildLargeScalePacket(const TLargeScaleSettings& ASettings);
