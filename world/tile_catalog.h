#pragma once

#include <QByteArray>
#include <cstdint>
#include <string_view>
#include <vector>

class TArtProvider;
class TBitSet;
class TTiledataProvider;

// What the tile lists need to know of every list id of a login (terrain 0 to $3FFF, then $4000 +
// static number), worked out once: whether the art file has the tile, and its tile data name
// lower-cased with the Windows-1251 rules for the name filter.
class TTileCatalog {
public:
    static constexpr int32_t kFirstStaticID = 0x4000;

    TTileCatalog(TArtProvider& AArt, const TTiledataProvider& ATiledata, int32_t AMaxStaticID);

    // $4000 + MaxStaticID: list ids run from 0 to Count() - 1.
    int32_t Count() const { return FCount; }
    bool Contains(int32_t AID) const { return AID >= 0 && AID < FCount; }
    bool HasArt(int32_t AID) const;
    std::string_view LowerName(int32_t AID) const;

    // A list id is shown when it is in range, its bit in AVisible is set, the art file has it and
    // ALowerFilter is empty or occurs in its lower-cased name.
    bool Accepts(int32_t AID, const TBitSet& AVisible, std::string_view ALowerFilter) const;
    // The shown ids from AFirst to ALast, ascending.
    std::vector<int32_t> ListRange(int32_t AFirst, int32_t ALast, const TBitSet& AVisible,
                                   std::string_view ALowerFilter) const;

    // The filter text as the user typed it, in the names' form: Windows-1251, lower-cased.
    static QByteArray LowerFilter(const QString& AText);

private:
    static constexpr int kNameSlot = 20;

    int32_t FCount = 0;
    std::vector<bool> FHasArt;
    // One fixed slot per id keeps 80,000 names in one allocation.
    std::vector<char> FNames;
    std::vector<uint8_t> FNameLengths;
};
