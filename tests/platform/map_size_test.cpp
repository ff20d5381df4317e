/*
 * Checks that a map size is valid only when both sides lie between 1 and 8191, with rows just
 * inside and outside each limit, where one bad side is enough to fail.
 */
#include "platform/map_size.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

TEST(MapSize, RunsFromOneTo8191BlocksPerSide) {
    const struct Row {
        uint16_t width, height;
        bool valid;
    } rows[] = {
        {1, 1, true},  {8191, 8191, true}, {1, 8191, true},  {0, 5, false},         {5, 0, false},
        {0, 0, false}, {8192, 1, false},   {1, 8192, false}, {65535, 65535, false}, {8192, 8191, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsValidMapSize(row.width, row.height), row.valid) << row.width << " x " << row.height;
}

} // namespace
