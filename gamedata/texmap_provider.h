#pragma once

#include "gamedata/indexed_mul_provider.h"
#include "gamedata/texture.h"

// The terrain texture file with its index; the terrain tile data names a texture by its entry
// number. Textures are made on request and owned by the caller.
class TTexmapProvider : public TIndexedMulProvider {
public:
    using TIndexedMulProvider::TIndexedMulProvider;

    // GetBlock as a texture: the blank 128 x 128 one for an absent entry.
    std::unique_ptr<TTexture> GetTexture(int32_t AID);

protected:
    using TIndexedMulProvider::GetData;
    std::unique_ptr<TMulBlock> GetData(int32_t AID, const TGenericIndex& AIndex) override;
};
