/*
 * Builds the demo's map from a seed and sets up a test server to serve it. Serve configures
 * logins, has the server create a world, passes it to Generate and registers the handler that
 * moves a client's view to the spawn cell. Generate runs a Builder once: elevations first, then
 * ground tiles, then road, village and plants on top. The passes share the elevations, the kinds
 * of ground and a list of clearings, so their order matters.
 */
#include "demo/demo_world.h"

#include "demo/demo_data.h"
#include "demo/demo_noise.h"

#include "support/test_map_server.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace DemoWorld {

namespace {

using DemoData::TerrainKind;
namespace Static = DemoData::Static;

// Levels are elevations, not map altitudes; LandZ converts them, counting from kWaterLevel. The
// village level gives (0.50 - 0.42) * 140 = 11.2, so Z 11, and rock begins near Z 39.
constexpr double kWaterLevel = 0.42;
constexpr double kDeepWaterLevel = 0.30;
constexpr double kShoreLevel = 0.445;
constexpr double kRockLevel = 0.70;
constexpr double kAltitudeScale = 140;
// One below the lowest Z that LandZ returns, so land never sinks to the water surface.
constexpr int8_t kWaterZ = -5;
constexpr double kVillageLevel = 0.50;

using DemoNoise::Hash;
using DemoNoise::Smoothstep;
using DemoNoise::Unit;
using DemoNoise::ValueNoise;

// Four octaves, stretched so that the map has both lakes and hills.
double fractalNoise(double AX, double AY, double APeriod, uint32_t ASeed) {
    double sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * ValueNoise(AX, AY, APeriod, ASeed + uint32_t(octave) * 977);
        weight += amplitude;
        amplitude *= 0.5;
        APeriod *= 0.5;
    }
    // Averaged octaves crowd around 0.5, so the distance from it is multiplied by 1.7: 0.7 becomes
    // 0.84, and 0.2 becomes -0.01, clamped to 0.
    return std::clamp(0.5 + (sum / weight - 0.5) * 1.7, 0.0, 1.0);
}

// A round Gaussian hump: 1 at the centre, about 0.61 at ASigma cells from it, about 0.14 at twice
// that.
double bump(double AX, double AY, double ACx, double ACy, double ASigma) {
    const double dx = AX - ACx;
    const double dy = AY - ACy;
    return std::exp(-(dx * dx + dy * dy) / (2 * ASigma * ASigma));
}

struct Rect {
    int X1, Y1, X2, Y2; // inclusive
    bool Contains(int AX, int AY, int AMargin = 0) const {
        return AX >= X1 - AMargin && AX <= X2 + AMargin && AY >= Y1 - AMargin && AY <= Y2 + AMargin;
    }
};

class Builder {
public:
    Builder(TestWorld& AWorld, uint32_t ASeed)
        : FWorld(AWorld), FSeed(ASeed), FWidth(int(AWorld.Width()) * 8), FHeight(int(AWorld.Height()) * 8),
          FSpawn(Spawn(AWorld)), FElevation(size_t(FWidth) * FHeight), FKind(size_t(FWidth) * FHeight) {}

    void Run() {
        // Terrain overwrites every cell but no statics, so old ones would otherwise stand in the
        // new landscape.
        for (uint16_t by = 0; by < FWorld.Height(); ++by)
            for (uint16_t bx = 0; bx < FWorld.Width(); ++bx)
                FWorld.BlockStatics(bx, by).clear();
        // Road repaints what Terrain set, House ends its paths at the road, and Vegetation comes
        // last because it avoids the clearings that Village lists.
        Elevation();
        Terrain();
        Road();
        Village();
        Vegetation();
    }

private:
    size_t Index(int AX, int AY) const { return size_t(AY) * FWidth + AX; }
    bool Inside(int AX, int AY) const { return AX >= 0 && AY >= 0 && AX < FWidth && AY < FHeight; }
    // Offsets from the spawn cell.
    int SX(int ADx) const { return FSpawn.X + ADx; }
    int SY(int ADy) const { return FSpawn.Y + ADy; }

    // Depends on the column alone, so all passes agree on the road without storing it. It crosses
    // the spawn cell, where both sines are 0, strays at most 9 rows and shifts at most one row per
    // column, which keeps the strip unbroken.
    int RoadY(int AX) const {
        const double t = AX - FSpawn.X;
        return SY(int(std::lround(7 * std::sin(t / 37) + 2 * std::sin(t / 11))));
    }
    bool OnRoad(int AX, int AY, int AMargin = 0) const { return std::abs(AY - RoadY(AX)) <= 1 + AMargin; }

    void Elevation() {
        // Around the spawn cell the landscape is laid out rather than left to the noise, so that
        // the first view shows every kind of land: a flat village, a lake to its lower left on
        // screen, a rocky hill to its right.
        const double lakeX = SX(-6), lakeY = SY(10);
        const double hillX = SX(10), hillY = SY(-8);
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                const double noise = fractalNoise(x, y, 56, FSeed);
                const double distance = std::hypot(x - FSpawn.X, y - FSpawn.Y);
                const double laidOut = 1 - Smoothstep(16, 26, distance);
                // Blends from pure noise far away to gentle ground within 16 cells of the spawn:
                // there noise 0.9 becomes 0.60 and noise 0.1 becomes 0.44, still above
                // kWaterLevel.
                double e = noise + (0.52 + 0.2 * (noise - 0.5) - noise) * laidOut;
                e -= 0.36 * bump(x, y, lakeX, lakeY, 5) * laidOut;
                e += 0.46 * bump(x, y, hillX, hillY, 5.5);
                const double village = 1 - Smoothstep(7, 11, distance);
                // Comes after the hill, whose foot would otherwise tilt the village. The pull to
                // kVillageLevel is full within 7 cells and gone at 11; the lake's bump weakens it,
                // or the lake's near side would be filled in.
                e += (kVillageLevel - e) * village * (1 - bump(x, y, lakeX, lakeY, 4));
                FElevation[Index(x, y)] = e;
            }
    }

    // The lower bound matters for a road cell on land whose centre cell is under water: elevation
    // 0.30 would give -17 and becomes -4.
    static int8_t LandZ(double AElevation) {
        return int8_t(std::clamp(int(std::lround((AElevation - kWaterLevel) * kAltitudeScale)), -4, 100));
    }

    // Keeps FKind in step with the world, because Vegetation decides by FKind. The cell must be
    // inside the map: nothing is checked here, unlike in AddStatic.
    void SetCell(int AX, int AY, TerrainKind AKind, int8_t AZ) {
        FKind[Index(AX, AY)] = AKind;
        TestWorld::Cell& cell = FWorld.CellAt(uint16_t(AX), uint16_t(AY));
        cell.TileID = DemoData::TerrainTile(AKind, int(Hash(AX, AY, FSeed + 5) % 7));
        cell.Z = AZ;
    }

    void Terrain() {
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                const double e = FElevation[Index(x, y)];
                // The limits are tested from low to high, so each branch relies on the ones before
                // it. Noise shifts the rock limit a little, which roughens its edge.
                if (e < kDeepWaterLevel)
                    SetCell(x, y, TerrainKind::DeepWater, kWaterZ);
                else if (e < kWaterLevel)
                    SetCell(x, y, TerrainKind::ShallowWater, kWaterZ);
                else if (e < kShoreLevel)
                    SetCell(x, y, TerrainKind::Sand, LandZ(e));
                else if (e > kRockLevel + 0.04 * (ValueNoise(x, y, 5, FSeed + 3) - 0.5))
                    SetCell(x, y, TerrainKind::Rock, LandZ(e));
                else if (ValueNoise(x, y, 14, FSeed + 4) < 0.22)
                    SetCell(x, y, TerrainKind::Dirt, LandZ(e));
                else
                    SetCell(x, y, TerrainKind::Grass, LandZ(e));
            }
    }

    // Three cells wide from the west edge to the east edge; over water it is a low causeway.
    void Road() {
        for (int x = 0; x < FWidth; ++x) {
            const int centre = RoadY(x);
            for (int y = centre - 1; y <= centre + 1; ++y) {
                if (!Inside(x, y))
                    continue;
                const double e = FElevation[Index(x, y)];
                // Land cells take the altitude of the road's centre, so the road lies level from
                // side to side on a slope. Cells below kShoreLevel, sand included, get -2.
                const double middle = Inside(x, centre) ? FElevation[Index(x, centre)] : e;
                SetCell(x, y, TerrainKind::Road, e < kShoreLevel ? int8_t(-2) : LandZ(middle));
            }
        }
    }

    // Items off the map are dropped silently, so callers need no check near an edge. The item
    // keeps map coordinates; only its list is chosen by block: X 70 goes to block column 8.
    void AddStatic(int AX, int AY, uint16_t ATile, int AZ, uint16_t AHue = 0) {
        if (!Inside(AX, AY))
            return;
        TestWorld::Static item;
        item.X = uint16_t(AX);
        item.Y = uint16_t(AY);
        item.Z = int8_t(std::clamp(AZ, -128, 127));
        item.TileID = ATile;
        item.Hue = AHue;
        FWorld.BlockStatics(uint16_t(AX / 8), uint16_t(AY / 8)).push_back(item);
    }

    // Reads the world's present altitude, not FElevation, so things placed after House has
    // levelled a plot stand on the levelled ground.
    int8_t ZAt(int AX, int AY) const {
        return Inside(AX, AY) ? FWorld.CellAt(uint16_t(AX), uint16_t(AY)).Z : 0;
    }

    enum class DoorSide { North, South };

    // Interior cells AInterior with a wooden floor; walls on its four sides, a door in the middle of
    // the side that faces the road, a glass window in the east wall and a path to the road.
    void House(const Rect& AInterior, DoorSide ADoor, bool AWindow) {
        // The north and west walls stand on the first interior row and column, the south and east
        // walls one cell past the last. Hence 1 is added on two sides and 2 on the others, leaving
        // one free cell all round.
        const Rect plot{AInterior.X1 - 1, AInterior.Y1 - 1, AInterior.X2 + 2, AInterior.Y2 + 2};
        const int z = ZAt((AInterior.X1 + AInterior.X2) / 2, (AInterior.Y1 + AInterior.Y2) / 2);
        for (int y = plot.Y1; y <= plot.Y2; ++y)
            for (int x = plot.X1; x <= plot.X2; ++x)
                if (Inside(x, y))
                    SetCell(x, y, TerrainKind::Dirt, int8_t(z));
        FClearings.push_back(plot);
        for (int y = AInterior.Y1; y <= AInterior.Y2; ++y)
            for (int x = AInterior.X1; x <= AInterior.X2; ++x)
                AddStatic(x, y, Static::WoodenFloor, z);
        const int doorX = (AInterior.X1 + AInterior.X2) / 2;
        const int windowY = (AInterior.Y1 + AInterior.Y2 + 1) / 2;
        for (int x = AInterior.X1; x <= AInterior.X2; ++x) {
            const bool northDoor = ADoor == DoorSide::North && x == doorX;
            const bool southDoor = ADoor == DoorSide::South && x == doorX;
            AddStatic(x, AInterior.Y1, northDoor ? Static::DoorAlongX : Static::WallAlongX, z);
            AddStatic(x, AInterior.Y2 + 1, southDoor ? Static::DoorAlongX : Static::WallAlongX, z);
        }
        for (int y = AInterior.Y1; y <= AInterior.Y2; ++y) {
            AddStatic(AInterior.X1, y, Static::WallAlongY, z);
            if (AWindow && y == windowY) {
                AddStatic(AInterior.X2 + 1, y, Static::WindowWallAlongY, z);
                AddStatic(AInterior.X2 + 1, y, Static::GlassAlongY, z);
            } else {
                AddStatic(AInterior.X2 + 1, y, Static::WallAlongY, z);
            }
        }
        // A dirt path from the door to the road.
        const int step = ADoor == DoorSide::South ? 1 : -1;
        // A south door stands on row Y2 + 1, where the path starts; a north door stands on Y1, so
        // its path starts one cell outside. Only the tile changes: each cell keeps its altitude.
        for (int y = ADoor == DoorSide::South ? AInterior.Y2 + 1 : AInterior.Y1 - 1;
             Inside(doorX, y) && !OnRoad(doorX, y); y += step)
            SetCell(doorX, y, TerrainKind::Dirt, ZAt(doorX, y));
    }

    // The houses stand beside the road, their doors towards it.
    void Village() {
        // Looks for the road's northernmost edge over all columns of the plot, so the house clears
        // the road where it curves. For the first house that edge is 1 row above the spawn; the
        // free row, the wall and the interior's last row follow at 2, 3 and 4.
        const auto northOfRoad = [&](int AX1, int AX2, int AWidth, int ADepth) {
            int top = FHeight;
            for (int x = AX1 - 1; x <= AX2 + 2; ++x)
                top = std::min(top, RoadY(x) - 1);
            const int y2 = top - 3;
            return Rect{AX1, y2 - ADepth + 1, AX1 + AWidth - 1, y2};
        };
        const auto southOfRoad = [&](int AX1, int AX2, int AWidth, int ADepth) {
            int bottom = 0;
            for (int x = AX1 - 1; x <= AX2 + 2; ++x)
                bottom = std::max(bottom, RoadY(x) + 1);
            const int y1 = bottom + 3;
            return Rect{AX1, y1, AX1 + AWidth - 1, y1 + ADepth - 1};
        };
        const Rect houseA = northOfRoad(SX(2), SX(6), 5, 4);
        const Rect houseB = southOfRoad(SX(-8), SX(-4), 5, 4);
        const Rect shed = southOfRoad(SX(5), SX(7), 3, 3);
        House(houseA, DoorSide::South, true);
        House(houseB, DoorSide::North, true);
        House(shed, DoorSide::North, false);

        // Barrels: a red one by the door of the first house, a blue one inside the second, a plain
        // one beside the shed.
        const int doorA = (houseA.X1 + houseA.X2) / 2;
        AddStatic(doorA + 2, houseA.Y2 + 2, Static::Barrel, ZAt(doorA + 2, houseA.Y2 + 2), DemoData::kRedHue);
        AddStatic(houseB.X2, houseB.Y2, Static::Barrel, ZAt(houseB.X2, houseB.Y2), DemoData::kBlueHue);
        AddStatic(shed.X2 + 2, shed.Y1, Static::Barrel, ZAt(shed.X2 + 2, shed.Y1));

        // A campfire on the village green and lamps along the road.
        const int fireX = SX(-3);
        const int fireY = RoadY(fireX) - 5;
        FClearings.push_back({fireX - 2, fireY - 2, fireX + 2, fireY + 2});
        AddStatic(fireX, fireY, Static::CampfireLogs, ZAt(fireX, fireY));
        AddStatic(fireX, fireY, Static::Flame, ZAt(fireX, fireY) + 1);
        for (int dx = -18; dx <= 18; dx += 9) {
            const int x = SX(dx);
            const int y = RoadY(x) - 2;
            if (std::none_of(FClearings.begin(), FClearings.end(),
                             [&](const Rect& ARect) { return ARect.Contains(x, y); }))
                AddStatic(x, y, Static::LampPost, ZAt(x, y));
        }
        // Added only after the lamps: the one at dx 0 stands two rows above the spawn cell, inside
        // this square, and would otherwise be skipped.
        FClearings.push_back({SX(-3), SY(-3), SX(3), SY(3)});
    }

    bool Cleared(int AX, int AY) const {
        if (OnRoad(AX, AY, 1))
            return true;
        return std::any_of(FClearings.begin(), FClearings.end(),
                           [&](const Rect& ARect) { return ARect.Contains(AX, AY, 1); });
    }

    // Woods in groups from a slow noise, pines on the higher ground, bushes and flowers between,
    // boulders on the rocks.
    void Vegetation() {
        const double forestX = SX(-2), forestY = SY(-11);
        for (int y = 0; y < FHeight; ++y)
            for (int x = 0; x < FWidth; ++x) {
                const TerrainKind kind = FKind[Index(x, y)];
                // One draw decides the cell's plant, so the outcomes stack up. With woods at 0.10,
                // a draw below 0.10 is a tree, below 0.125 a bush, below 0.145 flowers if on
                // grass, and above that nothing.
                const double chance = Unit(Hash(x, y, FSeed + 11));
                const int z = ZAt(x, y);
                if (kind == TerrainKind::Rock) {
                    if (chance < 0.06)
                        AddStatic(x, y, Static::Boulder, z);
                    continue;
                }
                // House plots are dirt, where trees may grow, so the kind alone would not keep
                // plants out of the houses.
                if ((kind != TerrainKind::Grass && kind != TerrainKind::Dirt) || Cleared(x, y))
                    continue;
                const double woods = Smoothstep(0.55, 0.8, ValueNoise(x, y, 22, FSeed + 12)) * 0.45 +
                                     0.5 * bump(x, y, forestX, forestY, 3.5);
                const double e = FElevation[Index(x, y)];
                if (chance < woods) {
                    const bool pine = e > 0.62 || ValueNoise(x, y, 30, FSeed + 13) > 0.72;
                    AddStatic(x, y, pine ? Static::PineTree : Static::OakTree, z);
                } else if (chance < woods + 0.025) {
                    AddStatic(x, y, Static::Bush, z);
                } else if (kind == TerrainKind::Grass && chance < woods + 0.045) {
                    AddStatic(x, y, Static::Flowers, z);
                }
            }
    }

    TestWorld& FWorld;
    uint32_t FSeed;
    // Both sizes must stay declared before FElevation and FKind: members are initialised in
    // declaration order, and those two are sized from them.
    int FWidth;
    int FHeight;
    Cell FSpawn;
    std::vector<double> FElevation;
    std::vector<TerrainKind> FKind;
    std::vector<Rect> FClearings;
};

} // namespace

// A block is 8 cells wide, so half the map is 4 cells per block: 64 blocks give cell (256, 256).
Cell Spawn(const TestWorld& AWorld) {
    return {uint16_t(AWorld.Width() * 4), uint16_t(AWorld.Height() * 4)};
}

void Generate(TestWorld& AWorld, uint32_t ASeed) {
    Builder(AWorld, ASeed).Run();
}

TestWorld& Serve(TestMapServer& AServer, uint16_t ABlocks, uint32_t ASeed) {
    TestMapServer::LoginReply reply;
    reply.AccessLevel = 255;
    reply.Width = ABlocks;
    reply.Height = ABlocks;
    AServer.SetLoginReply(reply);
    AServer.SetAutoLogin(true);
    TestWorld& world = AServer.ServeWorld(ABlocks, ABlocks, ASeed, Static::Count, 1);
    Generate(world, ASeed);
    // The server places the view: the clients message "set view position" right after the login
    // result, when the main window that handles it exists.
    const Cell spawn = Spawn(world);
    // Captures the spawn cell by value, because the handler runs after this function has returned.
    AServer.SetHandler(0x02, [spawn](TestMapServer& AServer, const TestMapServer::Packet& APacket) {
        if (APacket.SubId() == 0x03)
            AServer.SendTo(APacket.Connection,
                           ServerPacket::Variable(0x0C, ServerPacket::U8(0x04) + ServerPacket::U16(spawn.X) +
                                                            ServerPacket::U16(spawn.Y)));
    });
    return world;
}

} // namespace DemoWorld
