/*
 * Builds a land or static tile record from each table row and compares the hint's title, flags
 * line and display time with the row. The list id decides which kind of record is passed: below
 * 0x4000 it is land. Names go in and come back as Windows-1251 and are compared as Unicode.
 */
#include "gamedata/tile_hint_text.h"

#include "gamedata/land_tiledata.h"
#include "gamedata/static_tiledata.h"
#include "platform/cp1251.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

constexpr uint64_t bit(int ABit) {
    return uint64_t(1) << ABit;
}

struct HintRow {
    const char* name;
    int32_t listId;
    uint64_t flags;
    uint16_t texture;
    const char* tileName; // UTF-8
    const char* title;    // UTF-8
    const char* flagsLine;
};

std::ostream& operator<<(std::ostream& AStream, const HintRow& ARow) {
    return AStream << ARow.name;
}

class TileHintTest : public ::testing::TestWithParam<HintRow> {};

TEST_P(TileHintTest, TitleAndFlagsLine) {
    const HintRow& row = GetParam();
    TLandTiledata land;
    TStaticTiledata item;
    // The cast gives both branches the base type, so record refers to land or item itself and not
    // to a copy.
    TTiledata& record = row.listId < 0x4000 ? static_cast<TTiledata&>(land) : item;
    record.Flags = row.flags;
    record.TileName = UTF8ToCP1251(QString::fromUtf8(row.tileName));
    land.TextureID = row.texture;
    const TTileHintText hint = TileHintText(row.listId, record);
    EXPECT_EQ(CP1251ToUTF8(hint.Name), QString::fromUtf8(row.title));
    EXPECT_EQ(hint.Flags, QString::fromUtf8(row.flagsLine));
    // The name counts one byte per Windows-1251 letter. "An Stone Wall" with "Flags = []" is 13 +
    // 10 characters, so 2500 + 200 * 23 = 7100 ms.
    EXPECT_EQ(hint.HideTimeMs(), 2500 + 200 * int(hint.Name.size() + hint.Flags.size()));
}

const HintRow kHints[] = {
    {"ArticleAn", 0x4001, bit(15), 0, "stone wall", "An Stone Wall", "Flags = []"},
    {"ArticleA", 0x4001, bit(14), 0, "stone wall", "A Stone Wall", "Flags = []"},
    {"BothArticleBitsGiveA", 0x4001, bit(14) | bit(15), 0, "STONE", "A Stone", "Flags = []"},
    {"StretchableFirstForTexturedTerrain", 5, bit(0) | bit(6), 3, "grass", "Grass",
     "Flags = [Stretchable, Background, Impassable]"},
    {"NoStretchableForStatics", 0x4005, bit(31), 0, "stairs", "Stairs", "Flags = [StairRight]"},
    {"BitsWithoutTextSayNothing", 0x4002, bit(8) | bit(19) | bit(26) | bit(23), 0, "lamp", "Lamp",
     "Flags = [Lightsource]"},
    {"CyrillicStaysLowerCase", 0x4003, 0, 0, "КАМЕННАЯ стена x", "каменная стена X", "Flags = []"},
    {"OnlyBlanksSeparateWords", 0x4003, 0, 0, "wall-stone  big", "Wall-stone  Big", "Flags = []"},
};

// Row names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, TileHintTest, ::testing::ValuesIn(kHints),
                         [](const auto& AInfo) { return std::string(AInfo.param.name); });

} // namespace
