/*
 * Converts map items and typed searches to list ids by adding the static offset where the tile is
 * a static.
 */
#include "world/tile_list_id.h"

#include "gamedata/art_provider.h"
#include "platform/integer_text.h"
#include "world/static_item.h"

int32_t TileListID(const TWorldItem& AItem) {
    // The stored tile is read here, not a previewed one.
    const int32_t tile = AItem.TileID();
    return dynamic_cast<const TStaticItem*>(&AItem) ? tile + TArtProvider::kFirstStaticID : tile;
}

std::optional<int64_t> ParseTileSearch(const QString& AText, bool ATerrain) {
    QStringView number(AText);
    char kind = ATerrain ? 'T' : 'S';
    // "5S" gives 0x4005 even when ATerrain is true. Only capital letters count.
    if (number.size() > 1 && (number.back() == u'S' || number.back() == u'T')) {
        kind = char(number.back().unicode());
        number.chop(1);
    }
    const std::optional<int32_t> value = ParseInteger(number);
    if (!value)
        return std::nullopt;
    return kind == 'S' ? int64_t(*value) + TArtProvider::kFirstStaticID : int64_t(*value);
}
