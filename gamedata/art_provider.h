#pragma once

#include "gamedata/art.h"
#include "gamedata/indexed_mul_provider.h"

// The art file with its index: art id n is index entry n; ids below $4000 are terrain, the others
// static tile s + $4000. Every picture is decoded on request and owned by the caller.
class TArtProvider : public TIndexedMulProvider {
public:
    static constexpr int32_t kFirstStaticID = 0x4000;

    using TIndexedMulProvider::TIndexedMulProvider;

    static TArtType ArtTypeOf(int32_t AID) {
        return AID < kFirstStaticID ? TArtType::atLand : TArtType::atStatic;
    }

    // The art of an entry: decoded when present, otherwise an art without data; ID AID, no
    // callbacks.
    std::unique_ptr<TArt> GetArtData(int32_t AID, const TGenericIndex& AIndex, uint16_t AColor,
                                     const THue* AHue, bool APartialHue);
    // The art of AID with this provider's callbacks. Callers pass the hue from THueProvider.GetHue and,
    // as APartialHue, the PartialHue flag of the static's tile data.
    std::unique_ptr<TArt> GetArt(int32_t AID, uint16_t AColor = 0, const THue* AHue = nullptr,
                                 bool APartialHue = false);

protected:
    using TIndexedMulProvider::GetData;
    // The art without hue and with fill colour 0.
    std::unique_ptr<TMulBlock> GetData(int32_t AID, const TGenericIndex& AIndex) override;
};
