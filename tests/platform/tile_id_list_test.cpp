/*
 * Checks the parser of tile ID lists, which turns lines into ranges and silently skips those that
 * do not fit.
 */
#include "platform/tile_id_list.h"

#include <gtest/gtest.h>

namespace {

struct Row {
    QByteArray text;
    std::vector<TTileIdRange> ranges;
};

TEST(TileIdList, OnlyWellFormedSAndTLinesCount) {
    // A lone CR also ends a line. Prefixes choose the base: binary %11 is 3 and octal &17 is 15.
    // In "S10--2" the second dash is a sign, and the descending range is kept.
    const Row rows[] = {
        {"T3", {{'T', 3, 3}}},
        {"S$10-$12", {{'S', 0x10, 0x12}}},
        {"T 7", {{'T', 7, 7}}},
        {"T7 ", {}},
        {"T-5", {}},
        {"S10--2", {{'S', 10, -2}}},
        {"# T3", {}},
        {"t3\nx3\n\n", {}},
        {"S1\r\nS2\rS3\nT4", {{'S', 1, 1}, {'S', 2, 2}, {'S', 3, 3}, {'T', 4, 4}}},
        {"S1\r\r\nS2", {{'S', 1, 1}, {'S', 2, 2}}},
        {"S%11-&17", {{'S', 3, 15}}},
        {"S5-", {}},
        {"S", {}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ParseTileIdList(row.text), row.ranges) << row.text.toStdString();
}

} // namespace
