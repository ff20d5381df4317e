/*
 * Exercises the manager that opens the game data providers over a folder and owns at most one
 * landscape. CreateGameResources and FreeGameResources set and clear the global GameResources, and
 * SetLandscapeFactory decides what CreateLandscape builds. Both settings outlive a single test, so
 * the fixture prepares and clears them around each one. The fake landscape writes its creation and
 * destruction to a shared log, from which the tests read the order of lifetimes.
 */
#include "gamedata/data_file_error.h"
#include "gamedata/game_resource_manager.h"
#include "support/game_data_writer.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace SyntheticGameData;

// A landscape that logs its life and what it saw of the manager when it was made.
std::vector<std::string> landscapeLog;

class TFakeLandscape : public ILandscape {
public:
    TFakeLandscape(TGameResourceManager& AResources, uint16_t AWidth, uint16_t AHeight)
        : Name(std::to_string(AWidth) + "x" + std::to_string(AHeight)) {
        // Asking for the count from inside the constructor shows that the manager can already be
        // used when the factory runs.
        landscapeLog.push_back("create " + Name + " statics " + std::to_string(AResources.StaticTileCount()));
    }
    ~TFakeLandscape() override { landscapeLog.push_back("destroy " + Name); }
    std::string Name;
};

class GameResourceManagerTest : public testing::Test {
protected:
    void SetUp() override {
        landscapeLog.clear();
        SetLandscapeFactory([](TGameResourceManager& AResources, uint16_t AWidth, uint16_t AHeight) {
            // Width 13 makes the factory throw, which lets a test see a creation that fails after
            // its size has been accepted.
            if (AWidth == 13)
                throw std::runtime_error("landscape failed");
            return std::make_unique<TFakeLandscape>(AResources, AWidth, AHeight);
        });
        folder.PutSample();
    }
    // Some tests have freed the global manager already or never made one, so FreeGameResources has
    // to cope with an empty one. The empty factory left behind keeps the fake out of later tests.
    void TearDown() override {
        FreeGameResources();
        SetLandscapeFactory({});
    }
    DataFolder folder;
};

TEST_F(GameResourceManagerTest, OpensTheSampleFolderWithEveryProvider) {
    CreateGameResources(folder.Path());
    ASSERT_TRUE(GameResources);
    TGameResourceManager& resources = *GameResources;
    // The folder is passed without a trailing separator, and the manager adds it.
    EXPECT_EQ(resources.DataDir(), folder.Path() + "/");
    EXPECT_EQ(resources.Landscape(), nullptr);
    // The first 0x4000 art entries are terrain, so static tile n has art number 0x4000 + n. That
    // is why 0x4003 below is compared with the sample size of static 3.
    EXPECT_EQ(resources.Art().EntryCount(), 0x4000 + Sample::kStaticArtEntries);
    EXPECT_EQ(resources.Tiledata().StaticCount(), Sample::kStaticTiledataCount);
    EXPECT_EQ(resources.Animdata().AnimCount(), Sample::kAnimCount);
    EXPECT_EQ(resources.Hue().GetCount(), Sample::kHueGroups * 8);
    EXPECT_EQ(resources.Texmaps().EntryCount(), 3);
    EXPECT_EQ(resources.Lights().EntryCount(), 2);
    EXPECT_EQ(resources.StaticTileCount(), Sample::kStaticTileCount);
    EXPECT_TRUE(resources.Art().ReadOnly() && resources.Lights().ReadOnly() && resources.Hue().ReadOnly());

    const auto terrain = resources.Art().GetArt(2);
    // The mask leaves only the alpha byte: the pixel must be opaque, whatever its colour.
    EXPECT_EQ(terrain->Graphic.pixel(21, 0) & 0xFF000000u, 0xFF000000u);
    const auto statics = resources.Art().GetArt(0x4003, 0, resources.Hue().GetHue(3), true);
    EXPECT_EQ(statics->Graphic.size(), QSize(SampleStaticWidth(3), SampleStaticHeight(3)));
    EXPECT_EQ(statics->Header, 0x1003u);
    // GetArt still returns an object here; only its Graphic is null, so callers have to test the
    // picture and not just the pointer.
    EXPECT_TRUE(resources.Art().GetArt(0x4004)->Graphic.isNull());
    EXPECT_EQ(resources.Texmaps().GetTexture(1)->Graphic.width(), 128);
    EXPECT_EQ(resources.Texmaps().GetTexture(0)->Graphic.width(), 64);
    EXPECT_EQ(resources.Lights().GetLight(0)->Graphic.size(), QSize(32, 16));
    EXPECT_EQ(resources.Animdata().AnimData(2)->FrameData[2], -1);
    EXPECT_TRUE(resources.Tiledata().StaticTile(1).HasFlag(TTileDataFlag::PartialHue));
    EXPECT_EQ(resources.Tiledata().LandTile(3).TextureID, 3);
}

TEST_F(GameResourceManagerTest, AMissingFileIsNamedAndLeavesNoResources) {
    for (const char* name : kDataFiles) {
        // A working manager is made in each round so that the failing call below has an old one to
        // free. Without it, the final check for an empty GameResources would prove nothing.
        CreateGameResources(folder.Path());
        ASSERT_TRUE(GameResources);
        folder.Drop(name);
        try {
            CreateGameResources(folder.Path());
            // ADD_FAILURE lets the loop go on to the remaining names, where FAIL would leave the
            // test.
            ADD_FAILURE() << "opened without " << name;
        } catch (const EDataFileError& error) {
            EXPECT_EQ(error.FileName(), folder.Path() + "/" + name);
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos);
        }
        EXPECT_FALSE(GameResources) << "the old manager is freed first, the new one never stands";
        // Restores the dropped file, so that the next round misses only its own.
        folder.PutSample();
    }
}

TEST_F(GameResourceManagerTest, FindsFilesWhateverTheirCase) {
    for (const char* name : kDataFiles)
        folder.Rename(name, QString::fromLatin1(name).toUpper());
    // The file is stored in mixed case and asked for in lower case below; the path returned
    // carries the name as it is on disk.
    folder.Put("NoDraw.TXT", "T1\n");
    CreateGameResources(folder.Path() + "/");
    ASSERT_TRUE(GameResources);
    EXPECT_EQ(GameResources->DataDir(), folder.Path() + "/") << "a trailing separator is kept, not doubled";
    EXPECT_EQ(GameResources->StaticTileCount(), Sample::kStaticTileCount);
    EXPECT_EQ(GameResources->GetFilePath("nodraw.txt"), folder.Path() + "/NoDraw.TXT");
    EXPECT_EQ(GameResources->GetFilePath("vlight.txt"), folder.Path() + "/vlight.txt");

    EXPECT_THROW(TGameResourceManager(""), EDataFileError)
        << "the empty folder name is the root, without data";
    try {
        TGameResourceManager root("");
    } catch (const EDataFileError& error) {
        // With no data file in the root, the error also pins down that art.mul is the first one
        // reported.
        EXPECT_EQ(error.FileName(), QStringLiteral("/art.mul"));
    }
}

TEST_F(GameResourceManagerTest, TheStaticCountIsTheSmallestOfThreeAndNeverNegative) {
    struct CountRow {
        int artStatics; // art index entries past $4000; negative: fewer than the terrain range
        int tiledataGroups;
        int animGroups;
        int32_t expected;
    };
    // A tiledata group counts for 32 tiles and an animdata group for 8. The row {40, 2, 3}
    // therefore compares 40, 64 and 24 and expects 24. With -100 the art index ends inside the
    // terrain range, and the negative difference is raised to 0.
    const CountRow rows[] = {{40, 1, 6, 32}, {10, 1, 6, 10}, {40, 2, 3, 24}, {40, 0, 6, 0}, {-100, 1, 6, 0}};
    for (const CountRow& row : rows) {
        // Absent entries are enough, because the count depends on the length of the index and not
        // on what its entries point to.
        IndexedFiles art;
        for (int i = 0; i < 0x4000 + row.artStatics; ++i)
            art.AddAbsent();
        folder.Put(kArtIndexFile, art.Index());
        folder.Put(kTiledataFile, TiledataFile(row.tiledataGroups).Bytes());
        folder.Put(kAnimdataFile, AnimdataFile(row.animGroups).Bytes());
        // This local manager leaves the global one alone and is destroyed before the next round
        // rewrites the files.
        const TGameResourceManager resources(folder.Path());
        EXPECT_EQ(resources.StaticTileCount(), row.expected) << row.artStatics << " " << row.tiledataGroups;
    }
}

TEST_F(GameResourceManagerTest, ANewLandscapeReplacesTheOldOneWhichGoesFirst) {
    CreateGameResources(folder.Path());
    GameResources->CreateLandscape(768, 512);
    ASSERT_NE(GameResources->LandscapeAs<TFakeLandscape>(), nullptr);
    EXPECT_EQ(GameResources->LandscapeAs<TFakeLandscape>()->Name, "768x512");
    GameResources->CreateLandscape(2, 3);
    EXPECT_EQ(GameResources->LandscapeAs<TFakeLandscape>()->Name, "2x3");
    // The old landscape is destroyed before the new one is constructed, so the two never exist
    // together.
    EXPECT_EQ(landscapeLog, (std::vector<std::string>{"create 768x512 statics 32", "destroy 768x512",
                                                      "create 2x3 statics 32"}));

    // 13 passes the size check and fails in the factory, when the old landscape has already been
    // released. A size that is refused outright leaves the old one standing, as the next test
    // shows.
    EXPECT_THROW(GameResources->CreateLandscape(13, 1), std::runtime_error);
    EXPECT_EQ(GameResources->Landscape(), nullptr) << "the old one is gone, the failed one never stood";
    EXPECT_EQ(landscapeLog.back(), "destroy 2x3");

    GameResources->CreateLandscape(1, 1);
    CreateGameResources(folder.Path());
    // The replacement manager starts without a landscape, so nothing is logged after the
    // destruction.
    EXPECT_EQ(landscapeLog.back(), "destroy 1x1") << "the landscape goes with its manager";
    EXPECT_EQ(GameResources->Landscape(), nullptr);
}

TEST_F(GameResourceManagerTest, RejectsMapSizesOutsideTheRangeAndKeepsTheLandscape) {
    CreateGameResources(folder.Path());
    // 8191 is the largest value accepted in either direction; 0 and 8192 are refused.
    GameResources->CreateLandscape(8191, 8191);
    const std::pair<uint16_t, uint16_t> sizes[] = {{0, 5}, {5, 0}, {8192, 1}, {1, 8192}, {65535, 65535}};
    for (const auto& [width, height] : sizes)
        EXPECT_THROW(GameResources->CreateLandscape(width, height), std::invalid_argument)
            << width << "x" << height;
    EXPECT_EQ(GameResources->LandscapeAs<TFakeLandscape>()->Name, "8191x8191");

    // A missing factory must be noticed before the old landscape is released, just like a bad
    // size, so the 8191 one survives until the manager is freed.
    SetLandscapeFactory({});
    EXPECT_THROW(GameResources->CreateLandscape(4, 4), std::logic_error);
    EXPECT_NE(GameResources->Landscape(), nullptr);
    FreeGameResources();
    EXPECT_FALSE(GameResources);
    EXPECT_EQ(landscapeLog.back(), "destroy 8191x8191");
}

} // namespace
