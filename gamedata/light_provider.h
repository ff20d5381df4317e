#pragma once

#include "gamedata/indexed_mul_provider.h"
#include "gamedata/light.h"

// The light shape file with its index; the light manager asks Exists first. Shapes are made on
// request and owned by the caller.
class TLightProvider : public TIndexedMulProvider {
public:
    using TIndexedMulProvider::TIndexedMulProvider;

    // GetBlock as a light: an empty picture for an absent entry.
    std::unique_ptr<TLight> GetLight(int32_t AID);

protected:
    using TIndexedMulProvider::GetData;
    std::unique_ptr<TMulBlock> GetData(int32_t AID, const TGenericIndex& AIndex) override;
};
