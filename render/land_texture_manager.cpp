/*
 * Turns a tile id and a hue into a material, decoding the graphic only when the matching cache has
 * none. Requests for plain art and for statics all end in GetHuedArtMaterial, which first reduces
 * the hue to one that can be keyed, then builds the key and chooses between the animation and the
 * art cache. Terrain textures take a separate path with a cache of their own.
 */
#include "render/land_texture_manager.h"

#include "gamedata/anim_data_provider.h"
#include "gamedata/art_provider.h"
#include "gamedata/hue_provider.h"
#include "gamedata/texmap_provider.h"
#include "gamedata/tiledata_provider.h"
#include "render/anim_material.h"
#include "render/simple_material.h"
#include "world/static_item.h"

namespace {

// A key holds the art id in bits 0 to 15, the hue number in bits 16 to 29 and the partial flag in
// bit 30. Bit 31 stays clear, so no valid key is negative or equals the empty key.
constexpr int32_t kHueShift = 16;
constexpr int32_t kPartialShift = 30;
constexpr int32_t kMaxKeyedArtId = 0xFFFF;

} // namespace

TLandTextureManager::TLandTextureManager(const TTextureSources& ASources, TTextureFactory& AFactory,
                                         const TTickClock& AClock)
    : FSources(ASources), FFactory(AFactory), FClock(AClock) {}

TLandTextureManager::~TLandTextureManager() = default;

int32_t TLandTextureManager::HueKeyNumber(const THue* AHue) const {
    if (!AHue || AHue->ID < 0)
        return 0;
    // The hue provider hands a hue out with the index it was asked for as its ID, before the
    // wrap-around: hues n and n + 16384 would share a key under a plain mask, while with a file
    // whose group count does not divide 2048 they are different hues.
    const int64_t groups = static_cast<int64_t>(FSources.Hue.HueGroups().size());
    if (groups == 0)
        return 0;
    // Only the group wraps around; the place within the group is kept. With 100 groups, ID 805 is
    // entry 5 of group 100, which wraps to group 0: index 5, hue number 6.
    const int64_t index =
        (AHue->ID / THueGroup::kHueCount) % groups * THueGroup::kHueCount + AHue->ID % THueGroup::kHueCount;
    if (index > kMaxKeyedHueIndex)
        return 0;
    return static_cast<int32_t>(index + 1);
}

int32_t TLandTextureManager::HuedArtKey(int32_t AArtId, const THue* AHue, bool APartialHue) const {
    if (AArtId < 0 || AArtId > kMaxKeyedArtId)
        return TCacheManager<TMaterial>::kEmptyKey;
    const int32_t hueNumber = HueKeyNumber(AHue);
    if (hueNumber == 0)
        return AArtId;
    // Art $4001 in hue number 6 with the partial flag gives $4001 + $60000 + $40000000 =
    // $40064001.
    return AArtId | (hueNumber << kHueShift) | (int32_t(APartialHue) << kPartialShift);
}

const TAnimData* TLandTextureManager::AnimationOf(int32_t AArtId) const {
    if (AArtId < TArtProvider::kFirstStaticID)
        return nullptr;
    const int32_t number = AArtId - TArtProvider::kFirstStaticID;
    if (!FSources.Tiledata.StaticTile(number).HasFlag(TTileDataFlag::Animation))
        return nullptr;
    // The flag alone is not enough: without a record that has used frames the tile is shown as
    // still art.
    const TAnimData* animation = FSources.Animdata.AnimData(number);
    if (!animation || animation->UsedFrameCount() == 0)
        return nullptr;
    return animation;
}

template <class TMake>
TMaterial* TLandTextureManager::CachedMaterial(TCacheManager<TMaterial>& ACache, int32_t AKey, TMake AMake) {
    TMaterial* material = nullptr;
    if (ACache.Lookup(AKey, material)) {
        material->AddRef();
        return material;
    }
    material = AMake();
    if (AKey == TCacheManager<TMaterial>::kEmptyKey)
        return material;
    // The creation reference becomes the cache's own, so the caller needs a second one.
    ACache.Store(AKey, material);
    material->AddRef();
    return material;
}

TMaterial* TLandTextureManager::GetArtMaterial(int32_t AArtId) {
    return GetHuedArtMaterial(AArtId, nullptr, false);
}

TMaterial* TLandTextureManager::GetHuedArtMaterial(int32_t AArtId, const THue* AHue, bool APartialHue) {
    // A hue without a key number is dropped from the drawing too. Otherwise a recoloured picture
    // would be stored under the plain art's key and handed out for unhued tiles.
    if (HueKeyNumber(AHue) == 0) {
        AHue = nullptr;
        APartialHue = false;
    }
    const int32_t key = HuedArtKey(AArtId, AHue, APartialHue);
    // Both caches use the same key for the same tile and hue. Because they are separate, switching
    // UseAnims never finds a material of the other kind.
    if (UseAnims)
        if (const TAnimData* animation = AnimationOf(AArtId))
            return CachedMaterial(FAnimCache, key, [&] {
                return new TAnimMaterial(FFactory, FClock, FSources.Art, AArtId, *animation, AHue,
                                         APartialHue);
            });
    return CachedMaterial(FArtCache, key, [&] {
        const std::unique_ptr<TArt> art = FSources.Art.GetArt(AArtId, 0, AHue, APartialHue);
        return new TSimpleMaterial(FFactory, art->Graphic);
    });
}

TMaterial* TLandTextureManager::GetStaticMaterial(const TStaticItem& AStatic, int32_t AOverrideHue) {
    // An override of 0 removes the static's own hue. Hue numbers start at 1 and provider entries
    // at 0, so hue 1 is entry 0.
    const int32_t hueNumber = AOverrideHue < 0 ? int32_t(AStatic.Hue()) : AOverrideHue;
    const THue* hue = hueNumber >= 1 ? FSources.Hue.GetHue(hueNumber - 1) : nullptr;
    const bool partial = FSources.Tiledata.StaticTile(AStatic.GetTileID()).HasFlag(TTileDataFlag::PartialHue);
    // Tile ids are 16-bit in every record; anything that would overflow names no art.
    const int64_t artId = int64_t(AStatic.GetTileID()) + TArtProvider::kFirstStaticID;
    return GetHuedArtMaterial(artId > INT32_MAX ? -1 : int32_t(artId), hue, partial);
}

TMaterial* TLandTextureManager::GetTexMaterial(int32_t ATerrainTileId) {
    TMaterial* material = nullptr;
    if (FTexCache.Lookup(ATerrainTileId, material)) {
        material->AddRef();
        return material;
    }
    // The texture id is looked up only on a cache miss. Two terrain tiles that share a texture
    // each get their own material, since the key is the tile id.
    const uint16_t textureId = FSources.Tiledata.LandTile(ATerrainTileId).TextureID;
    if (textureId == 0)
        return nullptr;
    const std::unique_ptr<TTexture> texture = FSources.Texmaps.GetTexture(textureId);
    material = new TSimpleMaterial(FFactory, texture->Graphic);
    FTexCache.Store(ATerrainTileId, material);
    material->AddRef();
    return material;
}
