/*
 * Gathers the resource manager's five providers, listed in the order of the struct's members.
 */
#include "render/texture_sources.h"

#include "gamedata/game_resource_manager.h"

TTextureSources TTextureSources::Of(const TGameResourceManager& AResources) {
    return {AResources.Art(), AResources.Tiledata(), AResources.Animdata(), AResources.Texmaps(),
            AResources.Hue()};
}
