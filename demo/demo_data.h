#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The game data folder of the demo: terrain that reads as grass, sand, water, dirt, rock and road,
// and statics that read as trees, walls, doors, lamps and the like, all drawn by code from a fixed
// seed and written through the synthetic writer of the tests. Small and the same at every run.
namespace DemoData {

enum class TerrainKind { Grass, Sand, ShallowWater, DeepWater, Dirt, Rock, Road };
inline constexpr int kTerrainKindCount = 7;

// Terrain tile ids: each kind has one or more variants, so that a field does not repeat one tile.
int TerrainVariants(TerrainKind AKind);
uint16_t TerrainTile(TerrainKind AKind, int AVariant = 0);
// The kind of a terrain tile of the demo, nothing for any other id.
std::optional<TerrainKind> KindOfTerrain(uint16_t ATile);

// Static numbers (without $4000).
namespace Static {
inline constexpr uint16_t OakTree = 0;
inline constexpr uint16_t PineTree = 1;
inline constexpr uint16_t Bush = 2;
inline constexpr uint16_t Boulder = 3;
inline constexpr uint16_t Flowers = 4;
// Wall pieces stand on the north (along X) or the west (along Y) edge of their cell.
inline constexpr uint16_t WallAlongX = 5;
inline constexpr uint16_t WallAlongY = 6;
inline constexpr uint16_t DoorAlongX = 7;
inline constexpr uint16_t WindowWallAlongY = 8;
inline constexpr uint16_t GlassAlongY = 9;
inline constexpr uint16_t WoodenFloor = 10;
inline constexpr uint16_t LampPost = 11;
inline constexpr uint16_t Barrel = 12;
inline constexpr uint16_t CampfireLogs = 13;
// The flame is animated over itself and the two statics after it.
inline constexpr uint16_t Flame = 14;
inline constexpr uint16_t Count = 17;
} // namespace Static

// Hue numbers (from 1) of the demo's hue file that recolour the barrels.
inline constexpr uint16_t kRedHue = 1;
inline constexpr uint16_t kBlueHue = 3;

// The nine files, name and bytes.
std::vector<std::pair<QString, QByteArray>> Files();
// Writes the nine files, a light-source list of the lamp posts and the tile groups into AFolder, making it
// when missing; false with AError when it cannot.
bool WriteFolder(const QString& AFolder, QString& AError);

} // namespace DemoData
