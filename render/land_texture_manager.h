#pragma once

#include "render/material.h"
#include "render/texture_sources.h"
#include "render/tick_clock.h"
#include "world/cache_manager.h"

#include <cstdint>

class TAnimData;
class THue;
class TStaticItem;

// Hands out the materials of tile art (plain, hued or animated) and of terrain textures, and
// keeps them in three most-recently-used caches so that a tile shown many times is decoded once.
// Every material returned carries one reference for the caller, who gives it back with DelRef;
// each cache holds one reference of its own for every material it keeps.
//
// Cache keys: the art id for plain art and animations; art id | (hue number shl 16) | (partial
// shl 30) for hued ones, the hue number being the hue's index in the file after the wrap-around,
// plus one; the terrain tile id (not the texture id) for terrain textures.
class TLandTextureManager {
public:
    static constexpr int32_t kArtCacheSize = 1024;
    static constexpr int32_t kTexCacheSize = 128;
    static constexpr int32_t kAnimCacheSize = 128;
    // The hue number has 14 bits in a key, and 0 means no hue: hues whose index after the
    // wrap-around lies beyond this (files of more than 2,047 groups) are taken as no hue.
    static constexpr int32_t kMaxKeyedHueIndex = 2047 * 8 - 1;

    TLandTextureManager(const TTextureSources& ASources, TTextureFactory& AFactory, const TTickClock& AClock);
    ~TLandTextureManager();
    TLandTextureManager(const TLandTextureManager&) = delete;
    TLandTextureManager& operator=(const TLandTextureManager&) = delete;

    // The art of a tile, animated for an animated static while UseAnims is set.
    TMaterial* GetArtMaterial(int32_t AArtId);
    // The same recoloured by AHue (a hue of the hue provider; null for none, which gives the very
    // material of GetArtMaterial), only its grey pixels when APartialHue.
    TMaterial* GetHuedArtMaterial(int32_t AArtId, const THue* AHue, bool APartialHue);
    // A static's art in its own hue (AOverrideHue < 0) or in hue number AOverrideHue (0: none).
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic, int32_t AOverrideHue = -1);
    // The terrain texture of a terrain tile; null for a tile without one (nothing is cached).
    TMaterial* GetTexMaterial(int32_t ATerrainTileId);

    // The cache key under which GetHuedArtMaterial keeps the material; -1 for an art id outside
    // 0..$FFFF, whose bits would run into the hue's: such materials are made but not cached.
    int32_t HuedArtKey(int32_t AArtId, const THue* AHue, bool APartialHue) const;

    // Animated statics get animated materials; switching it changes only materials handed out
    // afterwards.
    bool UseAnims = true;

    TCacheManager<TMaterial>& ArtCache() { return FArtCache; }
    TCacheManager<TMaterial>& TexCache() { return FTexCache; }
    TCacheManager<TMaterial>& AnimCache() { return FAnimCache; }

private:
    // The hue's index after the wrap-around, plus one; 0 for no hue and for a hue that cannot be
    // keyed.
    int32_t HueKeyNumber(const THue* AHue) const;
    // The animation record of art id AArtId when it is an animated static, else null.
    const TAnimData* AnimationOf(int32_t AArtId) const;
    // The material under AKey in ACache, or a new one from AMake stored there; one reference
    // added for the caller. An uncacheable key (-1) gives the new material with its creation
    // reference, which then is the caller's.
    template <class TMake>
    TMaterial* CachedMaterial(TCacheManager<TMaterial>& ACache, int32_t AKey, TMake AMake);

    TTextureSources FSources;
    TTextureFactory& FFactory;
    const TTickClock& FClock;
    TCacheManager<TMaterial> FArtCache{kArtCacheSize, "TMaterial"};
    TCacheManager<TMaterial> FTexCache{kTexCacheSize, "TMaterial"};
    TCacheManager<TMaterial> FAnimCache{kAnimCacheSize, "TMaterial"};
};
