/*
 * Checks that an installed landscape factory lets the resource manager build a working TLandscape
 * and ties its packet receiver and sender to it. The handler table and the factory are set up
 * before CreateLandscape, and each test takes both down again because they are global.
 */
#include "gamedata/game_resource_manager.h"
#include "net/packet.h"
#include "net/packet_handlers.h"
#include "support/game_data_writer.h"
#include "world/landscape.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The map is given in blocks, so a height of 12 reads back as 12 * 8 = 96 cells. Receiver $04 must
// exist while the landscape lives and be gone once the resources are freed.
TEST(LandscapeFactory, TheResourceManagerMakesARealLandscapeFromItsProviders) {
    SyntheticGameData::DataFolder folder;
    folder.PutSample();
    InitializePacketHandlers();
    InstallLandscapeFactory({});
    CreateGameResources(folder.Path());
    GameResources->CreateLandscape(10, 12);

    TLandscape* landscape = GameResources->LandscapeAs<TLandscape>();
    ASSERT_TRUE(landscape);
    EXPECT_EQ(landscape->Width(), 10);
    EXPECT_EQ(landscape->CellHeight(), 96);
    EXPECT_EQ(landscape->MaxStaticID(), SyntheticGameData::Sample::kStaticTileCount);
    EXPECT_EQ(landscape->StaticTiles().Count(), SyntheticGameData::Sample::kStaticTiledataCount);
    EXPECT_TRUE(landscape->StaticTiles().Get(2).HasFlag(TTileDataFlag::Animation));
    EXPECT_TRUE(PacketHandlers[0x04]);

    // The landscape goes last, after the providers it viewed.
    FreeGameResources();
    EXPECT_FALSE(PacketHandlers[0x04]);
    SetLandscapeFactory({});
    FinalizePacketHandlers();
}

// Four missing blocks must lead to a single $04 request.
TEST(LandscapeFactory, TheLandscapesItMakesSendThroughTheInstalledSender) {
    SyntheticGameData::DataFolder folder;
    folder.PutSample();
    InitializePacketHandlers();
    auto sent = std::make_shared<std::vector<uint8_t>>();
    InstallLandscapeFactory(
        [sent](std::unique_ptr<TPacket> APacket) { sent->push_back(APacket->PacketID()); });
    CreateGameResources(folder.Path());
    GameResources->CreateLandscape(4, 4);
    GameResources->LandscapeAs<TLandscape>()->RequestBlocks(1, 1, 2, 2);
    EXPECT_EQ(*sent, std::vector<uint8_t>{0x04});

    FreeGameResources();
    SetLandscapeFactory({});
    FinalizePacketHandlers();
}

} // namespace
