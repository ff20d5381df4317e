// The light manager without GL: which statics of the view shine, where, with which shared shape,
// and the overlay composed in main memory.
#include "render/light_manager.h"

#include "gamedata/tiledata_flags.h"
#include "render/screen_buffer.h"
#include "render/screen_entry.h"
#include "world/map_cell.h"
#include "world/static_item.h"

#include "render_fakes.h"

#include <QPoint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Static tiles: 1 and 3 are lights (shapes 7 and 9; the light file has no 9), 2 is not. Terrain
// tile 5 is a light whose id comes from static tile 5's record (shape 7).
constexpr int32_t kLamp = 1;
constexpr int32_t kWall = 2;
constexpr int32_t kDarkLamp = 3;
constexpr int32_t kGlowingTerrain = 5;
constexpr int32_t kShape = 7;
constexpr int32_t kMissingShape = 9;
constexpr int32_t kLeft = 10;
constexpr int32_t kTop = 20;
constexpr int32_t kSize = 4;

QImage shape(int AWidth, int AHeight, int AGrey) {
    QImage picture(AWidth, AHeight, QImage::Format_ARGB32);
    picture.fill(qRgba(AGrey, AGrey, AGrey, 255));
    return picture;
}

class LightManagerTest : public ::testing::Test {
protected:
    LightManagerTest() {
        const TTileDataFlags light = TileDataFlagMask(TTileDataFlag::Lightsource);
        statics[kLamp].Flags = light;
        statics[kLamp].LightID = kShape;
        statics[kDarkLamp].Flags = light;
        statics[kDarkLamp].LightID = kMissingShape;
        statics[kGlowingTerrain].LightID = kShape;
        land[kGlowingTerrain].Flags = light;
        TLightTileData tiles;
        tiles.LandTiles = land;
        tiles.StaticTiles = TStaticTileTable(statics);
        tiles.LightShape = [this](int32_t AID) -> std::optional<QImage> {
            ++shapesRead;
            if (AID != kShape)
                return std::nullopt;
            return LightPicture;
        };
        manager = std::make_unique<TLightManager>(
            [](uint16_t AX, uint16_t AY, int32_t& AScreenX, int32_t& AScreenY) {
                AScreenX = AX * 100;
                AScreenY = AY * 10;
            },
            factory, std::move(tiles));
    }
    ~LightManagerTest() override {
        manager.reset();
        buffer.reset();
    }

    template <class T> T* Own(std::unique_ptr<T> AItem) {
        T* item = AItem.get();
        items.push_back(std::move(AItem));
        return item;
    }
    PScreenEntry Static(int32_t ATile, uint16_t AX, uint16_t AY, int8_t AZ, int32_t AState = 0) {
        auto* item = Own(std::make_unique<TStaticItem>());
        item->SetTileID(ATile);
        return Place(item, AX, AY, AZ, AState);
    }
    PScreenEntry Cell(int32_t ATile, uint16_t AX, uint16_t AY, int8_t AZ) {
        auto* item = Own(std::make_unique<TMapCell>());
        item->SetTileID(ATile);
        return Place(item, AX, AY, AZ, 0);
    }
    PScreenEntry Place(TWorldItem* AItem, uint16_t AX, uint16_t AY, int8_t AZ, int32_t AState) {
        AItem->SetX(AX);
        AItem->SetY(AY);
        AItem->SetZ(AZ);
        PScreenEntry entry = buffer->Add(AItem);
        entry->State = AState;
        return entry;
    }

    // The centres of the lights, in order; (0, 0) for a light without a shape.
    std::vector<QPoint> Collect() {
        manager->UpdateLightSources(kLeft, kSize, kTop, kSize, *buffer);
        std::vector<QPoint> centres;
        for (const auto& light : manager->LightSources)
            centres.emplace_back(light->X, light->Y);
        return centres;
    }

    FakeTextureFactory factory{false};
    std::vector<TStaticTiledata> statics = std::vector<TStaticTiledata>(6);
    std::vector<TLandTiledata> land = std::vector<TLandTiledata>(8);
    QImage LightPicture = shape(3, 3, 100);
    int shapesRead = 0;
    std::vector<std::unique_ptr<TWorldItem>> items;
    std::unique_ptr<TScreenBuffer> buffer = std::make_unique<TScreenBuffer>();
    std::unique_ptr<TLightManager> manager;
};

// The centre of a light at cell (AX, AY), altitude AZ, with the screen position (100 x, 10 y).
QPoint centre(int AX, int AY, int AZ) {
    return {AX * 100, AY * 10 + 22 - 4 * AZ};
}

struct CoverRow {
    const char* name;
    // The light's cell and altitude, then what the cell below on screen holds (in draw order).
    int x, y, z;
    std::vector<std::pair<int32_t, int>> below;
    bool shines;
};

class LightCoverTest : public LightManagerTest, public ::testing::WithParamInterface<CoverRow> {};

TEST_P(LightCoverTest, ALightIsHiddenOnlyByTheLastItemDrawnInTheCellBelowFiveOrMoreAboveIt) {
    const CoverRow& row = GetParam();
    Static(kLamp, uint16_t(row.x), uint16_t(row.y), int8_t(row.z));
    for (const auto& [tile, z] : row.below) {
        if (tile < 0)
            Cell(0, uint16_t(row.x + 1), uint16_t(row.y + 1), int8_t(z));
        else
            Static(tile, uint16_t(row.x + 1), uint16_t(row.y + 1), int8_t(z));
    }
    // A lamp below shines itself, after the light above it.
    std::vector<QPoint> expected;
    if (row.shines)
        expected.push_back(centre(row.x, row.y, row.z));
    for (const auto& [tile, z] : row.below)
        if (tile == kLamp)
            expected.push_back(centre(row.x + 1, row.y + 1, z));
    EXPECT_EQ(Collect(), expected);
    EXPECT_FALSE(manager->OverlayValid);
}

// Tile -1 stands for a terrain cell.
const CoverRow kCovers[] = {
    {"FiveHigherHides", 11, 21, 2, {{kWall, 7}}, false},
    {"FourHigherShines", 11, 21, 2, {{kWall, 6}}, true},
    {"NothingBelowShines", 11, 21, 2, {}, true},
    {"OnlyALightBelowShines", 11, 21, 2, {{kLamp, 40}}, true},
    {"TheLastItemDrawnCountsNotTheHighest", 11, 21, 0, {{kWall, 30}, {-1, 0}}, true},
    {"TerrainHidesToo", 11, 21, 0, {{-1, 5}}, false},
    {"TheLastColumnIsNeverHidden", 13, 21, 0, {{kWall, 50}}, true},
    {"TheLastRowIsNeverHidden", 11, 23, 0, {{kWall, 50}}, true},
};

INSTANTIATE_TEST_SUITE_P(Rows, LightCoverTest, ::testing::ValuesIn(kCovers),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(LightManagerTest, OnlyShownEntriesTakePartAndEveryLightKindIsACandidate) {
    // A filtered-out wall hides nothing and a filtered-out lamp does not shine; a preview (2) is
    // not shown either.
    Static(kLamp, 11, 21, 0);
    Static(kWall, 12, 22, 20, 1);
    Static(kLamp, 10, 20, 0, 1);
    Static(kLamp, 12, 20, 0, 2);
    // A lamp whose shape the light file lacks keeps no material and stays at (0, 0).
    Static(kDarkLamp, 10, 22, 0);
    // A terrain tile with the flag reads its light id from the static record of its number.
    Cell(kGlowingTerrain, 12, 21, 1);
    EXPECT_EQ(Collect(), (std::vector<QPoint>{centre(11, 21, 0), QPoint(0, 0), centre(12, 21, 1)}));
    ASSERT_EQ(manager->LightSources.size(), 3u);
    EXPECT_EQ(manager->LightSources[1]->Material, nullptr);
    EXPECT_EQ(manager->LightSources[2]->Z, 4);
}

TEST_F(LightManagerTest, LightsOfOneIdShareOneCachedMaterialAndGiveTheirReferencesBack) {
    Static(kLamp, 11, 21, 0);
    Static(kLamp, 12, 21, 0);
    Collect();
    ASSERT_EQ(manager->LightSources.size(), 2u);
    TLightMaterial* material = manager->LightSources[0]->Material;
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(manager->LightSources[1]->Material, material);
    EXPECT_EQ(material->RefCount(), 3) << "the cache's and one per light";
    EXPECT_EQ(manager->GetLightMaterial(kShape), material) << "lent without a reference";
    EXPECT_EQ(material->RefCount(), 3);
    EXPECT_EQ(shapesRead, 1);

    buffer->Clear();
    Collect();
    EXPECT_EQ(material->RefCount(), 1);
    EXPECT_EQ(manager->GetLightMaterial(kMissingShape), nullptr);
    EXPECT_EQ(manager->GetLightMaterial(kMissingShape), nullptr);
    EXPECT_EQ(shapesRead, 3) << "a missing shape is not stored";
}

TEST_F(LightManagerTest, TheLevelIsClampedAndInvalidatesTheOverlay) {
    for (const auto& [level, kept] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {32, 32}, {33, 32}, {255, 32}}) {
        manager->OverlayValid = true;
        manager->SetLightLevel(uint8_t(level));
        EXPECT_EQ(manager->LightLevel, kept) << level;
        EXPECT_FALSE(manager->OverlayValid);
    }
}

TEST_F(LightManagerTest, TheOverlayInMemoryIsGreyAtTheLevelWithTheLightsAddedAndCut) {
    // Three lights of the 3 x 3 shape (grey 100) in a 4 x 4 texture: placed by their real size,
    // one over the top-left corner of the view, two overlapping.
    LightPicture = shape(3, 3, 100);
    Static(kLamp, 10, 20, 0);
    Static(kLamp, 11, 20, 0);
    Static(kLamp, 11, 20, 0);
    // Cell 10 has its centre at (0, 0), cell 11 at (4, 3).
    manager->GetScreenPosition = [](uint16_t AX, uint16_t, int32_t& AScreenX, int32_t& AScreenY) {
        AScreenX = AX == 10 ? 0 : 4;
        AScreenY = (AX == 10 ? 0 : 3) - 22;
    };
    Collect();

    for (const auto& [level, grey] : std::vector<std::pair<int, int>>{{1, 247}, {20, 95}, {32, 0}}) {
        manager->SetLightLevel(uint8_t(level));
        const QImage overlay = manager->ComposeOverlay(8, 6);
        QImage expected(8, 6, QImage::Format_ARGB32);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                int added = 0;
                if (x <= 1 && y <= 1)
                    added += 100;
                if (x >= 3 && x <= 5 && y >= 2 && y <= 4)
                    added += 200;
                const int value = std::min(grey + added, 255);
                expected.setPixel(x, y, qRgba(value, value, value, 255));
            }
        EXPECT_EQ(overlay, expected) << "level " << level;
    }
}

} // namespace
