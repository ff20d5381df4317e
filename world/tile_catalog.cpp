/*
 * Gathers art presence and lower-cased names for all list ids in the constructor, so that
 * filtering a tile list later reads only these arrays. LowerFilter brings the typed text into the
 * same form as the names, and ListRange runs Accepts over a clipped id range.
 */
#include "world/tile_catalog.h"

#include "gamedata/art_provider.h"
#include "gamedata/tiledata_provider.h"
#include "platform/cp1251.h"
#include "world/bit_set.h"

#include <QString>
#include <algorithm>

// FCount is declared first and so is set before the arrays that are sized from it. A negative
// AMaxStaticID counts as 0, which leaves the terrain ids only.
TTileCatalog::TTileCatalog(TArtProvider& AArt, const TTiledataProvider& ATiledata, int32_t AMaxStaticID)
    : FCount(kFirstStaticID + std::max(AMaxStaticID, 0)), FHasArt(size_t(FCount)),
      FNames(size_t(FCount) * kNameSlot), FNameLengths(size_t(FCount)) {
    for (int32_t id = 0; id < FCount; ++id) {
        FHasArt[size_t(id)] = AArt.Exists(id);
        const QByteArray lower = CP1251ToLower(ATiledata.GetTileData(id)->TileName);
        // A longer name is cut to its slot. The length is stored because a name that fills all 20
        // bytes has no terminator.
        const int length = int(std::min<qsizetype>(lower.size(), kNameSlot));
        std::copy_n(lower.constData(), length, FNames.begin() + ptrdiff_t(id) * kNameSlot);
        FNameLengths[size_t(id)] = uint8_t(length);
    }
}

bool TTileCatalog::HasArt(int32_t AID) const {
    return Contains(AID) && FHasArt[size_t(AID)];
}

std::string_view TTileCatalog::LowerName(int32_t AID) const {
    if (!Contains(AID))
        return {};
    // The view points into FNames, so it must not outlive the catalog.
    return {FNames.data() + ptrdiff_t(AID) * kNameSlot, FNameLengths[size_t(AID)]};
}

bool TTileCatalog::Accepts(int32_t AID, const TBitSet& AVisible, std::string_view ALowerFilter) const {
    if (!Contains(AID) || !AVisible.Get(uint64_t(AID)) || !FHasArt[size_t(AID)])
        return false;
    return ALowerFilter.empty() || LowerName(AID).find(ALowerFilter) != std::string_view::npos;
}

std::vector<int32_t> TTileCatalog::ListRange(int32_t AFirst, int32_t ALast, const TBitSet& AVisible,
                                             std::string_view ALowerFilter) const {
    std::vector<int32_t> ids;
    const int32_t first = std::max(AFirst, 0);
    const int32_t last = std::min(ALast, FCount - 1);
    // Without this test an empty range such as 10 to 5 would turn -4 into a huge size_t and make
    // reserve throw.
    if (last >= first)
        ids.reserve(size_t(last - first + 1));
    for (int32_t id = first; id <= last; ++id)
        if (Accepts(id, AVisible, ALowerFilter))
            ids.push_back(id);
    return ids;
}

QByteArray TTileCatalog::LowerFilter(const QString& AText) {
    return CP1251ToLower(UTF8ToCP1251(AText));
}
