/*
 * Checks the shared numbering of terrain and statics, in which a static's list id is its tile
 * number plus 0x4000. One table runs search texts through ParseTileSearch, and a last test asks
 * TileListID for a cell and a static with the same number.
 */
#include "world/tile_list_id.h"

#include "world/map_cell.h"
#include "world/static_item.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct SearchRow {
    const char* name;
    const char16_t* text;
    bool terrain; // cbTerrain checked
    std::optional<int64_t> id;
};

std::ostream& operator<<(std::ostream& AStream, const SearchRow& ARow) {
    return AStream << ARow.name;
}

class TileSearchTest : public ::testing::TestWithParam<SearchRow> {};

TEST_P(TileSearchTest, TheTextGivesTheListIdToLookFor) {
    EXPECT_EQ(ParseTileSearch(QString::fromUtf16(GetParam().text), GetParam().terrain), GetParam().id);
}

// A final S or T overrides the checkbox: $10S gives 0x10 + 0x4000 = 0x4010 although terrain is
// checked. The suffix needs a number before it. In the last row the sum is 0x80003FFF, too large
// for a signed 32-bit integer, hence the 64-bit id.
const SearchRow kSearches[] = {
    {"HexTerrainWhenTerrainIsChecked", u"$10", true, 0x10},
    {"HexStaticWhenItIsNot", u"$10", false, 0x4010},
    {"StaticSuffixWins", u"$10S", true, 0x4010},
    {"TerrainSuffixWins", u"16T", false, 16},
    {"SingleLetterIsNoSuffix", u"S", true, std::nullopt},
    {"DollarAlone", u"$", true, std::nullopt},
    {"Empty", u"", true, std::nullopt},
    {"HexDigitsWithoutDollar", u"1F", true, std::nullopt},
    {"LargeStaticDoesNotWrap", u"$7FFFFFFFS", true, int64_t(0x7FFFFFFF) + 0x4000},
};

INSTANTIATE_TEST_SUITE_P(Rows, TileSearchTest, ::testing::ValuesIn(kSearches),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

TEST(TileListID, AStaticCarriesTheStaticOffset) {
    TMapCell cell;
    cell.SetTileID(7);
    TStaticItem item;
    item.SetTileID(7);
    EXPECT_EQ(TileListID(cell), 7);
    EXPECT_EQ(TileListID(item), 0x4007);
}

} // namespace
