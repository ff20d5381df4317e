/*
 * Turns index entries into textures, so GetTexture can downcast what GetBlock returns.
 */
#include "gamedata/texmap_provider.h"

std::unique_ptr<TTexture> TTexmapProvider::GetTexture(int32_t AID) {
    return std::unique_ptr<TTexture>(static_cast<TTexture*>(GetBlock(AID).release()));
}

std::unique_ptr<TMulBlock> TTexmapProvider::GetData(int32_t AID, const TGenericIndex& AIndex) {
    std::unique_ptr<TTexture> texture;
    // Extra alone sets the length read: 0 gives 2 * 64 * 64 = 8192 bytes, any other value 32768.
    if (AIndex.IsPresent())
        texture = std::make_unique<TTexture>(
            ReadDataBytes(AIndex.Offset, TTexture::EntrySizeFor(AIndex.Extra)), AIndex.Extra);
    else
        texture = std::make_unique<TTexture>(-1);
    texture->ID = AID;
    return texture;
}
