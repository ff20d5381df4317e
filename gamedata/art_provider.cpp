/*
 * Turns an art id and its index entry into a decoded picture: the id chooses terrain or static,
 * the entry says which bytes to read, and the TArt constructor decodes them. GetArt and GetData
 * both end in GetArtData; of the two, only GetArt sets callbacks here.
 */
#include "gamedata/art_provider.h"

#include <algorithm>

std::unique_ptr<TArt> TArtProvider::GetArtData(int32_t AID, const TGenericIndex& AIndex, uint16_t AColor,
                                               const THue* AHue, bool APartialHue) {
    const TArtType type = ArtTypeOf(AID);
    std::unique_ptr<TArt> art;
    if (AIndex.IsPresent()) {
        // Never more than the decoder can use, whatever Size the index claims.
        const int64_t size = std::min<int64_t>(AIndex.Size, TArt::MaxEntrySize(type));
        art = std::make_unique<TArt>(ReadDataBytes(AIndex.Offset, size), type, AColor, AHue, APartialHue);
    } else {
        art = std::make_unique<TArt>(type);
    }
    // Set on both paths, so an art without data still carries its id.
    art->ID = AID;
    return art;
}

std::unique_ptr<TArt> TArtProvider::GetArt(int32_t AID, uint16_t AColor, const THue* AHue, bool APartialHue) {
    std::unique_ptr<TArt> art = GetArtData(AID, ReadIndexEntry(AID), AColor, AHue, APartialHue);
    SetCallbacks(*art);
    return art;
}

std::unique_ptr<TMulBlock> TArtProvider::GetData(int32_t AID, const TGenericIndex& AIndex) {
    return GetArtData(AID, AIndex, 0, nullptr, false);
}
