// The bitmap font's table, widths, heights and glyph placement, and where a label starts.
#include "render/gl_font.h"
#include "render/gl_text.h"

#include "render_fakes.h"
#include "support/program_resource_writer.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// '-' moves back one pixel first; '2' has a second record that must never be used.
using ProgramResources::FontMetrics;
using ProgramResources::Glyph;

// Each record gives the character, left offset, advance, width, height and the texture corners X1,
// Y1, X2, Y2. The two records of '2' differ in each measure, so taking the wrong one would change
// an expected number below.
const std::vector<Glyph> kGlyphs = {
    {'-', -1, 5, 4, 2, 0.25f, 0.5f, 0.75f, 1.0f}, {'1', 1, 6, 5, 9, 0, 0, 0.5f, 0.5f},
    {'2', 0, 7, 6, 10, 0.5f, 0, 1, 0.5f},         {'2', 9, 9, 9, 20, 0, 0, 1, 1},
    {'A', 0, 8, 8, 11, 0, 0.5f, 0.5f, 1},
};

class GLFontTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running on a table that failed to load.
    void SetUp() override { ASSERT_TRUE(font.LoadFontInfo(FontMetrics(3, kGlyphs))); }

    // The font is built from the factory, so the factory has to be declared first; it is then also
    // destroyed last.
    FakeTextureFactory factory;
    TGLFont font{factory};
};

TEST_F(GLFontTest, TheTableIsReadFieldByFieldAndTheFirstRecordOfACharacterCounts) {
    EXPECT_EQ(font.SpaceWidth, 3);
    ASSERT_EQ(font.FontInfo.size(), kGlyphs.size());
    const TFontInfo& minus = font.FontInfo[0];
    EXPECT_EQ(minus.LeftOffset, -1);
    EXPECT_EQ(minus.Advance, 5);
    EXPECT_EQ(minus.Width, 4);
    EXPECT_EQ(minus.Height, 2);
    EXPECT_EQ(minus.X1, 0.25f);
    EXPECT_EQ(minus.Y1, 0.5f);
    EXPECT_EQ(minus.X2, 0.75f);
    EXPECT_EQ(minus.Y2, 1.0f);
    // The unused second '2' keeps its slot at index 3, which is why 'A' is found at 4 and not at
    // 3.
    EXPECT_EQ(font.GetCharIndex('2'), 2);
    EXPECT_EQ(font.GetCharIndex('A'), 4);
    EXPECT_EQ(font.GetCharIndex('x'), -1);
    // A space has no record of its own; its advance comes from SpaceWidth instead.
    EXPECT_EQ(font.GetCharIndex(' '), -1);
}

TEST(GLFontTable, ARemainderShorterThanARecordIsIgnoredAndMissingSpaceAdvanceFails) {
    FakeTextureFactory factory;
    TGLFont font(factory);
    QByteArray bytes = FontMetrics(7, {kGlyphs[0], kGlyphs[1]});
    // If these 24 bytes were taken for a glyph, its character would be 0x55, which is 'U'; the
    // lookup of 'U' below would then find it.
    bytes.append(24, '\x55');
    ASSERT_TRUE(font.LoadFontInfo(bytes));
    EXPECT_EQ(font.SpaceWidth, 7);
    ASSERT_EQ(font.FontInfo.size(), 2u);
    EXPECT_EQ(font.FontInfo[1].Character, '1');
    EXPECT_EQ(font.GetCharIndex('U'), -1);

    // One byte is too short for the space advance. The failed load must also drop the two glyphs
    // of the earlier load, so that no lookup finds stale records.
    EXPECT_FALSE(font.LoadFontInfo(QByteArray(1, '\x01')));
    EXPECT_TRUE(font.FontInfo.empty());
    EXPECT_EQ(font.GetCharIndex('-'), -1);
}

struct MeasureRow {
    const char* name;
    const char* text;
    int32_t width, height;
};

class GLFontMeasureTest : public GLFontTest, public ::testing::WithParamInterface<MeasureRow> {};

TEST_P(GLFontMeasureTest, WidthsSumTheOffsetsAndAdvancesAndHeightsTakeTheTallestGlyph) {
    const MeasureRow& row = GetParam();
    EXPECT_EQ(font.GetTextWidth(row.text), row.width);
    EXPECT_EQ(font.GetTextHeight(row.text), row.height);
}

// A glyph adds its left offset and its advance, so "-12" is 4 + 7 + 7 = 18 wide, and its height is
// the largest of 2, 9 and 10. A space adds width but no height, also at the end of a text: "1 - "
// is 17 wide.
const MeasureRow kMeasures[] = {
    {"MinusAndTwoDigits", "-12", (-1 + 5) + (1 + 6) + (0 + 7), 10},
    {"ASpace", " ", 3, 0},
    {"Empty", "", 0, 0},
    {"UnknownCharactersCountNothing", "x1y", 7, 9},
    {"SpacesBetweenGlyphs", "1 - ", 7 + 3 + 4 + 3, 9},
};

INSTANTIATE_TEST_SUITE_P(Rows, GLFontMeasureTest, ::testing::ValuesIn(kMeasures),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST_F(GLFontTest, GlyphsArePlacedAfterTheirLeftOffsetAndUnknownCharactersDoNotMoveThePen) {
    std::vector<std::pair<char, QPoint>> placed;
    font.LayoutText(10, 5, "-1x 2", [&](const TFontInfo& AGlyph, int32_t AX, int32_t AY) {
        placed.emplace_back(char(AGlyph.Character), QPoint(AX, AY));
    });
    // '-' at 10 - 1; '1' at 9 + 5 + 1; 'x' skipped; the space moves 3; '2' at 15 + 6 + 3.
    const std::vector<std::pair<char, QPoint>> expected = {
        {'-', QPoint(9, 5)}, {'1', QPoint(15, 5)}, {'2', QPoint(24, 5)}};
    EXPECT_EQ(placed, expected);
    // Both records of '2' carry the same character, so the list above can't tell them apart; the
    // height 10 can, as the second record has 20.
    EXPECT_EQ(font.FontInfo[size_t(font.GetCharIndex('2'))].Height, 10) << "the first record of '2' is drawn";
}

struct LabelRow {
    const char* name;
    const char* text;
    TScreenRect rect;
    QPoint origin;
};

class GLTextOriginTest : public GLFontTest, public ::testing::WithParamInterface<LabelRow> {};

// The origin is the rectangle's left and top plus half of the space left over, which is negative
// when the label overhangs.
TEST_P(GLTextOriginTest, ALabelIsCentredWithHalvesRoundedTowardZeroAtTheHeightOfA) {
    const LabelRow& row = GetParam();
    const TGLText label(font, row.text);
    EXPECT_EQ(label.Width, font.GetTextWidth(row.text));
    // The glyphs of these labels are at most 10 high, so 11 can only come from the record of 'A',
    // which none of the texts contains.
    EXPECT_EQ(label.Height, 11) << "every label has the height of A";
    EXPECT_EQ(label.Origin(row.rect), row.origin);
}

// The rectangles are left, top, right, bottom. In the first row the offsets 15 and 16 are added to
// 100 and 200, and in the third -4 is added to 50.
const LabelRow kLabels[] = {
    // "12" is 7 + 7 = 14 wide: (44 - 14) / 2 = 15; (44 - 11) / 2 = 16.
    {"InACell", "12", {100, 200, 144, 244}, QPoint(115, 216)},
    // "-" is 4 wide: (44 - 4) / 2 = 20, even for a text of spaces and unknown characters.
    {"Minus", "-", {0, 0, 44, 44}, QPoint(20, 16)},
    // Wider than the rectangle: (10 - 18) / 2 = -4; (10 - 11) / 2 rounds to 0, not -1.
    {"WiderThanTheRectangle", "-12", {50, 50, 60, 60}, QPoint(46, 50)},
    // "1 1" is 17 wide: (4 - 17) / 2 is -6 toward zero, where a shift would give -7; likewise
    // (8 - 11) / 2 is -1, not -2.
    {"OddOverhang", "1 1", {0, 0, 4, 8}, QPoint(-6, -1)},
};

INSTANTIATE_TEST_SUITE_P(Rows, GLTextOriginTest, ::testing::ValuesIn(kLabels),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

} // namespace
