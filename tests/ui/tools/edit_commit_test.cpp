// The packets of a commit on a one-block map with a write area over its left half: the move
// clamped to the map's edges, altitudes stopped at -128 and 127 (elevate and wheel), the random
// height of terrain, and the targets of an area: only shown (not filtered), editable, real items.
#include "ui/tools/edit_commit.h"

#include "net/packet.h"
#include "render/screen_buffer.h"
#include "world/ghost_tile.h"
#include "world/landscape_fixture.h"
#include "world/world_item_list.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// The whole packet as spaced hex, id byte first. It reads the stream's memory from the start, so
// the stream position does not matter, and a failed comparison prints readable bytes.
std::string hex(TPacket& APacket) {
    TEnhancedMemoryStream& stream = APacket.Stream();
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize())
        .toHex(' ')
        .toStdString();
}
std::string bytes(uint8_t AId, const QByteArray& APayload) {
    return (QByteArray(1, char(AId)) + APayload).toHex(' ').toStdString();
}
// Byte 0 is the id, 1 and 2 are X, 3 and 4 Y, 5 the altitude, 6 and 7 the tile. The random tests
// below pick the altitude out at index 5.
std::string drawMap(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATile) {
    return bytes(0x06, u16(AX) + u16(AY) + s8(AZ) + u16(ATile));
}

using Packets = std::vector<std::string>;

// Block (0, 0): tile 3 at Z 10, but (1, 1) and (6, 6) at 120 and (2, 2) at -120. Writable: x 0 to 3.
// Statics: A (3, 2) Z 125, B (1, 6) Z -125 hue $21, C (6, 2) outside the write area, D (2, 4)
// filtered out; a preview static on (2, 3).
class EditCommitTest : public ::testing::Test {
protected:
    // Fills the landscape first, then the screen buffer with what counts as shown, and last builds
    // the commit over both. The hooks read the fixture's members when a commit runs, so a test
    // picks its options by assigning elevate, offset or hue beforehand.
    void SetUp() override {
        TEnhancedMemoryStream areas;
        // One area with the corners (0, 0) and (3, 7), both included.
        const QByteArray list = u16(1) + u16(0) + u16(0) + u16(3) + u16(7);
        areas.Write(list.constData(), int32_t(list.size()));
        // Writing leaves the position at the end, and the landscape reads from the current
        // position.
        areas.SetPosition(0);
        harness.landscape->UpdateWriteMap(areas);
        // The lambda gives each cell its tile and altitude. A BlockStatic lists tile, x, y, z and
        // hue, while identity() takes x, y, z, tile and hue, so static A is {5, 3, 2, 125, 0} here
        // and identity(3, 2, 125, 5, 0) in the tests.
        harness.receiveBlocks(blockRecord(0, 0,
                                          [](int AX, int AY) {
                                              const int8_t z = (AX == 1 && AY == 1) || (AX == 6 && AY == 6)
                                                                   ? 120
                                                               : AX == 2 && AY == 2 ? -120
                                                                                    : 10;
                                              return std::pair<uint16_t, int8_t>{3, z};
                                          },
                                          {BlockStatic{5, 3, 2, 125, 0}, BlockStatic{6, 1, 6, -125, 0x21},
                                           BlockStatic{7, 6, 2, 0, 0}, BlockStatic{8, 2, 4, 0, 0}}));
        for (uint16_t x = 0; x < 8; ++x)
            for (uint16_t y = 0; y < 8; ++y)
                buffer.Insert(cell(x, y));
        for (TStaticItem* item : {staticAt(3, 2), staticAt(1, 6), staticAt(6, 2)})
            buffer.Insert(item);
        // The mark sits on the buffer entry, not on the static, so D is still an ordinary item of
        // the landscape.
        buffer.Insert(staticAt(2, 4))->State = 1;
        ghost = new TGhostTile();
        ghost->SetX(2);
        ghost->SetY(3);
        ghost->SetZ(10);
        ghost->SetTileID(9);
        // Marked editable, so that the area test leaves it out for being a preview and not for
        // want of this flag.
        ghost->CanBeEdited = true;
        // The list takes ownership; the buffer and the ghost member only point at it.
        virtualTiles.Add(std::unique_ptr<TWorldItem>(ghost));
        buffer.Insert(ghost);

        TEditCommitHooks hooks;
        // The packet is kept as text and then destroyed. Nothing is applied to the landscape, so
        // each item keeps its stored values through a whole test and can be the target of many
        // cases.
        hooks.Send = [this](std::unique_ptr<TPacket> APacket) { sent.push_back(hex(*APacket)); };
        hooks.ElevateOptions = [this] { return elevate; };
        hooks.MoveOffset = [this] { return offset; };
        hooks.SelectedHue = [this] { return hue; };
        commit = std::make_unique<TEditCommit>(*harness.landscape, buffer, virtualTiles, random, hooks);
    }
    // The commit refers to the buffer and the lists, so it goes first. The preview list is
    // declared after the buffer and is thus destroyed before it; clearing here keeps the buffer
    // from outliving the items it points at.
    void TearDown() override {
        commit.reset();
        buffer.Clear();
    }

    TMapCell* cell(uint16_t AX, uint16_t AY) { return harness.landscape->GetMapCell(AX, AY); }
    // For cells that hold a static; in this block none has more than one.
    TStaticItem* staticAt(uint16_t AX, uint16_t AY) { return (*harness.landscape->GetStaticList(AX, AY))[0]; }
    // The undo packets as text, in the order in which the commit added them.
    Packets undo() const {
        Packets packets;
        for (const auto& packet : group)
            packets.push_back(hex(*packet));
        return packets;
    }
    // Both corners belong to the rectangle, so 7 is the last cell of the 8 by 8 block.
    TCellRect wholeMap() const { return {0, 0, 7, 7}; }

    // Declared first and so destroyed last: the other members point at its cells and statics.
    LandscapeHarness harness{1, 1};
    TScreenBuffer buffer;
    TWorldItemList virtualTiles{true};
    TGhostTile* ghost = nullptr;
    // A fixed seed makes runs repeatable, yet the tests check ranges and not single draws.
    std::mt19937 random{7};
    TElevateOptions elevate;
    QPoint offset;
    uint16_t hue = 0;
    std::unique_ptr<TEditCommit> commit;
    // Receives the undo packets of a commit. Like sent, it keeps growing until a test clears it.
    TUndoRing::TPacketList group;
    Packets sent;
};

// Each case commits one tool on one target and compares both directions. An undo packet must
// address the item as it will be after the edit: static A moved from X 3 to X 0 is undone by
// naming it at X 0 and sending it back to 3. Two empty lists mean that the tool must leave the
// target alone.
TEST_F(EditCommitTest, OneTargetGetsItsPacketClampedToTheMapAndTheAltitudeLimits) {
    using TMode = TElevateOptions::TMode;
    const QByteArray a = identity(3, 2, 125, 5, 0);
    const QByteArray b = identity(1, 6, -125, 6, 0x21);
    struct Case {
        const char* Name;
        TEditTool Tool;
        TElevateOptions Elevate;
        QPoint Offset;
        uint16_t Hue;
        TWorldItem* Target;
        Packets Sent;
        Packets Undo;
    };
    TWorldItem* staticA = staticAt(3, 2);
    TWorldItem* staticB = staticAt(1, 6);
    TWorldItem* high = cell(1, 1);
    TWorldItem* low = cell(2, 2);
    // The clamps in numbers: X 3 - 8 = -5 becomes 0, and (1 + 8, 6 + 8) = (9, 14) becomes (7, 7).
    // Altitude 120 + 10 = 130 becomes 127 and -120 - 10 = -130 becomes -128. The limit has to be
    // applied before narrowing to a signed byte, where 130 would turn into -126. The elevate
    // options list mode, value, random on or off, and range.
    const Case cases[] = {
        {"a move 8 to the left stops at X 0",
         TEditTool::Move,
         {},
         {-8, 0},
         0,
         staticA,
         {bytes(0x0A, a + u16(0) + u16(2))},
         {bytes(0x0A, identity(0, 2, 125, 5, 0) + u16(3) + u16(2))}},
        {"a move 8 down and right stops at the last cell",
         TEditTool::Move,
         {},
         {8, 8},
         0,
         staticB,
         {bytes(0x0A, b + u16(7) + u16(7))},
         {bytes(0x0A, identity(7, 7, -125, 6, 0x21) + u16(1) + u16(6))}},
        {"terrain is not moved", TEditTool::Move, {}, {1, 1}, 0, high, {}, {}},
        {"raising a cell at 120 by 10 stops at 127",
         TEditTool::Elevate,
         {TMode::Raise, 10},
         {},
         0,
         high,
         {drawMap(1, 1, 127, 3)},
         {drawMap(1, 1, 120, 3)}},
        {"with a random part of up to 19 too",
         TEditTool::Elevate,
         {TMode::Raise, 10, true, 20},
         {},
         0,
         high,
         {drawMap(1, 1, 127, 3)},
         {drawMap(1, 1, 120, 3)}},
        {"lowering a cell at -120 by 10 stops at -128",
         TEditTool::Elevate,
         {TMode::Lower, 10},
         {},
         0,
         low,
         {drawMap(2, 2, -128, 3)},
         {drawMap(2, 2, -120, 3)}},
        {"setting 200 gives 127",
         TEditTool::Elevate,
         {TMode::Set, 200},
         {},
         0,
         low,
         {drawMap(2, 2, 127, 3)},
         {drawMap(2, 2, -120, 3)}},
        {"setting -200 gives -128",
         TEditTool::Elevate,
         {TMode::Set, -200},
         {},
         0,
         high,
         {drawMap(1, 1, -128, 3)},
         {drawMap(1, 1, 120, 3)}},
        {"raising a static at 125 by 10 stops at 127",
         TEditTool::Elevate,
         {TMode::Raise, 10},
         {},
         0,
         staticA,
         {bytes(0x09, a + s8(127))},
         {bytes(0x09, identity(3, 2, 127, 5, 0) + s8(125))}},
        {"a static never gets the random part",
         TEditTool::Elevate,
         {TMode::Raise, 1, true, 100},
         {},
         0,
         staticA,
         {bytes(0x09, a + s8(126))},
         {bytes(0x09, identity(3, 2, 126, 5, 0) + s8(125))}},
        {"lowering a static at -125 by 10 stops at -128",
         TEditTool::Elevate,
         {TMode::Lower, 10},
         {},
         0,
         staticB,
         {bytes(0x09, b + s8(-128))},
         {bytes(0x09, identity(1, 6, -128, 6, 0x21) + s8(-125))}},
        {"a delete re-inserts on undo",
         TEditTool::Delete,
         {},
         {},
         0,
         staticB,
         {bytes(0x08, b)},
         {bytes(0x07, b)}},
        {"terrain is not deleted", TEditTool::Delete, {}, {}, 0, low, {}, {}},
        {"hue 0 on a static of hue 0 sends nothing", TEditTool::Hue, {}, {}, 0, staticA, {}, {}},
        {"hue 0 on hue $21",
         TEditTool::Hue,
         {},
         {},
         0,
         staticB,
         {bytes(0x0B, b + u16(0))},
         {bytes(0x0B, identity(1, 6, -125, 6, 0) + u16(0x21))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before the commit, which fetches these through the hooks.
        elevate = c.Elevate;
        offset = c.Offset;
        hue = c.Hue;
        commit->CommitTargets(c.Tool, {c.Target}, group);
        EXPECT_EQ(sent, c.Sent);
        EXPECT_EQ(undo(), c.Undo);
        // Both lists would otherwise carry this case's packets into the next comparison.
        sent.clear();
        group.clear();
    }
}

// One notch is one unit of altitude, with the same limits as the elevate tool but without its
// options.
TEST_F(EditCommitTest, TheWheelStopsAtTheAltitudeLimitsAndStartsFromTheStoredCell) {
    // A previewed cell: the wheel still works on what the server holds.
    cell(0, 0)->IsGhost = true;
    // Deliberately far from the stored Z 10 and tile 3. Starting from the preview, two notches
    // down would send 48 and tile 0x99 instead of 8 and 3.
    cell(0, 0)->GhostZ = 50;
    cell(0, 0)->GhostID = 0x99;
    const QByteArray a = identity(3, 2, 125, 5, 0);
    const QByteArray b = identity(1, 6, -125, 6, 0x21);
    struct Case {
        const char* Name;
        TWorldItem* Target;
        int32_t Steps;
        Packets Sent;
        Packets Undo;
    };
    // Each limit is passed before it is clamped: 120 + 10 and 125 + 5 both give 130, -120 - 10 and
    // -125 - 5 both give -130.
    const Case cases[] = {
        {"a cell at 120 up 10 notches", cell(1, 1), 10, {drawMap(1, 1, 127, 3)}, {drawMap(1, 1, 120, 3)}},
        {"a cell at -120 down 10", cell(2, 2), -10, {drawMap(2, 2, -128, 3)}, {drawMap(2, 2, -120, 3)}},
        {"a previewed cell keeps its stored tile",
         cell(0, 0),
         -2,
         {drawMap(0, 0, 8, 3)},
         {drawMap(0, 0, 10, 3)}},
        {"a static at 125 up 5",
         staticAt(3, 2),
         5,
         {bytes(0x09, a + s8(127))},
         {bytes(0x09, identity(3, 2, 127, 5, 0) + s8(125))}},
        {"a static at -125 down 5",
         staticAt(1, 6),
         -5,
         {bytes(0x09, b + s8(-128))},
         {bytes(0x09, identity(1, 6, -128, 6, 0x21) + s8(-125))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        commit->CommitWheel(*c.Target, c.Steps, group);
        EXPECT_EQ(sent, c.Sent);
        EXPECT_EQ(undo(), c.Undo);
        sent.clear();
        group.clear();
    }
}

TEST_F(EditCommitTest, AnAreaTakesOnlyShownEditableRealItemsInDrawOrder) {
    const QByteArray a = identity(3, 2, 125, 5, 0);
    const QByteArray b = identity(1, 6, -125, 6, 0x21);
    // C lies outside the write area, D is filtered out, the preview static is no target.
    commit->CommitTargets(TEditTool::Delete, commit->AreaTargets(wholeMap()), group);
    // The whole map also yields terrain cells, but a delete sends nothing for those. The statics
    // come in draw order, B at x 1 before A at x 3, and the undo packets keep that same order.
    EXPECT_EQ(sent, (Packets{bytes(0x08, b), bytes(0x08, a)}));
    EXPECT_EQ(undo(), (Packets{bytes(0x07, b), bytes(0x07, a)}));
    sent.clear();
    group.clear();

    // Set 5 with a random part below 4: every writable cell of x 1 to 5, x outer, gets 5 to 8, set
    // back to its stored altitude; the static gets 5 exactly.
    elevate = {TElevateOptions::TMode::Set, 5, true, 4};
    // Of x 1 to 5 only 1 to 3 are writable, which gives 3 x 2 = 6 cells, and static A on (3, 2)
    // makes 7 targets.
    commit->CommitTargets(TEditTool::Elevate, commit->AreaTargets({1, 1, 5, 2}), group);
    // Stops the test here if the count is off, since the checks below index up to the seventh
    // packet.
    ASSERT_EQ(sent.size(), 7u);
    const std::pair<uint16_t, uint16_t> cells[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}};
    for (size_t i = 0; i < 6; ++i) {
        const auto [x, y] = cells[i];
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const std::string packet = sent[i];
        const int z = QByteArray::fromHex(QByteArray::fromStdString(packet))[5];
        EXPECT_GE(z, 5);
        EXPECT_LE(z, 8);
        EXPECT_EQ(packet, drawMap(x, y, int8_t(z), 3));
        // The undo altitude differs by cell: 120 for (1, 1), -120 for (2, 2) and 10 for the
        // others.
        EXPECT_EQ(hex(*group[i]), drawMap(x, y, cell(x, y)->Z(), 3));
    }
    EXPECT_EQ(sent[6], bytes(0x09, a + s8(5)));
}

// The random part runs from 0 to one below the range, so ranges 0 and 1 both leave the value at 5.
// With 125 and range 10 the sum can reach 134 and must stop at 127.
TEST_F(EditCommitTest, ARandomPartOfNoneOrOneAddsNothingAndTheSumStopsAt127) {
    struct Case {
        const char* Name;
        int32_t Value;
        int32_t Range;
        int Low;
        int High;
    };
    const Case cases[] = {
        {"range 0", 5, 0, 5, 5},
        {"range 1", 5, 1, 5, 5},
        {"125 with up to 9 more", 125, 10, 125, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        elevate = {TElevateOptions::TMode::Set, c.Value, true, c.Range};
        // Twenty draws on the same cell. Set starts from the given value and the stored cell does
        // not change, so the draws do not build on one another.
        for (int i = 0; i < 20; ++i)
            commit->CommitTargets(TEditTool::Elevate, {cell(0, 0)}, group);
        ASSERT_EQ(sent.size(), 20u);
        for (const std::string& packet : sent) {
            // Read as a signed byte, so a sum that wrapped would show: 134 would come out as -122,
            // below Low.
            const int z = int8_t(QByteArray::fromHex(QByteArray::fromStdString(packet))[5]);
            EXPECT_GE(z, c.Low);
            EXPECT_LE(z, c.High);
        }
        sent.clear();
        group.clear();
    }
}

// Seven cells are previewed, but x 4 and 5 are not writable, so (2, 0), (3, 0) and (3, 1) remain.
// The cell (2, 1) is writable but has no preview, and so sends nothing.
TEST_F(EditCommitTest, TheDrawToolSendsOnlyPreviewsOnWritableCells) {
    // Cells x 2 to 5 of rows 0 and 1 previewed but (2, 1); a second preview static outside the area.
    for (uint16_t x = 2; x <= 5; ++x)
        for (uint16_t y = 0; y <= 1; ++y)
            if (x != 2 || y != 1) {
                cell(x, y)->IsGhost = true;
                cell(x, y)->GhostZ = 7;
                cell(x, y)->GhostID = 0x20;
            }
    // At x 5, beyond the writable columns 0 to 3, so no insert may be sent for it.
    auto* outside = new TGhostTile();
    outside->SetX(5);
    outside->SetY(3);
    outside->SetTileID(4);
    virtualTiles.Add(std::unique_ptr<TWorldItem>(outside));
    // The rectangle covers rows 0 and 1, yet the preview static on row 3 is sent as well: the
    // rectangle bounds the terrain cells, not the preview statics.
    commit->CommitDraw({2, 0, 5, 1}, group);
    const QByteArray inserted = identity(2, 3, 10, 9, 0);
    EXPECT_EQ(sent, (Packets{drawMap(2, 0, 7, 0x20), drawMap(3, 0, 7, 0x20), drawMap(3, 1, 7, 0x20),
                             bytes(0x07, inserted)}));
    // Undo returns the cells to their stored Z 10 and tile 3, and deletes the inserted static by
    // the same identity it was inserted with.
    EXPECT_EQ(undo(), (Packets{drawMap(2, 0, 10, 3), drawMap(3, 0, 10, 3), drawMap(3, 1, 10, 3),
                               bytes(0x08, inserted)}));
}

} // namespace
