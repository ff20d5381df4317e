/*
 * Checks how the altitude and lighting of a terrain cell follow from the altitudes at its four
 * corners, first on the bare functions, then through a landscape that receives its blocks as
 * packet bytes. AverageAltitude and FacetNormals look at one cell alone. GetNormals joins the
 * facets of the cells around each corner, so it also depends on neighbours, block borders and
 * blocks that are not held. Altitudes go in as top, left, bottom, right, but normals come back as
 * top, right, bottom, left.
 */
#include "landscape_fixture.h"

#include "world/terrain_surface.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace landscape_fixture;

TEST(TerrainSurface, TheAverageTakesTheDiagonalThatDiffersLess) {
    struct Row {
        int8_t t, l, b, r;
        int8_t expected;
    };
    // Halves round down: -5 and -8 give -13 / 2 = -7, not -6. A tie takes left and right: in {0,
    // 1, 4, 5} both differences are 4 and the result is (1 + 5) / 2 = 3, not 2. The rows from -128
    // to 127 have a difference of 255, which int8_t cannot hold.
    const Row rows[] = {
        {10, 10, 10, 10, 10}, {0, 10, 1, 4, 0},     {0, 10, 20, 4, 7},          {-5, 0, -8, 10, -7},
        {0, 1, 4, 5, 3},      {-128, 0, 127, 0, 0}, {-128, -128, 127, 127, -1}, {7, -3, -3, 7, 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(AverageAltitude({row.t, row.l, row.b, row.r}), row.expected)
            << int(row.t) << " " << int(row.l) << " " << int(row.b) << " " << int(row.r);
}

void expectNear(const TVector3& AActual, float AX, float AY, float AZ, const char* AWhat) {
    EXPECT_NEAR(AActual.X, AX, 1e-4) << AWhat;
    EXPECT_NEAR(AActual.Y, AY, 1e-4) << AWhat;
    EXPECT_NEAR(AActual.Z, AZ, 1e-4) << AWhat;
}

// The cross products of the edge vectors, worked out by hand, then normalised.
void expectDirection(const TVector3& AActual, float AX, float AY, float AZ, const char* AWhat) {
    const float length = std::sqrt(AX * AX + AY * AY + AZ * AZ);
    expectNear(AActual, AX / length, AY / length, AZ / length, AWhat);
}

// The x and y parts grow with the altitude difference while z stays 968: one step gives 88 or 176,
// ten steps give 880 or 1760 in the raised cell test below. Corner 2 lies opposite the raised top
// and neither of its edges touches it, so its normal stays upright.
TEST(TerrainSurface, FacetNormalsFollowTheEdgesOfTheDiamond) {
    const auto flat = FacetNormals({-4, -4, -4, -4});
    for (const TVector3& normal : flat)
        expectNear(normal, 0, 0, 1, "flat");

    // Only the top corner raised by one step.
    const auto top = FacetNormals({1, 0, 0, 0});
    expectDirection(top[0], 0, -176, 968, "top raised, corner 0");
    expectDirection(top[1], 88, -88, 968, "top raised, corner 1");
    expectDirection(top[2], 0, 0, 968, "top raised, corner 2");
    expectDirection(top[3], -88, -88, 968, "top raised, corner 3");

    // A plane rising by one step per cell in X: every corner sees the same plane.
    for (const TVector3& normal : FacetNormals({0, 0, 1, 1}))
        expectDirection(normal, -88, 88, 968, "slope");
}

// Terrain of a 4 x 4 block map from a function of the cell; blocks listed are held.
void receiveTerrain(LandscapeHarness& AHarness, const std::vector<std::pair<uint16_t, uint16_t>>& ABlocks,
                    const std::function<int8_t(int AX, int AY)>& AHeight) {
    QByteArray records;
    for (const auto& block : ABlocks) {
        const int bx = block.first, by = block.second;
        // The positions handed over are inside the block and are shifted to map cells: x 2 in
        // block (1, 0) becomes cell 10.
        records += blockRecord(block.first, block.second, [&](int x, int y) {
            return std::pair<uint16_t, int8_t>{3, AHeight(bx * 8 + x, by * 8 + y)};
        });
    }
    AHarness.receiveBlocks(records);
}

void expectNormals(const TNormals& ANormals, float AX, float AY, float AZ, const char* AWhat) {
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_NEAR(ANormals[size_t(corner)].X, AX, 1e-4) << AWhat << " corner " << corner;
        EXPECT_NEAR(ANormals[size_t(corner)].Y, AY, 1e-4) << AWhat << " corner " << corner;
        EXPECT_NEAR(ANormals[size_t(corner)].Z, AZ, 1e-4) << AWhat << " corner " << corner;
    }
}

TEST(LandscapeNormals, FlatGroundMapEdgesAndMissingBlocksPointStraightUp) {
    LandscapeHarness harness(4, 4);
    receiveTerrain(harness, {{0, 0}}, [](int, int) { return int8_t(12); });
    TNormals normals;
    // With block (0, 0) alone held on 32 x 32 cells: an inner cell, two on the map edge, one
    // bordering blocks not held, one inside such a block and one outside the map.
    for (const auto& [x, y] :
         std::vector<std::pair<uint16_t, uint16_t>>{{3, 3}, {0, 0}, {0, 5}, {7, 7}, {8, 8}, {40, 2}}) {
        // No unit normal has this value, so a call that leaves its output untouched fails.
        normals[0] = TNormal{9, 9, 9};
        harness.landscape->GetNormals(x, y, normals);
        expectNormals(normals, 0, 0, 1, (std::to_string(x) + "," + std::to_string(y)).c_str());
    }
}

TEST(LandscapeNormals, AUniformSlopeLightsEveryCornerAlike) {
    LandscapeHarness harness(4, 4);
    receiveTerrain(harness, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, [](int x, int) { return int8_t(x - 8); });
    const float length = std::sqrt(88.0f * 88.0f * 2 + 968.0f * 968.0f);
    TNormals normals;
    // The corners of (7, 8) draw on cells x 6 to 9 and y 7 to 10, which lie in all four blocks
    // received.
    harness.landscape->GetNormals(7, 8, normals);
    expectNormals(normals, -88 / length, 88 / length, 968 / length, "slope across a block corner");
}

TEST(LandscapeNormals, ARaisedCellTiltsTheCornersThatShareItsSlopes) {
    LandscapeHarness harness(4, 4);
    receiveTerrain(harness, {{0, 0}}, [](int x, int y) { return int8_t(x == 3 && y == 3 ? 10 : 0); });
    TNormals normals;
    harness.landscape->GetNormals(3, 3, normals);
    // Worked out by hand from the edge vectors: at the raised point itself the four facets
    // (0, +-1760, 968) and (+-1760, 0, 968) cancel across; corner (4, 3) meets two facets
    // (880, -880, 968) of the slope and two flat ones, corner (3, 4) two (-880, -880, 968); the
    // facets at corner (4, 4) are all level.
    const float slope = std::sqrt(880.0f * 880.0f * 2 + 968.0f * 968.0f);
    // Two sloped and two level facets are added as unit vectors and the sum is normalised again,
    // so a steep facet weighs no more than a level one.
    auto tilted = [&](float AX, float AY) {
        const float x = 2 * AX / slope, y = 2 * AY / slope, z = 2 * 968 / slope + 2;
        const float length = std::sqrt(x * x + y * y + z * z);
        return TNormal{x / length, y / length, z / length};
    };
    const TNormal expected[4] = {{0, 0, 1}, tilted(880, -880), {0, 0, 1}, tilted(-880, -880)};
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_NEAR(normals[size_t(corner)].X, expected[corner].X, 1e-4) << corner;
        EXPECT_NEAR(normals[size_t(corner)].Y, expected[corner].Y, 1e-4) << corner;
        EXPECT_NEAR(normals[size_t(corner)].Z, expected[corner].Z, 1e-4) << corner;
    }
}

TEST(LandscapeNormals, APreviewedCellIsAveragedAndLitWithItsPreviewAltitude) {
    LandscapeHarness stored(4, 4);
    receiveTerrain(stored, {{0, 0}}, [](int x, int y) { return int8_t(x == 3 && y == 4 ? 10 : 2 * x); });
    // The other landscape already has its terrain at this point: both register their receivers in
    // the one PacketHandlers table.
    LandscapeHarness previewed(4, 4);
    receiveTerrain(previewed, {{0, 0}}, [](int x, int) { return int8_t(2 * x); });
    TMapCell* cell = previewed.landscape->GetMapCell(3, 4);
    cell->IsGhost = true;
    cell->GhostZ = 10;

    // The previewed cell (3, 4) takes each place in turn: top for (3, 4), bottom for (2, 3), left
    // for (3, 3) and right for (2, 4). Its stored altitude is 2 * 3 = 6, against the 10 of the
    // preview.
    for (const auto& [x, y] : std::vector<std::pair<uint16_t, uint16_t>>{{3, 4}, {2, 3}, {3, 3}, {2, 4}}) {
        TNormals expected, actual;
        stored.landscape->GetNormals(x, y, expected);
        previewed.landscape->GetNormals(x, y, actual);
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(actual[size_t(corner)], expected[size_t(corner)])
                << x << "," << y << " corner " << corner;
        EXPECT_EQ(previewed.landscape->GetAverageAltitude(*previewed.landscape->GetMapCell(x, y)),
                  stored.landscape->GetAverageAltitude(*stored.landscape->GetMapCell(x, y)));
    }
    // The last argument is a fallback: ignored for a held cell, returned for (8, 4), whose block
    // (1, 0) is not held.
    EXPECT_EQ(previewed.landscape->GetCellAltitude(3, 4, 99), 10);
    EXPECT_EQ(previewed.landscape->GetCellAltitude(8, 4, 99), 99);
}

TEST(LandscapeAltitude, MissingNeighboursCountWithTheCellsOwnAltitude) {
    LandscapeHarness harness(4, 4);
    receiveTerrain(harness, {{0, 0}}, [](int x, int y) { return int8_t(x + y); });
    // (7, 7): all three neighbours are in blocks that are not held.
    EXPECT_EQ(harness.landscape->GetAverageAltitude(*harness.landscape->GetMapCell(7, 7)), 14);
    // (7, 3): T 10, L 11, B and R missing (10): |T - B| 0 < |L - R| 1.
    EXPECT_EQ(harness.landscape->GetAverageAltitude(*harness.landscape->GetMapCell(7, 3)), 10);
    // (2, 3): T 5, L 6, B 7, R 6: |T - B| 2 is not below 0: 6.
    EXPECT_EQ(harness.landscape->GetAverageAltitude(*harness.landscape->GetMapCell(2, 3)), 6);
}

} // namespace
