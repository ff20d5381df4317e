/*
 * Checks the text lists that switch tile ids in a bit set. The same text is applied twice, once
 * with the effect that clears list ids in a full set and once with the effect that sets static
 * numbers in an empty one. changedBits then reports the difference from the starting value. A last
 * test reads lists from disk and checks the error for a path that cannot be read.
 */
#include "world/tile_id_list_file.h"

#include "gamedata/data_file_error.h"
#include "support/file_bytes.h"
#include "world/bit_set.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// 16 terrain-like ids and 8 statics: list ids 0 to $4007, static numbers 0 to 8 for the lights.
constexpr uint64_t kVisibleSize = 0x4000 + 8;
// Holds one static more than the visible set, so S6-100 stops at 8 here but at 0x4007, static 7,
// there.
constexpr uint64_t kLightSize = 8 + 1;

// Gives the positions in ascending order, whatever order the text named them in, so the expected
// lists must be ascending too.
std::vector<uint64_t> changedBits(const TBitSet& ASet, bool AInitial) {
    std::vector<uint64_t> bits;
    for (uint64_t i = 0; i < ASet.Size(); ++i)
        if (ASet.Get(i) != AInitial)
            bits.push_back(i);
    return bits;
}

struct ListRow {
    const char* name;
    const char* text;
    std::vector<uint64_t> hidden; // unused.txt: the list ids it clears
    std::vector<uint64_t> lights; // vlight.txt: the static numbers it sets
};

std::ostream& operator<<(std::ostream& AStream, const ListRow& ARow) {
    return AStream << ARow.name;
}

class TileIdListFileTest : public ::testing::TestWithParam<ListRow> {};

TEST_P(TileIdListFileTest, EachFileChangesOnlyItsListedIds) {
    TBitSet visible(kVisibleSize, true);
    ApplyTileIdList(visible, GetParam().text, kUnusedTilesEffect);
    EXPECT_EQ(changedBits(visible, true), GetParam().hidden);

    TBitSet lights(kLightSize, false);
    ApplyTileIdList(lights, GetParam().text, kLightTilesEffect);
    EXPECT_EQ(changedBits(lights, false), GetParam().lights);
}

// A static number n clears list id 0x4000 + n, as S5 does with 0x4005, but sets light n itself. T
// lines leave the lights alone. Bad lines are skipped without ending the list: T3 after Sx and T1-
// still counts, even with a lone carriage return behind it.
const ListRow kRows[] = {
    {"TerrainRange", "T100-102\r\n", {100, 101, 102}, {}},
    {"OneStatic", "S5\n", {0x4005}, {5}},
    {"LowerCaseCountsNowhere", "s5\r\nt6\r\n", {}, {}},
    {"CommentAndBadNumbers", "# a comment\nSx\nT1-\nT3\r", {3}, {}},
    {"RangePastTheEnd", "S6-100\n", {0x4006, 0x4007}, {6, 7, 8}},
    {"ReversedRangeIsEmpty", "T9-7\n", {}, {}},
    {"LeadingHyphenIsNoNumber", "T-2-1\n", {}, {}},
    // Cut to the set before the run, and the static offset cannot overflow 32 bits.
    {"WholeIntegerRange",
     "T0-$7FFFFFFF\nS$7FFFFFF0-$7FFFFFFF\n",
     [] {
         // T numbers are not stopped at the first static id, so the T line alone clears the whole
         // set. The S line begins far past the end and adds nothing.
         std::vector<uint64_t> all;
         for (uint64_t i = 0; i < kVisibleSize; ++i)
             all.push_back(i);
         return all;
     }(),
     {}},
    {"HexAndSpaces", "S $2\nT$10\n", {0x10, 0x4002}, {2}},
};

INSTANTIATE_TEST_SUITE_P(Rows, TileIdListFileTest, ::testing::ValuesIn(kRows),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST(TileIdListFile, FilesAddUpAndAnUnreadableOneRaisesWithItsName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFileBytes(dir.filePath(QStringLiteral("a.txt")), "S1\r\n");
    WriteFileBytes(dir.filePath(QStringLiteral("b.txt")), "S3\r\n");
    // One set is passed to both calls without a reset, so bit 1 from the first file must survive
    // the second.
    TBitSet lights(kLightSize, false);
    ApplyTileIdListFile(lights, dir.filePath(QStringLiteral("a.txt")), kLightTilesEffect);
    ApplyTileIdListFile(lights, dir.filePath(QStringLiteral("b.txt")), kLightTilesEffect);
    EXPECT_EQ(changedBits(lights, false), (std::vector<uint64_t>{1, 3}));

    // A folder of that name exists but cannot be read as a file.
    const QString folder = dir.filePath(QStringLiteral("vlight.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    try {
        ApplyTileIdListFile(lights, folder, kLightTilesEffect);
        FAIL() << "no error";
    } catch (const EDataFileError& e) {
        EXPECT_EQ(e.FileName(), folder);
    }
}

} // namespace
