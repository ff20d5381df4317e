#pragma once

#include "render/screen_entry_preparation.h"
#include "render/simple_material.h"
#include "world/static_item.h"

#include <QImage>
#include <QSize>
#include <map>
#include <set>

// Materials of chosen sizes for the preparation of screen entries: one cached material per key, and
// every call hands out one reference. Terrain tiles in TexturedTiles have a 64 x 64 texture; a
// static has its size from StaticSizes, else DefaultStaticSize.
class StubMaterials final : public TEntryMaterialSource {
public:
    explicit StubMaterials(TTextureFactory& AFactory) : factory(AFactory) {}
    ~StubMaterials() override {
        for (auto& [key, material] : cache)
            material->DelRef();
    }

    TMaterial* GetArtMaterial(int32_t AArtId) override { return get(AArtId, 44, 44); }
    TMaterial* GetTexMaterial(int32_t ATile) override {
        return texturedTiles.count(ATile) ? get(0x10000 + ATile, 64, 64) : nullptr;
    }
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic) override {
        const auto size =
            staticSizes.count(AStatic.GetTileID()) ? staticSizes[AStatic.GetTileID()] : defaultStaticSize;
        return get(0x4000 + AStatic.GetTileID(), size.width(), size.height());
    }

    TMaterial* get(int32_t AKey, int AWidth, int AHeight) {
        auto found = cache.find(AKey);
        if (found == cache.end()) {
            QImage picture(AWidth, AHeight, QImage::Format_ARGB32);
            picture.fill(fill);
            found = cache.emplace(AKey, new TSimpleMaterial(factory, picture)).first;
        }
        found->second->AddRef();
        return found->second;
    }

    // White 44 x 44 art for every tile, and no terrain textures.
    void UseWhiteArt() {
        texturedTiles.clear();
        defaultStaticSize = QSize(44, 44);
        fill = 0xFFFFFFFFu;
    }

    TTextureFactory& factory;
    std::set<int32_t> texturedTiles{3};
    std::map<int32_t, QSize> staticSizes;
    QSize defaultStaticSize{20, 30};
    QRgb fill = 0xFF808080u;
    std::map<int32_t, TMaterial*> cache;
};
