/*
 * Builds the packet pair for one edit from the item as it stands, so the functions have to run
 * before the edit is applied to it. Where an edit changes a value that identifies a static, the
 * reverse packet names the static by the new value, already clamped, and carries the old one as
 * its target.
 */
#include "world/edit_packets.h"

#include "net/map_packets.h"
#include "world/map_cell.h"
#include "world/static_item.h"

#include <algorithm>

int8_t ClampAltitude(int32_t AZ) {
    return int8_t(std::clamp(AZ, -128, 127));
}

TEditPackets DrawGhostCellPackets(const TMapCell& ACell) {
    return {std::make_unique<TDrawMapPacket>(ACell.X(), ACell.Y(), ACell.GhostZ, uint16_t(ACell.GhostID)),
            std::make_unique<TDrawMapPacket>(ACell.X(), ACell.Y(), ACell.Z(), uint16_t(ACell.TileID()))};
}

TEditPackets InsertGhostStaticPackets(const TStaticItem& AGhost) {
    const TStaticIdentity ghost = AGhost.StaticIdentity();
    return {std::make_unique<TInsertStaticPacket>(ghost.X, ghost.Y, ghost.Z, ghost.TileID, ghost.Hue),
            std::make_unique<TDeleteStaticPacket>(ghost)};
}

TEditPackets CellAltitudePackets(const TMapCell& ACell, int32_t ANewZ) {
    const auto tile = uint16_t(ACell.TileID());
    return {std::make_unique<TDrawMapPacket>(ACell.X(), ACell.Y(), ClampAltitude(ANewZ), tile),
            std::make_unique<TDrawMapPacket>(ACell.X(), ACell.Y(), ACell.Z(), tile)};
}

TEditPackets StaticAltitudePackets(const TStaticItem& AStatic, int32_t ANewZ) {
    const TStaticIdentity old = AStatic.StaticIdentity();
    // The clamped value serves both packets: for a static at 120 and an ANewZ of 140, the first
    // sends 127 and the reverse looks for 127, not 140, to set 120 again.
    const int8_t z = ClampAltitude(ANewZ);
    return {std::make_unique<TElevateStaticPacket>(old, z),
            std::make_unique<TElevateStaticPacket>(old.X, old.Y, z, old.TileID, old.Hue, old.Z)};
}

TEditPackets MoveStaticPackets(const TStaticItem& AStatic, int32_t ADeltaX, int32_t ADeltaY,
                               uint16_t ACellWidth, uint16_t ACellHeight) {
    const TStaticIdentity old = AStatic.StaticIdentity();
    // Added in 32 bits, so X 2 moved by -5 gives -3 and stops at 0 instead of wrapping; the
    // reverse then moves it from 0 back to 2. The inner max keeps the upper bound from falling
    // below 0 when the width is 0.
    const auto x = uint16_t(std::clamp(int32_t(old.X) + ADeltaX, 0, std::max(int32_t(ACellWidth) - 1, 0)));
    const auto y = uint16_t(std::clamp(int32_t(old.Y) + ADeltaY, 0, std::max(int32_t(ACellHeight) - 1, 0)));
    return {std::make_unique<TMoveStaticPacket>(old, x, y),
            std::make_unique<TMoveStaticPacket>(x, y, old.Z, old.TileID, old.Hue, old.X, old.Y)};
}

TEditPackets DeleteStaticPackets(const TStaticItem& AStatic) {
    const TStaticIdentity old = AStatic.StaticIdentity();
    return {std::make_unique<TDeleteStaticPacket>(old),
            std::make_unique<TInsertStaticPacket>(old.X, old.Y, old.Z, old.TileID, old.Hue)};
}

std::optional<TEditPackets> HueStaticPackets(const TStaticItem& AStatic, uint16_t AHue) {
    const TStaticIdentity old = AStatic.StaticIdentity();
    if (old.Hue == AHue)
        return std::nullopt;
    return TEditPackets{std::make_unique<THueStaticPacket>(old, AHue),
                        std::make_unique<THueStaticPacket>(old.X, old.Y, old.Z, old.TileID, AHue, old.Hue)};
}
