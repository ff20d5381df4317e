/*
 * Checks where the two splitters of the tile page end up when lists are hidden or shown, when the
 * user lets go of a splitter and when the page is resized. Each test builds a layout with known
 * positions, calls its handlers directly and compares the resulting numbers. Hiding a list parks
 * its splitter and keeps the old top in a tag; showing the list takes that top back and sets the
 * tag to 0, so results often depend on the calls made before.
 */
#include "render/tile_page_layout.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

constexpr int kGroupsTop = 52;
constexpr int kBoxBottom = 600;

// The defaults leave 373 - 242 - 5 = 126 pixels for the tile list, well above its minimum, so no
// limit interferes unless a test asks for it.
TTilePageLayout page(int AGroupTop = 242, int ATileTop = 373) {
    TTilePageLayout layout;
    layout.GroupsTop = kGroupsTop;
    layout.RandomBoxBottom = kBoxBottom;
    layout.GroupSplitter.Top = AGroupTop;
    layout.TileSplitter.Top = ATileTop;
    return layout;
}

// The part of the state one handler changes.
struct Side {
    int top;
    int height;
    bool enabled;
    bool visible;
    int tag;
    bool operator==(const Side&) const = default;
};

void PrintTo(const Side& ASide, std::ostream* AOut) {
    *AOut << "top " << ASide.top << " height " << ASide.height << (ASide.enabled ? " enabled" : " disabled")
          << (ASide.visible ? " shown" : " hidden") << " tag " << ASide.tag;
}

// Side is filled by position, so the order here must match its fields; swapping the two flags, or
// two of the numbers, would still compile.
Side groups(const TTilePageLayout& A) {
    return {A.GroupSplitter.Top, A.GroupSplitter.Height, A.GroupSplitter.Enabled, A.GroupsVisible,
            A.GroupListTag};
}

Side random(const TTilePageLayout& A) {
    return {A.TileSplitter.Top, A.TileSplitter.Height, A.TileSplitter.Enabled, A.RandomListVisible,
            A.RandomListTag};
}

// checked becomes AutoHideGroupList and anyBox is the handler's argument. The tree is hidden only
// when both are true.
struct GroupCase {
    const char* name;
    bool checked;
    bool anyBox;
    // Hidden before (parked, with a remembered place), or shown at 242.
    bool hiddenBefore;
    Side expected;
};

void PrintTo(const GroupCase& ACase, std::ostream* AOut) {
    *AOut << ACase.name;
}

class GroupListAutoHide : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupListAutoHide, TheBoxesDecideTheTree) {
    const GroupCase& c = GetParam();
    TTilePageLayout layout = page();
    if (c.hiddenBefore) {
        // Hides the tree through the handler itself, relying on AutoHideGroupList being on in a
        // new layout. The check makes sure that 242 was remembered before the real case starts.
        layout.AutoHideGroupListClick(true);
        ASSERT_EQ(groups(layout), (Side{kGroupsTop + 4, 1, false, false, 242}));
    }
    layout.AutoHideGroupList = c.checked;
    layout.AutoHideGroupListClick(c.anyBox);
    EXPECT_EQ(groups(layout), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupListAutoHide,
    ::testing::Values(
        GroupCase{"ABoxHidesTheTreeAndParksItsSplitter", true, true, false, {56, 1, false, false, 242}},
        GroupCase{"NoBoxKeepsItShown", true, false, false, {242, 5, true, true, 0}},
        GroupCase{"NoBoxBringsItBackToItsPlace", true, false, true, {242, 5, true, true, 0}},
        GroupCase{"HidingAgainKeepsThePlaceToComeBackTo", true, true, true, {56, 1, false, false, 242}},
        GroupCase{"UncheckingShowsItAtItsPlace", false, true, true, {242, 5, true, true, 0}},
        GroupCase{"UncheckedItStaysShown", false, true, false, {242, 5, true, true, 0}}),
    [](const auto& AInfo) { return std::string(AInfo.param.name); });

// The list is hidden when checked is true and randomChecked is false. withSender decides whether
// hiding a shown list remembers its splitter's place.
struct RandomCase {
    const char* name;
    bool checked;
    bool randomChecked;
    bool withSender;
    bool hiddenBefore;
    Side expected;
};

void PrintTo(const RandomCase& ACase, std::ostream* AOut) {
    *AOut << ACase.name;
}

class RandomListAutoHide : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomListAutoHide, TheDrawOptionsDecideTheList) {
    const RandomCase& c = GetParam();
    TTilePageLayout layout = page();
    if (c.hiddenBefore) {
        // Hidden with a sender, so the tag holds 373. The case with no sender that follows must
        // leave that value alone instead of clearing it.
        layout.AutoHideRandomListClick(false, true);
        ASSERT_EQ(random(layout), (Side{kBoxBottom + 3, 1, false, false, 373}));
    }
    layout.AutoHideRandomList = c.checked;
    layout.AutoHideRandomListClick(c.randomChecked, c.withSender);
    EXPECT_EQ(random(layout), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomListAutoHide,
    ::testing::Values(
        RandomCase{"TheTileListHidesItAndRemembersWithASender",
                   true,
                   false,
                   true,
                   false,
                   {603, 1, false, false, 373}},
        RandomCase{"WithoutASenderNothingIsRemembered", true, false, false, false, {603, 1, false, false, 0}},
        RandomCase{"TheRandomTileKeepsItShown", true, true, true, false, {373, 5, true, true, 0}},
        RandomCase{"TheRandomTileBringsItBack", true, true, true, true, {373, 5, true, true, 0}},
        RandomCase{
            "TheShowEventKeepsTheRememberedPlace", true, false, false, true, {603, 1, false, false, 373}},
        RandomCase{"UncheckingShowsItAtItsPlace", false, false, false, true, {373, 5, true, true, 0}}),
    [](const auto& AInfo) { return std::string(AInfo.param.name); });

// The first click hides the list without a sender and leaves the tag at 0. The second therefore
// has no place to return to and measures the default height up from the bottom of the box. This
// plain test may share the suite's name because the parameterized one is registered with the
// prefix Cases/.
TEST(RandomListAutoHide, ShownWithNoRememberedPlaceItGetsADefaultHeight) {
    TTilePageLayout layout = page();
    layout.AutoHideRandomListClick(false, false);
    layout.AutoHideRandomListClick(true, true);
    EXPECT_EQ(random(layout),
              (Side{kBoxBottom - TTilePageLayout::kDefaultRandomBoxHeight, 5, true, true, 0}));
}

// Tops as the user left them and as the handler should leave them. In these rows only the released
// splitter moves; the other keeps its place.
struct MoveCase {
    const char* name;
    // The splitter that the user let go of.
    bool tile;
    int groupTop;
    int tileTop;
    int expectedGroupTop;
    int expectedTileTop;
};

void PrintTo(const MoveCase& ACase, std::ostream* AOut) {
    *AOut << ACase.name;
}

class SplitterPlacement : public ::testing::TestWithParam<MoveCase> {};

// The tile list keeps 64 pixels between the splitters; the group splitter stays at or below the
// tree's top and the tile splitter's bottom at or above the random box's bottom.
TEST_P(SplitterPlacement, TheTileListKeepsItsMinimumHeight) {
    const MoveCase& c = GetParam();
    TTilePageLayout layout = page(c.groupTop, c.tileTop);
    if (c.tile)
        layout.TileListMoved();
    else
        layout.GroupListMoved();
    EXPECT_EQ(layout.GroupSplitter.Top, c.expectedGroupTop);
    EXPECT_EQ(layout.TileSplitter.Top, c.expectedTileTop);
}

// With the tile splitter at 373 the group splitter may go down to 373 - 5 - 64 = 304, which is
// left as it is. One pixel further, 305, is set to 303 and not to 304. The tile splitter mirrors
// this: 311 stays and 310 becomes 312. At the bottom, 598 goes back to 600 - 5 = 595.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitterPlacement,
    ::testing::Values(MoveCase{"InsideTheLimits", false, 242, 373, 242, 373},
                      MoveCase{"BothInsideTheLimits", true, 242, 373, 242, 373},
                      MoveCase{"GroupAtTheLimit", false, 373 - 5 - 64, 373, 304, 373},
                      MoveCase{"GroupIntoTheTileList", false, 373 - 5 - 63, 373, 303, 373},
                      MoveCase{"GroupAboveTheTree", false, 10, 373, kGroupsTop, 373},
                      MoveCase{"GroupAtTheTree", false, kGroupsTop, 373, kGroupsTop, 373},
                      MoveCase{"TileAtTheLimit", true, 242, 242 + 5 + 64, 242, 311},
                      MoveCase{"TileIntoTheTileList", true, 242, 242 + 5 + 63, 242, 312},
                      MoveCase{"TilePastTheBox", true, 242, 598, 242, 595},
                      MoveCase{"TileAtTheBoxBottom", true, 242, 595, 242, 595}),
    [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST(SplitterPlacement, ThePlaceOfAPageWithoutItsSizeWaits) {
    TTilePageLayout layout = page(242, 373);
    layout.Placed = false;
    // Stands for a page that has no real size yet. If it counted, the hidden random list's
    // splitter would be parked at 30 + 3 = 33; it stays at 373 until Placed is true.
    layout.RandomBoxBottom = 30;
    layout.AutoHideGroupList = false;
    layout.GroupListTag = 200;
    layout.AutoHideGroupListClick(false);
    layout.AutoHideRandomListClick(false, false);
    layout.PageResized();
    // The top comes from GroupListTag, not from the 242 the page started with, and it survives the
    // later resize as well.
    EXPECT_EQ(layout.GroupSplitter.Top, 200);
    EXPECT_EQ(layout.TileSplitter.Top, 373);
    layout.Placed = true;
    layout.RandomBoxBottom = kBoxBottom;
    layout.PageResized();
    EXPECT_EQ(layout.GroupSplitter.Top, 200);
    EXPECT_EQ(layout.TileSplitter.Top, kBoxBottom + 3);
}

TEST(SplitterPlacement, AHiddenListsSplitterStaysParked) {
    TTilePageLayout layout = page();
    layout.AutoHideGroupListClick(true);
    layout.AutoHideRandomListClick(false, true);
    layout.RandomBoxBottom = 700;
    layout.PageResized();
    EXPECT_EQ(layout.GroupSplitter.Top, kGroupsTop + 4);
    // The parked place follows the bottom of the box, 700 + 3, while the group splitter above
    // depends on GroupsTop, which did not change.
    EXPECT_EQ(layout.TileSplitter.Top, 703);
}

} // namespace
