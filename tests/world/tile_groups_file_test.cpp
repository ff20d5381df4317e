/*
 * Feeds XML text to ReadTileGroups and compares the resulting tree with plain Group values. The
 * read helper puts the text in a buffer, and simple turns the nodes into Groups that can be
 * compared and printed. The tests cover number forms and ignored elements, dropped characters, the
 * nesting limit, and the line reported for malformed XML.
 */
#include "world/tile_groups_file.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A group as the tests write it: name, depth, ids and sub-groups.
struct Group {
    std::string name;
    uint16_t nodes;
    std::vector<int32_t> tiles;
    std::vector<Group> children;
    // Compares the sub-groups too, so one comparison of the outer lists checks the whole tree.
    bool operator==(const Group&) const = default;
};

void PrintTo(const Group& AGroup, std::ostream* AOut) {
    *AOut << AGroup.name << "(nodes " << AGroup.nodes << ", tiles";
    for (const int32_t id : AGroup.tiles)
        *AOut << " " << id;
    *AOut << ") {";
    for (const Group& child : AGroup.children) {
        PrintTo(child, AOut);
        *AOut << "; ";
    }
    *AOut << "}";
}

// Calls itself for the children, so the check that Count equals the number of ids runs at every
// depth of the tree. A mismatch is reported with the group's name and the conversion goes on.
std::vector<Group> simple(const std::vector<TTileGroupNode>& ANodes) {
    std::vector<Group> groups;
    for (const TTileGroupNode& node : ANodes) {
        EXPECT_EQ(node.Info.Count, int32_t(node.Info.Tiles.size())) << node.Name.toStdString();
        groups.push_back({node.Name.toStdString(), node.Info.Nodes, node.Info.Tiles, simple(node.Children)});
    }
    return groups;
}

std::vector<Group> read(const QByteArray& AXml) {
    QBuffer buffer;
    // The data must be set before opening, because QBuffer ignores setData while it is open.
    buffer.setData(AXml);
    buffer.open(QIODevice::ReadOnly);
    return simple(ReadTileGroups(buffer));
}

TEST(TileGroupsFile, AFileIsReadToItsTree) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Anything>
  <!-- a comment, text and a stray tile at the top are ignored -->
  some text
  <tile id="1"/>
  <GenericNode Name="Walls" NODES="-1">
    <Item ID="5"/>
    <land id="5"/>
    <tile/>
    <tile id="x"/>
    <TILE id=" $10"/>
    <item id="70000"/>
    <genericnode name="Stone" nodes="1">
      <tile id="%11"/>
      <genericnode name="Deep"><item id="&amp;17"/></genericnode>
    </genericnode>
    <other><genericnode name="Hidden"><tile id="9"/></genericnode></other>
  </GenericNode>
  <genericnode/>
  <genericnode name="first" NAME="Second" nodes="65536"><tile id="2"/><tile id="2"/></genericnode>
  <genericnode name="Bad" nodes="-2"/>
  <genericnode name="Big" nodes="70000"/>
  <genericnode name="Text" nodes="x"/>
  <genericnode name="Ель€"/>
</Anything>
)";
    // Item ids gain 0x4000 while tile and land ids stay as written, so 5 gives 0x4005 and then 5.
    // The prefixes select the base: $10 is 16, %11 is 3 and &17 is 15, stored as 0x400F. Ids keep
    // file order and duplicates. For the depth, -1 becomes 65535, 70000 wraps to 70000 - 65536 =
    // 4464, and -2 or text gives 0.
    const std::vector<Group> expected = {
        {"Walls", 65535, {0x4005, 5, 0x10, 70000 + 0x4000}, {{"Stone", 1, {3}, {{"Deep", 0, {0x400F}, {}}}}}},
        {"NoName", 0, {}, {}},
        {"Second", 0, {2, 2}, {}},
        {"Bad", 0, {}, {}},
        {"Big", 4464, {}, {}},
        {"Text", 0, {}, {}},
        // Cyrillic letters and the euro sign have Windows-1251 codes.
        {"Ель€", 0, {}, {}},
    };
    EXPECT_EQ(read(xml), expected);
}

TEST(TileGroupsFile, CharactersWithoutAWindows1251CodeAreDropped) {
    EXPECT_EQ(read(R"(<r><genericnode name="a✓b"/></r>)"), (std::vector<Group>{{"ab", 0, {}, {}}}));
}

TEST(TileGroupsFile, AGroupNestedTooDeepIsPassedOverWithItsContent) {
    QByteArray xml = "<r>";
    // Opens one group more than the limit, and group i holds tile i. The tile number thus tells
    // which level was reached.
    for (int i = 0; i < kMaxTileGroupDepth + 1; ++i)
        xml += "<genericnode name=\"g" + QByteArray::number(i) + "\"><tile id=\"" + QByteArray::number(i) +
               "\"/>";
    for (int i = 0; i < kMaxTileGroupDepth + 1; ++i)
        xml += "</genericnode>";
    xml += "</r>";
    std::vector<Group> groups = read(xml);
    int depth = 0;
    // Follows the single child downwards until a level is empty. The size assertion keeps front()
    // from looking at an unexpected sibling list, and the final depth shows that just the
    // innermost group was left out.
    for (const std::vector<Group>* level = &groups; !level->empty(); level = &level->front().children) {
        ASSERT_EQ(level->size(), 1u);
        EXPECT_EQ(level->front().tiles, std::vector<int32_t>{depth});
        ++depth;
    }
    EXPECT_EQ(depth, kMaxTileGroupDepth);
}

TEST(TileGroupsFile, ARejectedFileTellsWhere) {
    const QByteArray cases[] = {"", "<r><genericnode name=\"a\"></r>", "<r>\n  <tile id=\"1\">\n</r>"};
    for (const QByteArray& xml : cases) {
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        try {
            ReadTileGroups(buffer);
            ADD_FAILURE() << "accepted: " << xml.toStdString();
        } catch (const TTileGroupsError& e) {
            EXPECT_FALSE(e.Message.isEmpty());
            EXPECT_EQ(e.Line, qint64(xml.count('\n') + 1)) << xml.toStdString();
        }
    }
}

} // namespace
