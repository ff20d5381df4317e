#include "gamedata/game_resource_manager.h"
#include "world/landscape.h"

void InstallLandscapeFactory() {
    SetLandscapeFactory([](TGameResourceManager& AResources, uint16_t AWidth, uint16_t AHeight) {
        return std::make_unique<TLandscape>(AWidth, AHeight, TLandscapeGameData::FromResources(AResources),
                                            NetworkPacketSender());
    });
}
