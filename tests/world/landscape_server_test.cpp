/*
 * Runs the real landscape and connection module against a test map server and compares what the
 * client holds with the server's own world. SetUp logs in through a scripted front end, which
 * creates the landscape once the server has given the map size. Requests and edits then travel
 * over a local connection, and the landscape's callbacks count the answers. Tests wait on those
 * counters before comparing, since replies arrive through the event loop.
 */
#include "landscape_fixture.h"

#include "net/dm_network.h"
#include "net/map_packets.h"
#include "net/packet_size_limit.h"
#include "net/tcp_client_component.h"
#include "platform/message_dialog.h"
#include "platform/program_end.h"
#include "support/global_test_state.h"
#include "support/recording_front_end.h"
#include "support/test_map_server.h"
#include "world/map_cell.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace landscape_fixture;

// The front end of a login whose landscape is the real one, sending through the connection module.
class LandscapeFrontEnd : public RecordingFrontEnd {
public:
    // The old landscape is destroyed before the new one is built, because landscapes register in
    // one shared packet handler table.
    void CreateLandscape(uint16_t AWidth, uint16_t AHeight) override {
        RecordingFrontEnd::CreateLandscape(AWidth, AHeight);
        map.reset();
        map = std::make_unique<TLandscape>(AWidth, AHeight, gameData(tiles), NetworkPacketSender());
        map->OnNewBlock = [this](TBlock*) { ++newBlocks; };
        // Five kinds of change share one counter, so a move inside held blocks counts twice, as a
        // delete and an insert.
        map->OnMapChanged = [this](TMapCell*) { ++changes; };
        map->OnStaticInserted = [this](TStaticItem*) { ++changes; };
        map->OnStaticDeleted = [this](TStaticItem*) { ++changes; };
        map->OnStaticElevated = [this](TStaticItem*) { ++changes; };
        map->OnStaticHued = [this](TStaticItem*) { ++changes; };
    }
    // Needs a landscape to exist already, so CreateLandscape has to come first in the login.
    void UpdateWriteMap(TEnhancedMemoryStream& AStream) override { map->UpdateWriteMap(AStream); }
    void FreeSession() override {
        RecordingFrontEnd::FreeSession();
        map.reset();
    }

    // Declared before the map so that it is destroyed after it: the tile table given to the
    // landscape is a view of these records.
    StaticTiles tiles{64};
    std::unique_ptr<TLandscape> map;
    int newBlocks = 0;
    int changes = 0;
};

// Keeps the event loop running while it waits, which lets network data arrive, and gives false if
// the condition still fails after 5000 milliseconds.
bool waitFor(const std::function<bool()>& ACondition) {
    return QTest::qWaitFor(ACondition, 5000);
}

// A statics list as sorted "tile/z/hue" texts, for comparing cells whose lists are ordered differently.
std::vector<std::string> sortedTexts(std::vector<std::string> ATexts) {
    std::sort(ATexts.begin(), ATexts.end());
    return ATexts;
}

std::vector<std::string> serverStatics(const TestWorld& AWorld, uint16_t AX, uint16_t AY) {
    std::vector<std::string> texts;
    for (const TestWorld::Static& item : AWorld.StaticsAt(AX, AY))
        texts.push_back(std::to_string(item.TileID) + "/" + std::to_string(item.Z) + "/" +
                        std::to_string(item.Hue));
    return texts;
}

class LandscapeAgainstTheTestServer : public ::testing::Test {
protected:
    // The server gets its login reply and world before the client connects. The map has 4 x 3
    // blocks, or 32 x 24 cells, and the write area opens columns 0 to 11 over their full height.
    void SetUp() override {
        globals.emplace([this](TMessageKind, const QString&, const QString& text) { dialogs << text; });
        ASSERT_TRUE(server.Listen());
        server.SetAutoLogin(true);
        TestMapServer::LoginReply reply;
        reply.Width = 4;
        reply.Height = 3;
        reply.WriteAreas = {{0, 0, 11, 23}};
        server.SetLoginReply(reply);
        world = &server.ServeWorld(4, 3, 42);

        TLoginInput input;
        input.Host = QStringLiteral("127.0.0.1");
        // The port is known once Listen has succeeded, so the login input is filled in after it.
        input.Port = server.Port();
        input.Username = QStringLiteral("editor");
        input.Password = QStringLiteral("secret");
        input.DataDir = QStringLiteral("/data");
        frontEnd.script.push_back(input);
        network = std::make_unique<TdmNetwork>(std::make_unique<TcpClientComponent>(), frontEnd);
        network->DataModuleCreate();
        // The login finishes in the event loop, so the tests may use the map after this wait and
        // not before.
        ASSERT_TRUE(waitFor([&] { return network->State() == TdmNetwork::TState::LoggedIn; }));
        ASSERT_TRUE(frontEnd.map);
    }
    // The landscape sends through the connection module, so it goes first, then the network, then
    // the global state.
    void TearDown() override {
        frontEnd.map.reset();
        network.reset();
        globals.reset();
    }

    // Sends an edit and waits for the change the server sends back.
    void edit(std::unique_ptr<TPacket> APacket, int AChanges = 1) {
        // The count is taken before sending, so changes from earlier edits cannot satisfy the
        // wait. A failed wait ends this helper, not the calling test.
        const int before = frontEnd.changes;
        dmNetwork->Send(std::move(APacket));
        ASSERT_TRUE(waitFor([&] { return frontEnd.changes >= before + AChanges; }));
    }

    // Statics are compared as sorted texts because after edits the two sides may hold the same
    // statics in a different order.
    void expectCellLikeServer(uint16_t AX, uint16_t AY) {
        TMapCell* cell = frontEnd.map->GetMapCell(AX, AY);
        ASSERT_TRUE(cell) << AX << "," << AY;
        EXPECT_EQ(cell->TileID(), world->CellAt(AX, AY).TileID) << AX << "," << AY;
        EXPECT_EQ(cell->Z(), world->CellAt(AX, AY).Z) << AX << "," << AY;
        EXPECT_EQ(sortedTexts(cellStatics(*frontEnd.map, AX, AY)), sortedTexts(serverStatics(*world, AX, AY)))
            << AX << "," << AY;
    }

    TestMapServer server;
    TestWorld* world = nullptr;
    LandscapeFrontEnd frontEnd;
    std::unique_ptr<TdmNetwork> network;
    QStringList dialogs;
    std::optional<GlobalTestState> globals;
};

// The other tests rely on this world being repeatable and varied: more than 768 statics means over
// one per cell on average, and sloped counts diagonal neighbours of unequal altitude.
TEST(TestServerWorld, TheSameSeedGivesTheSameWorld) {
    const TestWorld first(4, 3, 42), again(4, 3, 42), other(4, 3, 43);
    int statics = 0, sloped = 0;
    for (uint16_t x = 0; x < 4; ++x)
        for (uint16_t y = 0; y < 3; ++y) {
            EXPECT_EQ(first.BlockRecord(x, y), again.BlockRecord(x, y));
            statics += int(first.BlockStatics(x, y).size());
        }
    for (uint16_t x = 0; x + 1 < 32; ++x)
        for (uint16_t y = 0; y + 1 < 24; ++y)
            sloped += first.CellAt(x, y).Z != first.CellAt(uint16_t(x + 1), uint16_t(y + 1)).Z;
    EXPECT_NE(first.BlockRecord(1, 1), other.BlockRecord(1, 1));
    EXPECT_GT(statics, 32 * 24);
    EXPECT_GT(sloped, 100);
    // A record has 8 bytes of position and header, 64 * 3 of cells and 2 of count, 202 in total,
    // plus 7 for each static.
    EXPECT_EQ(first.BlockRecord(2, 1).size(), 202 + 7 * qsizetype(first.BlockStatics(2, 1).size()));
}

TEST_F(LandscapeAgainstTheTestServer, RequestedBlocksArriveAsTheServerHoldsThem) {
    TLandscape& map = *frontEnd.map;
    // Column -1 lies off the map and is cut away, which leaves blocks (0, 0) to (1, 1), four in
    // one request.
    map.RequestBlocks(-1, 0, 1, 1);
    ASSERT_TRUE(waitFor([&] { return frontEnd.newBlocks == 4; }));
    EXPECT_EQ(server.CountReceived(0x04), 1);

    for (uint16_t x = 0; x < 16; ++x)
        for (uint16_t y = 0; y < 16; ++y) {
            expectCellLikeServer(x, y);
            // Cells up to X 11 are writable.
            EXPECT_EQ(map.GetMapCell(x, y)->CanBeEdited, x <= 11) << x << "," << y;
        }
    // The cell lists keep the order of the block record.
    EXPECT_EQ(cellStatics(map, 5, 6), serverStatics(*world, 5, 6));
    EXPECT_EQ(map.GetMapBlock(2, 0), nullptr);

    map.RequestBlocks(0, 0, 1, 1);
    // Gives an unwanted second request time to reach the server; without the pause the count would
    // be checked too early to notice it.
    QTest::qWait(50);
    EXPECT_EQ(server.CountReceived(0x04), 1) << "held blocks are not asked for again";
    EXPECT_TRUE(dialogs.isEmpty());
}

// Blocks (0, 0) and (1, 0) are held, so cells with X 0 to 15 and Y 0 to 7 can be compared. The
// edits form a chain in which each packet names the static as the previous one left it.
TEST_F(LandscapeAgainstTheTestServer, EditsComeBackAsChangesOfTheHeldBlocks) {
    TLandscape& map = *frontEnd.map;
    map.RequestBlocks(0, 0, 1, 0);
    ASSERT_TRUE(waitFor([&] { return frontEnd.newBlocks == 2; }));

    edit(std::make_unique<TDrawMapPacket>(3, 4, -7, 0x44));
    expectCellLikeServer(3, 4);
    EXPECT_EQ(map.GetMapCell(3, 4)->Z(), -7);

    edit(std::make_unique<TInsertStaticPacket>(3, 4, 12, 9, 2));
    expectCellLikeServer(3, 4);

    edit(std::make_unique<TElevateStaticPacket>(3, 4, 12, 9, 2, 30));
    // The static is now at Z 30, so it must be named with 30 and not with the 12 it was inserted
    // at.
    edit(std::make_unique<THueStaticPacket>(3, 4, 30, 9, 2, 7));
    expectCellLikeServer(3, 4);
    EXPECT_EQ(sortedTexts(cellStatics(map, 3, 4)), sortedTexts(serverStatics(*world, 3, 4)));

    // A move within the held blocks is a delete and an insert.
    edit(std::make_unique<TMoveStaticPacket>(3, 4, 30, 9, 7, 13, 2), 2);
    expectCellLikeServer(3, 4);
    expectCellLikeServer(13, 2);

    // A move to a block that is not held only removes the static here.
    edit(std::make_unique<TMoveStaticPacket>(13, 2, 30, 9, 7, 20, 2));
    expectCellLikeServer(13, 2);
    EXPECT_EQ(serverStatics(*world, 20, 2).back(), "9/30/7");

    // The generated world has a cell with two statics or more in block (0, 0).
    const auto& blockStatics = world->BlockStatics(0, 0);
    const auto crowded =
        std::find_if(blockStatics.begin(), blockStatics.end(), [&](const TestWorld::Static& AItem) {
            return world->StaticsAt(AItem.X, AItem.Y).size() >= 2;
        });
    ASSERT_NE(crowded, blockStatics.end());
    // A copy, because the deletion changes the server's list while the position is still needed
    // for the comparison.
    const TestWorld::Static victim = world->StaticsAt(crowded->X, crowded->Y).back();
    edit(std::make_unique<TDeleteStaticPacket>(
        TStaticIdentity{victim.X, victim.Y, victim.Z, victim.TileID, victim.Hue}));
    expectCellLikeServer(victim.X, victim.Y);
    EXPECT_TRUE(dialogs.isEmpty());
}

} // namespace
