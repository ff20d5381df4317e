/*
 * Checks the undo ring through what it reports and the packets its undo hands back, without a
 * network. The helpers fill groups with delete packets and read the X coordinates out of what an
 * undo sends. A table covers the slot numbers before and after the wrap at 64 groups, and a second
 * test covers the order within a group and a group with no packets.
 */
#include "ui/tools/undo_ring.h"

#include "net/map_packets.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Group k holds one delete packet naming X = k, so the bytes tell the groups apart.
void beginGroups(TUndoRing& ARing, int AFrom, int ATo) {
    for (int k = AFrom; k <= ATo; ++k)
        ARing.BeginUndoGroup().push_back(std::make_unique<TDeleteStaticPacket>(TStaticIdentity{uint16_t(k)}));
}

std::vector<int> undoSends(TUndoRing& ARing, bool* AEmptied = nullptr) {
    std::vector<int> sent;
    const bool emptied = ARing.Undo([&](std::unique_ptr<TPacket> APacket) {
        // X sits low byte first after the leading byte, so bytes 0x41 0x00 read back as 65.
        const uint8_t* bytes = APacket->Stream().Memory();
        sent.push_back(bytes[1] | bytes[2] << 8);
    });
    if (AEmptied)
        *AEmptied = emptied;
    return sent;
}

TEST(UndoRing, SlotsCountAndHintFollowEditsAndUndoThroughTheWrap) {
    struct Case {
        const char* Name;
        int Edits;
        int Undos;
        uint16_t First;
        uint16_t Current;
        int Count;
        std::vector<int> LastUndoSent;
    };
    // With 66 edits, groups 65 and 66 take slots 1 and 2, so the oldest left is in slot 3. Three
    // undos send 66, 65 and 64, leaving slots 3 to 63, which is 61 groups.
    const Case cases[] = {
        {"empty", 0, 0, 0, 0, 0, {}},
        {"first edit", 1, 0, 1, 1, 1, {}},
        {"undo of the only group", 1, 1, 0, 0, 0, {1}},
        {"64 edits", 64, 0, 1, 64, 64, {}},
        {"the 65th overwrites the oldest", 65, 0, 2, 1, 64, {}},
        {"undo from slot 1 goes to 64", 65, 1, 2, 64, 63, {65}},
        {"undo on past the wrap", 66, 3, 3, 63, 61, {64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TUndoRing ring;
        beginGroups(ring, 1, c.Edits);
        std::vector<int> sent;
        // Each pass replaces the list, so only the last undo's packets are compared.
        for (int i = 0; i < c.Undos; ++i)
            sent = undoSends(ring);
        EXPECT_EQ(ring.First(), c.First);
        EXPECT_EQ(ring.Current(), c.Current);
        EXPECT_EQ(ring.Count(), c.Count);
        EXPECT_EQ(ring.Hint(), QStringLiteral("Отменить последнее действие (%1).").arg(c.Count));
        EXPECT_EQ(sent, c.LastUndoSent);
    }
}

TEST(UndoRing, AGroupIsSentLastFirstAndAnEmptyGroupIsWalkedThrough) {
    TUndoRing ring;
    beginGroups(ring, 1, 1);
    // A refused edit leaves an empty group between two others.
    ring.BeginUndoGroup();
    EXPECT_FALSE(ring.CurrentGroupHasPackets());
    TUndoRing::TPacketList& group = ring.BeginUndoGroup();
    for (uint16_t x : {7, 8, 9})
        group.push_back(std::make_unique<TDeleteStaticPacket>(TStaticIdentity{x}));
    EXPECT_TRUE(ring.CurrentGroupHasPackets());
    // Starts as true so that the first check fails unless the undo reports false.
    bool emptied = true;
    EXPECT_EQ(undoSends(ring, &emptied), (std::vector<int>{9, 8, 7}));
    EXPECT_FALSE(emptied);
    // The empty group still uses up one undo, which sends nothing and reports false because group
    // 1 remains.
    EXPECT_EQ(undoSends(ring, &emptied), std::vector<int>{});
    EXPECT_FALSE(emptied);
    EXPECT_EQ(undoSends(ring, &emptied), std::vector<int>{1});
    EXPECT_TRUE(emptied);
    EXPECT_EQ(ring.Count(), 0);
}

} // namespace
