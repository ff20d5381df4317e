/*
 * Checks the range operations of a bit set against bit-by-bit references: a vector<bool> for
 * writes and single reads for AllSet. The set sizes, 200 and 70, are not multiples of 64, and
 * several runs start at, end at or cross bit 64 or the end of the set, where a boundary mistake
 * shows.
 */
#include "world/bit_set.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(BitSet, RunsMatchSettingEachBitAndStayInsideTheSet) {
    struct Row {
        uint64_t first, count;
    };
    // {60, 8} covers bits 60 to 67 and so crosses bit 64; {130, 100} asks for bits up to 229 and
    // must stop at 199.
    const Row rows[] = {{0, 0},   {0, 1},    {3, 5},     {60, 8},  {63, 1},
                        {64, 64}, {10, 180}, {130, 100}, {199, 1}, {150, 1000}};
    for (const bool value : {true, false})
        for (const Row& row : rows) {
            // Starting from the opposite value makes each written bit visible.
            TBitSet set(200, !value);
            std::vector<bool> reference(200, !value);
            set.SetRange(row.first, row.count, value);
            for (uint64_t i = row.first; i < row.first + row.count && i < 200; ++i)
                reference[i] = value;
            for (uint64_t i = 0; i < 200; ++i)
                ASSERT_EQ(set.Get(i), reference[i]) << row.first << "+" << row.count << " bit " << i;
            EXPECT_EQ(set.CountSet(), uint64_t(std::count(reference.begin(), reference.end(), true)));
        }
}

TEST(BitSet, AllSetMatchesReadingEachBitOfTheRun) {
    const uint64_t runs[][2] = {{0, 0},    {0, 1},    {3, 5},   {56, 8},  {60, 8},     {63, 1},  {64, 64},
                                {10, 180}, {130, 70}, {199, 1}, {199, 2}, {150, 1000}, {200, 0}, {250, 1}};
    for (const int64_t cleared :
         {int64_t(-1), int64_t(0), int64_t(7), int64_t(63), int64_t(64), int64_t(199)}) {
        TBitSet set(200, true);
        if (cleared >= 0)
            set.Set(uint64_t(cleared), false);
        for (const auto& run : runs) {
            // An empty run counts as all set only when it starts inside: {0, 0} gives true, {200,
            // 0} gives false.
            bool expected = run[0] < 200 && run[0] + run[1] <= 200;
            for (uint64_t i = run[0]; expected && i < run[0] + run[1]; ++i)
                expected = set.Get(i);
            EXPECT_EQ(set.AllSet(run[0], run[1]), expected)
                << run[0] << "+" << run[1] << " without " << cleared;
        }
    }
}

TEST(BitSet, OutsideTheSetReadsFalseAndWritesNothing) {
    TBitSet set(70, true);
    EXPECT_EQ(set.CountSet(), 70u);
    EXPECT_FALSE(set.Get(70));
    set.Set(70);
    set.SetRange(80, 5, true);
    EXPECT_EQ(set.CountSet(), 70u);
    set.SetAll(false);
    EXPECT_EQ(set.CountSet(), 0u);
    set.SetAll(true);
    EXPECT_EQ(set.CountSet(), 70u);
}

} // namespace
