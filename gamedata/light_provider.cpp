/*
 * Lights are built afresh on each request: GetLight downcasts GetBlock's result, which relies on
 * GetData making TLight records.
 */
#include "gamedata/light_provider.h"

std::unique_ptr<TLight> TLightProvider::GetLight(int32_t AID) {
    return std::unique_ptr<TLight>(static_cast<TLight*>(GetBlock(AID).release()));
}

std::unique_ptr<TMulBlock> TLightProvider::GetData(int32_t AID, const TGenericIndex& AIndex) {
    auto light = std::make_unique<TLight>(Data(), AIndex);
    light->ID = AID;
    return light;
}
