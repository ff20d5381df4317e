#pragma once

#include "net/packet.h"

#include <cstdint>
#include <memory>
#include <optional>

class TMapCell;
class TStaticItem;

// One edit of one item: the packet that makes it and the packet that reverses it.
struct TEditPackets {
    std::unique_ptr<TPacket> Send;
    std::unique_ptr<TPacket> Undo;
};

// Altitudes are 8-bit signed on the wire: a result beyond them stops at the limit.
int8_t ClampAltitude(int32_t AZ);

// A previewed cell takes its preview; the reverse restores the stored tile and altitude, which the
// preview does not touch.
TEditPackets DrawGhostCellPackets(const TMapCell& ACell);
// A previewed static is inserted; the reverse deletes it by the same values.
TEditPackets InsertGhostStaticPackets(const TStaticItem& AGhost);
// A new altitude for a cell's stored tile, set back to its stored altitude. A previewed cell keeps
// its real tile: the preview never reaches the server by this way.
TEditPackets CellAltitudePackets(const TMapCell& ACell, int32_t ANewZ);
// The reverse names the static at its new altitude.
TEditPackets StaticAltitudePackets(const TStaticItem& AStatic, int32_t ANewZ);
// Moved by an offset, clamped to a map of ACellWidth by ACellHeight cells; the reverse names the
// static at its new place.
TEditPackets MoveStaticPackets(const TStaticItem& AStatic, int32_t ADeltaX, int32_t ADeltaY,
                               uint16_t ACellWidth, uint16_t ACellHeight);
// The reverse inserts the static again.
TEditPackets DeleteStaticPackets(const TStaticItem& AStatic);
// Nothing when the static has that hue already; the reverse names it with the new hue.
std::optional<TEditPackets> HueStaticPackets(const TStaticItem& AStatic, uint16_t AHue);
