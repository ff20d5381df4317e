#pragma once

#include <cstdint>

// The number of static tile numbers that the game data covers: the smallest of the animation
// records, the static tile data records and the art entries past terrain, never below 0.
int32_t CountStaticTiles(int32_t AAnimCount, int32_t AStaticTiledataCount, int32_t AArtEntryCount);
