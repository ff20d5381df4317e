/*
 * Registers a maker that reads the game data afresh for each landscape; the captured sender stays
 * const, so repeated calls can reuse it.
 */
#include "gamedata/game_resource_manager.h"
#include "world/landscape.h"

#include <utility>

void InstallLandscapeFactory(TPacketSender ASender) {
    SetLandscapeFactory(
        [ASender = std::move(ASender)](TGameResourceManager& AResources, uint16_t AWidth, uint16_t AHeight) {
            return std::make_unique<TLandscape>(AWidth, AHeight,
                                                TLandscapeGameData::FromResources(AResources), ASender);
        });
}
