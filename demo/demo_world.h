#pragma once

#include <cstdint>

class TestMapServer;
class TestWorld;

// The demo's world: land, lakes and rocky hills from smooth noise, a road across the map, woods,
// and a small village with houses, lamps and a campfire where the view opens. Made of the tiles of
// the demo's data folder (demo_data.h); the same seed always gives the same world.
namespace DemoWorld {

inline constexpr uint32_t kSeed = 2597;
inline constexpr uint16_t kDefaultBlocks = 64;

struct Cell {
    uint16_t X = 0;
    uint16_t Y = 0;
};

// The cell where the view opens: the village in the middle of the map.
Cell Spawn(const TestWorld& AWorld);

// Replaces every cell and static of AWorld with the demo's landscape.
void Generate(TestWorld& AWorld, uint32_t ASeed = kSeed);

// Makes AServer the demo's map server: it accepts any login as an administrator, serves the demo
// world of ABlocks x ABlocks blocks and, after each login, tells the client to move its view to
// the spawn cell. Returns the world, which the server owns.
TestWorld& Serve(TestMapServer& AServer, uint16_t ABlocks = kDefaultBlocks, uint32_t ASeed = kSeed);

} // namespace DemoWorld
