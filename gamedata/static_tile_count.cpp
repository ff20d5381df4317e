#include "gamedata/static_tile_count.h"

#include "gamedata/art_provider.h"

#include <algorithm>

int32_t CountStaticTiles(int32_t AAnimCount, int32_t AStaticTiledataCount, int32_t AArtEntryCount) {
    // Art with fewer entries than terrain tiles would make the count negative.
    return std::max(
        std::min({AAnimCount, AStaticTiledataCount, AArtEntryCount - TArtProvider::kFirstStaticID}), 0);
}
