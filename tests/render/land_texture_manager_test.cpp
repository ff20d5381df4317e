/*
 * Exercises the material caches for art and terrain textures: which requests share a material,
 * which hue and animation choices separate them, and who owns the references. A getter hands out a
 * reference the caller must release, while the cache keeps one of its own, so the reference counts
 * show where a material lives. The fixture builds a manager over synthetic data with a fake
 * texture factory and clock, and the factory's list of deleted textures shows when a material
 * really dies. A last test builds the manager from game files in a folder.
 */
#include "gamedata/game_resource_manager.h"
#include "render/anim_material.h"
#include "render/entry_material_memo.h"
#include "render/land_texture_manager.h"
#include "render/screen_entry_preparation.h"
#include "render/simple_material.h"
#include "render_fakes.h"
#include "support/game_data_writer.h"
#include "texture_test_data.h"
#include "world/static_item.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Art ids from here on are statics, so kStatic + 5 is static 5; smaller ids are terrain.
constexpr int32_t kStatic = TArtProvider::kFirstStaticID;

// Releases the caller's references of a test's materials at its end.
class Held {
public:
    ~Held() {
        for (TMaterial* material : FMaterials)
            material->DelRef();
    }
    // Null passes through, because a terrain tile without a texture gives no material. A material
    // fetched twice is listed twice, since each fetch brought its own reference.
    TMaterial* operator()(TMaterial* AMaterial) {
        if (AMaterial)
            FMaterials.push_back(AMaterial);
        return AMaterial;
    }

private:
    std::vector<TMaterial*> FMaterials;
};

class LandTextureManagerTest : public ::testing::Test {
protected:
    // The manager takes the data sources, the factory and the clock, so these are declared before
    // it and are still alive when it is destroyed.
    explicit LandTextureManagerTest(int AHueGroups = 3)
        : Data(AHueGroups), Manager(std::make_unique<TLandTextureManager>(Data.Sources(), Factory, Clock)) {}

    const THue* Hue(int32_t AIndex) { return Data.Hue->GetHue(AIndex); }

    TextureTestData Data;
    FakeTextureFactory Factory;
    FakeTickClock Clock;
    std::unique_ptr<TLandTextureManager> Manager;
    // Declared last and so destroyed first: the test's references are released while the manager
    // and the factory still exist.
    Held Hold;
};

TEST_F(LandTextureManagerTest, CacheKeepsTheCreationReferenceAndEveryGetterAddsOne) {
    TMaterial* first = Hold(Manager->GetArtMaterial(kStatic + 2));
    // One reference is the cache's and one the caller's; each later fetch adds one more.
    EXPECT_EQ(first->RefCount(), 2);
    EXPECT_EQ(Hold(Manager->GetArtMaterial(kStatic + 2)), first);
    EXPECT_EQ(first->RefCount(), 3);
    // No hue is the plain path: the very same material, one reference more.
    EXPECT_EQ(Hold(Manager->GetHuedArtMaterial(kStatic + 2, nullptr, true)), first);
    EXPECT_EQ(first->RefCount(), 4);
}

// The key holds the art id in the low 16 bits, the hue index plus one from bit 16, and the partial
// flag in bit 30. Adding one keeps hue index 0 apart from no hue. A group has 8 hues, so index
// 16385 wraps to 2 * 8 + 1 = 17 and is stored as 18.
TEST_F(LandTextureManagerTest, HuedKeysUseTheWrappedHueIndexPlusOne) {
    struct Row {
        int32_t ArtId;
        int32_t HueIndex; // -1: none
        bool Partial;
        int32_t Key;
    };
    const Row rows[] = {
        {kStatic + 5, -1, true, kStatic + 5},
        {kStatic + 5, 0, false, (kStatic + 5) | (1 << 16)},
        {kStatic + 5, 0, true, (kStatic + 5) | (1 << 16) | (1 << 30)},
        {kStatic + 5, 23, false, (kStatic + 5) | (24 << 16)},
        // Three groups: index 24 wraps to 0, and 16385 to group 2048 mod 3 = 2, place 1.
        {kStatic + 5, 24, false, (kStatic + 5) | (1 << 16)},
        {kStatic + 5, 16385, false, (kStatic + 5) | (18 << 16)},
        {0x3FFF, 1, false, 0x3FFF | (2 << 16)},
        // Art ids beyond 16 bits would run into the hue's bits: not cached.
        {0x10000, -1, false, -1},
        {0x10000, 1, false, -1},
        {-5, -1, false, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Manager->HuedArtKey(row.ArtId, row.HueIndex < 0 ? nullptr : Hue(row.HueIndex), row.Partial),
                  row.Key)
            << row.ArtId << " hue " << row.HueIndex;
}

TEST_F(LandTextureManagerTest, HuesThatAFourteenBitMaskWouldMergeGetTheirOwnMaterials) {
    // Hue numbers 2 and 16386 (indexes 1 and 16385) agree in their low 14 bits but are different
    // hues of a three-group file; indexes 1 and 25 are the same hue.
    TMaterial* one = Hold(Manager->GetHuedArtMaterial(kStatic + 3, Hue(1), false));
    TMaterial* far = Hold(Manager->GetHuedArtMaterial(kStatic + 3, Hue(16385), false));
    TMaterial* same = Hold(Manager->GetHuedArtMaterial(kStatic + 3, Hue(25), false));
    EXPECT_NE(one, far);
    EXPECT_EQ(one, same);
    // Different pointers alone would not prove different hues, so a recoloured pixel is compared
    // as well.
    EXPECT_NE(one->Graphic().pixel(1, 1), far->Graphic().pixel(1, 1));
}

// Pixel (1, 0) of this art is grey and (0, 0) is coloured. A full hue changes both; a partial hue
// changes the first in the same way and leaves the second as it was.
TEST_F(LandTextureManagerTest, PartialHueRecoloursOnlyGreyPixels) {
    TMaterial* plain = Hold(Manager->GetArtMaterial(kStatic + 3));
    TMaterial* full = Hold(Manager->GetHuedArtMaterial(kStatic + 3, Hue(4), false));
    TMaterial* partial = Hold(Manager->GetHuedArtMaterial(kStatic + 3, Hue(4), true));
    EXPECT_NE(full, partial);
    EXPECT_NE(full->Graphic().pixel(1, 0), plain->Graphic().pixel(1, 0));
    EXPECT_EQ(partial->Graphic().pixel(1, 0), full->Graphic().pixel(1, 0));
    EXPECT_NE(full->Graphic().pixel(0, 0), plain->Graphic().pixel(0, 0));
    EXPECT_EQ(partial->Graphic().pixel(0, 0), plain->Graphic().pixel(0, 0));
}

// The second argument is -1 for the item's own hue, 0 for no hue, and otherwise a hue number that
// replaces the item's. Hue numbers start at 1, so 3 means index 2.
TEST_F(LandTextureManagerTest, StaticMaterialTakesItsOwnHueOrTheOverrideAndThePartialFlag) {
    TStaticItem item;
    item.SetTileID(1);
    TMaterial* plain = Hold(Manager->GetArtMaterial(kStatic + 1));
    EXPECT_EQ(Hold(Manager->GetStaticMaterial(item, -1)), plain);
    EXPECT_EQ(Hold(Manager->GetStaticMaterial(item, 0)), plain);

    item.SetHue(7);
    TMaterial* own = Hold(Manager->GetStaticMaterial(item, -1));
    // Static 1 is partially hued; hue number 7 is index 6.
    EXPECT_EQ(own, Hold(Manager->GetHuedArtMaterial(kStatic + 1, Hue(6), true)));
    EXPECT_EQ(Hold(Manager->GetStaticMaterial(item, 0)), plain);
    EXPECT_EQ(Hold(Manager->GetStaticMaterial(item, 3)),
              Hold(Manager->GetHuedArtMaterial(kStatic + 1, Hue(2), true)));
}

// An animated material needs the switch, the static's flag and frames in the animation data; where
// one is lacking, the getter falls back to a still material.
TEST_F(LandTextureManagerTest, OnlyAnimatedStaticsWithFramesGetAnimations) {
    struct Row {
        int32_t ArtId;
        bool Animated;
    };
    const Row rows[] = {
        {kStatic + 5, true},
        {kStatic + 4, false},  // no Animation flag
        {kStatic + 6, false},  // no frames
        {kStatic + 40, false}, // past the animation records
        {5, false},            // terrain, whatever the flags of static 5
    };
    for (const Row& row : rows) {
        TMaterial* material = Hold(Manager->GetArtMaterial(row.ArtId));
        EXPECT_EQ(dynamic_cast<TAnimMaterial*>(material) != nullptr, row.Animated) << row.ArtId;
    }
}

TEST_F(LandTextureManagerTest, UseAnimsChangesOnlyMaterialsHandedOutAfterwards) {
    TMaterial* animated = Hold(Manager->GetArtMaterial(kStatic + 5));
    // The animated material handed out before stays as it is and remains cached while the switch
    // is off; switching back yields the same object.
    Manager->UseAnims = false;
    TMaterial* still = Hold(Manager->GetArtMaterial(kStatic + 5));
    EXPECT_NE(dynamic_cast<TAnimMaterial*>(animated), nullptr);
    EXPECT_NE(dynamic_cast<TSimpleMaterial*>(still), nullptr);
    Manager->UseAnims = true;
    EXPECT_EQ(Hold(Manager->GetArtMaterial(kStatic + 5)), animated);
    // A count of 2 shows that the hued material is cached too: one reference belongs to the cache
    // and one to the caller.
    EXPECT_EQ(Hold(Manager->GetHuedArtMaterial(kStatic + 5, Hue(0), false))->RefCount(), 2);
}

TEST_F(LandTextureManagerTest, AMemoKeptAcrossRebuildsFollowsTheAnimationSwitch) {
    TLandTextureMaterialSource source(*Manager);
    TEntryMaterialMemo memo(source);
    TStaticItem item;
    item.SetTileID(5);
    // The memo lives through three passes, and the switch changes between them. An answer
    // remembered from an earlier pass without regard to the switch would give the wrong kind of
    // material.
    for (bool animated : {true, false, true}) {
        Manager->UseAnims = animated;
        memo.BeginPass();
        TMaterial* material = Hold(memo.GetStaticMaterial(item));
        memo.EndPass();
        EXPECT_EQ(dynamic_cast<TAnimMaterial*>(material) != nullptr, animated);
    }
}

TEST_F(LandTextureManagerTest, TerrainTexturesAreKeyedByTerrainTile) {
    TMaterial* one = Hold(Manager->GetTexMaterial(1));
    TMaterial* two = Hold(Manager->GetTexMaterial(2));
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, two);
    // Tiles 1 and 2 show the same picture but still get separate materials, as the key is the
    // terrain tile and not the texture it refers to.
    EXPECT_EQ(one->Graphic().pixel(0, 0), two->Graphic().pixel(0, 0));
    EXPECT_EQ(one->RealWidth(), 64);
    EXPECT_EQ(Hold(Manager->GetTexMaterial(1)), one);
    EXPECT_EQ(one->RefCount(), 3);
    EXPECT_NE(Hold(Manager->GetTexMaterial(4))->Graphic().pixel(0, 0), one->Graphic().pixel(0, 0));
}

TEST_F(LandTextureManagerTest, TerrainWithoutTextureGivesNothingAndCachesNothing) {
    EXPECT_EQ(Manager->GetTexMaterial(3), nullptr);
    TMaterial* found = nullptr;
    // Looks into the cache directly, because a cached null would give the same answer from the
    // getter.
    EXPECT_FALSE(Manager->TexCache().Lookup(3, found));
    EXPECT_EQ(Manager->GetTexMaterial(-1), nullptr);
    EXPECT_EQ(Manager->GetTexMaterial(0x4000), nullptr);
}

TEST_F(LandTextureManagerTest, ArtIdsBeyondSixteenBitsAreMadeButNotCached) {
    TMaterial* first = Hold(Manager->GetArtMaterial(0x10000));
    TMaterial* second = Hold(Manager->GetArtMaterial(0x10000));
    EXPECT_NE(first, second);
    // The single reference is the caller's own. With no cache behind it, the material dies as soon
    // as the caller releases it.
    EXPECT_EQ(first->RefCount(), 1);
    EXPECT_EQ(first->RealWidth(), 0);
}

TEST_F(LandTextureManagerTest, FullCacheEvictsAReleasedMaterialAndGrowsForOneInUse) {
    TMaterial* oldest = Manager->GetArtMaterial(1);
    // Asking for the texture gives an id that can be recognised later in the factory's list of
    // deletions.
    const GLuint texture = oldest->GetTexture();
    oldest->DelRef();
    // 1023 more fill the cache; the next one evicts the oldest, which only the cache held.
    for (int32_t i = 1; i <= TLandTextureManager::kArtCacheSize; ++i)
        Manager->GetArtMaterial(100 + i)->DelRef();
    // The cache now holds art 101 to 1124. Art 1 had to leave, and as the test had released it
    // already, its texture was deleted at once.
    EXPECT_EQ(Factory.Deleted, std::vector<GLuint>{texture});
    EXPECT_EQ(Manager->ArtCache().Size(), TLandTextureManager::kArtCacheSize);

    // A caller holds art 101 again; looking the others up once more leaves it the oldest, so the
    // next new material makes the cache double instead of evicting it.
    TMaterial* held = Manager->GetArtMaterial(101);
    // Begins at 2 to pass over art 101: each lookup makes its material the most recent, so 101
    // drifts to the end although it was fetched just before.
    for (int32_t i = 2; i <= TLandTextureManager::kArtCacheSize; ++i)
        Manager->GetArtMaterial(100 + i)->DelRef();
    EXPECT_EQ(Manager->ArtCache().Size(), TLandTextureManager::kArtCacheSize);
    // Art 1 was evicted above, so it has to be made anew and needs a free place.
    Manager->GetArtMaterial(1)->DelRef();
    EXPECT_EQ(Manager->ArtCache().Size(), 2 * TLandTextureManager::kArtCacheSize);
    EXPECT_EQ(held->RefCount(), 2);
    // Still only the first texture: growing the cache deleted nothing.
    EXPECT_EQ(Factory.Deleted.size(), 1u);
    held->DelRef();
}

TEST_F(LandTextureManagerTest, MaterialsStillHeldOutliveTheManager) {
    TMaterial* material = Manager->GetArtMaterial(kStatic + 2);
    material->GetTexture();
    // Destroying the manager gives up the cache's reference only, so the count falls from 2 to 1
    // and the texture goes with the caller's release.
    Manager.reset();
    EXPECT_EQ(material->RefCount(), 1);
    EXPECT_TRUE(Factory.Deleted.empty());
    material->DelRef();
    EXPECT_EQ(Factory.Deleted.size(), 1u);
}

class LandTextureManagerManyHues : public LandTextureManagerTest {
protected:
    // With 2048 groups of 8 hues the highest index is 16383. Plus one that is 16384, and shifted
    // by 16 it would land on bit 30, the partial flag.
    LandTextureManagerManyHues() : LandTextureManagerTest(2048) {}
};

// Group 2046 is the last that fits: its final index 16375 is stored as 16376. The next index is
// treated as no hue, so even with the partial flag set its key is the bare art id.
TEST_F(LandTextureManagerManyHues, HuesPastTheKeyableGroupsAreTakenAsNoHue) {
    TMaterial* plain = Hold(Manager->GetArtMaterial(kStatic + 3));
    TMaterial* last = Hold(Manager->GetHuedArtMaterial(kStatic + 3, Hue(2047 * 8 - 1), false));
    EXPECT_NE(last, plain);
    EXPECT_EQ(Manager->HuedArtKey(kStatic + 3, Hue(2047 * 8 - 1), false), (kStatic + 3) | ((2047 * 8) << 16));
    EXPECT_EQ(Hold(Manager->GetHuedArtMaterial(kStatic + 3, Hue(2047 * 8), false)), plain);
    EXPECT_EQ(Manager->HuedArtKey(kStatic + 3, Hue(2047 * 8), true), kStatic + 3);
}

TEST(LandTextureManagerOnAFolder, ReadsTheProvidersOfTheGameResources) {
    // The sample: static 2 is animated, terrain 1 has texture 1.
    SyntheticGameData::DataFolder folder;
    folder.PutSample();
    TGameResourceManager resources(folder.Path());
    FakeTextureFactory factory;
    FakeTickClock clock;
    TLandTextureManager manager(TTextureSources::Of(resources), factory, clock);
    TMaterial* animated = manager.GetArtMaterial(kStatic + 2);
    TMaterial* texture = manager.GetTexMaterial(1);
    EXPECT_NE(dynamic_cast<TAnimMaterial*>(animated), nullptr);
    ASSERT_NE(texture, nullptr);
    // A width of 128 also shows that the terrain material was read from the folder's own texture,
    // as the fixture's textures are 64 wide.
    EXPECT_EQ(texture->RealWidth(), 128);
    animated->DelRef();
    texture->DelRef();
}

} // namespace
