/*
 * Tests the animated tile material with a clock set by hand and a factory that records textures. A
 * frame changes only when GetTexture() is called, so the schedule is checked by a series of draws
 * at chosen ticks. The material is reference counted, and each test releases it with DelRef.
 */
#include "render/anim_material.h"
#include "render_fakes.h"
#include "texture_test_data.h"

#include <gtest/gtest.h>

namespace {

class AnimMaterialTest : public ::testing::Test {
protected:
    TAnimMaterial* Make(int AStatic, uint32_t ANow = 1000) {
        // The clock has to be set before construction, because the time of the first change is
        // counted from there.
        Clock.Now = ANow;
        return new TAnimMaterial(Factory, Clock, *Data.Art, TArtProvider::kFirstStaticID + AStatic,
                                 *Data.Animdata->AnimData(AStatic), nullptr, false);
    }
    // The frame after a draw at ANow.
    int DrawAt(TAnimMaterial& AMaterial, uint32_t ANow) {
        Clock.Now = ANow;
        AMaterial.GetTexture();
        return AMaterial.ActiveFrame();
    }

    TextureTestData Data;
    FakeTextureFactory Factory{false};
    FakeTickClock Clock;
};

TEST_F(AnimMaterialTest, FramesHoldTheirArtInTexturesSizedForTheLargest) {
    TAnimMaterial* material = Make(5);
    ASSERT_EQ(material->FrameCount(), 3);
    EXPECT_EQ(material->RealWidth(), TextureTestData::StaticWidth(7));
    EXPECT_EQ(material->RealHeight(), TextureTestData::StaticHeight(7));
    // The largest frame decides the size for every frame, so the texture does not change its
    // dimensions during the animation.
    EXPECT_EQ(material->TextureWidth(), 16);
    EXPECT_EQ(material->TextureHeight(), 16);
    // Frame 0 is static 5: 7 x 8 pixels at the top-left corner.
    EXPECT_TRUE(material->HitTest(6, 7));
    EXPECT_FALSE(material->HitTest(7, 7));
    EXPECT_FALSE(material->HitTest(6, 8));
    material->DelRef();
}

TEST_F(AnimMaterialTest, ScheduleShowsFrameZeroForStartIntervalAndNeverCatchesUp) {
    TAnimMaterial* material = Make(5, 1000);
    EXPECT_EQ(material->NextChange(), 1500u);
    struct Step {
        uint32_t Now;
        int Frame;
    };
    // Frame 0 lasts 500 ticks and the others 200: from 1000 the changes fall at 1500 and 1700. The
    // next is due at 1900, but the draw comes at 9000 and moves on by one, back to frame 0. Its
    // 500 ticks count from that draw, hence 9500.
    const Step steps[] = {
        {1499, 0},
        {1500, 1},
        {1699, 1},
        {1700, 2},
        // Long after the next change: one frame on, not three.
        {9000, 0},
        {9499, 0},
        {9500, 1},
    };
    for (const Step& step : steps)
        EXPECT_EQ(DrawAt(*material, step.Now), step.Frame) << "at " << step.Now;
    material->DelRef();
}

TEST_F(AnimMaterialTest, FrameIntervalZeroAdvancesAtEveryDrawAfterFrameZero) {
    TAnimMaterial* material = Make(9, 0);
    EXPECT_EQ(DrawAt(*material, 99), 0);
    // Frame 0 lasts 100 ticks. After it the interval is 0, so draws at the same tick go on to 1, 2
    // and back to 0, which then waits until 200.
    EXPECT_EQ(DrawAt(*material, 100), 1);
    EXPECT_EQ(DrawAt(*material, 100), 2);
    EXPECT_EQ(DrawAt(*material, 100), 0);
    EXPECT_EQ(DrawAt(*material, 100), 0);
    EXPECT_EQ(DrawAt(*material, 200), 1);
    material->DelRef();
}

TEST_F(AnimMaterialTest, TicksCompareWithoutSign) {
    // 0x7FFFFF00 + 500 lies past 2^31: a signed compare would take it as negative and move on.
    TAnimMaterial* material = Make(5, 0x7FFFFF00u);
    // Only 255 ticks have passed since the start, fewer than the 500 of frame 0.
    EXPECT_EQ(DrawAt(*material, 0x7FFFFFFFu), 0);
    EXPECT_EQ(DrawAt(*material, 0x7FFFFF00u + 500u), 1);
    material->DelRef();
}

TEST_F(AnimMaterialTest, FrameCountIsClampedToTheFrameTable) {
    TAnimMaterial* material = Make(7, 0);
    EXPECT_EQ(material->FrameCount(), 64);
    uint32_t now = 0;
    // One draw per tick moves one frame on, so 63 draws reach the last of the 64 frames and the
    // next wraps to 0.
    for (int i = 0; i < 63; ++i)
        DrawAt(*material, ++now);
    EXPECT_EQ(material->ActiveFrame(), 63);
    EXPECT_EQ(DrawAt(*material, ++now), 0);
    material->DelRef();
}

TEST_F(AnimMaterialTest, FramesOutsideTheStaticsOfTheArtIndexAreEmpty) {
    TAnimMaterial* material = Make(8, 0);
    ASSERT_EQ(material->FrameCount(), 3);
    EXPECT_TRUE(material->HitTest(1, 1));
    // Frame 1 names static 108, past the index; frame 2 static -1, which is terrain art.
    for (int frame : {1, 2}) {
        EXPECT_EQ(DrawAt(*material, 100u * uint32_t(frame)), frame);
        EXPECT_FALSE(material->HitTest(1, 1));
        // An empty frame still has the common size, though no pixel in it can be hit.
        EXPECT_EQ(material->Graphic().size(), QSize(16, 16));
    }
    material->DelRef();
}

TEST_F(AnimMaterialTest, EachFrameTextureIsMadeOnceAtItsFirstDrawAndAllAreHandedBack) {
    TAnimMaterial* material = Make(9, 0);
    const GLuint first = material->GetTexture();
    // The clock has not moved, so the same frame is drawn and its texture reused.
    EXPECT_EQ(material->GetTexture(), first);
    Clock.Now = 100;
    const GLuint second = material->GetTexture();
    EXPECT_NE(second, first);
    // The third frame was never drawn and has no texture.
    EXPECT_EQ(Factory.Created.size(), 2u);
    material->DelRef();
    // DelRef drops the last reference, and both textures go back to the factory that made them.
    EXPECT_EQ(Factory.Deleted, (std::vector<GLuint>{first, second}));
}

} // namespace
