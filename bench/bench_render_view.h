#pragma once

// What the map-view benchmarks share: warm materials and the benchmark world's blocks around a view.
#include "bench_world_fixture.h"

#include "render/cpu_quad_hit_tester.h"
#include "render/draw_list_rebuild.h"
#include "render/map_view_geometry.h"
#include "render/screen_buffer.h"
#include "render/screen_entry_preparation.h"
#include "render/simple_material.h"
#include "world/static_item.h"

#include <QImage>
#include <map>
#include <memory>
#include <unordered_map>

namespace bench_world {

// One cached material per tile, as the texture manager's caches hold them once warm, found through
// a hash index as theirs are; terrain tiles whose number is divisible by 3 have a texture.
class CachedMaterials final : public TEntryMaterialSource {
public:
    explicit CachedMaterials(TTextureFactory& AFactory) : FFactory(AFactory) { FCache.reserve(4096); }
    ~CachedMaterials() override {
        for (auto& [key, material] : FCache)
            material->DelRef();
    }
    TMaterial* GetArtMaterial(int32_t AArtId) override { return Get(AArtId, 44, 44); }
    TMaterial* GetTexMaterial(int32_t ATile) override {
        return ATile % 3 == 0 ? Get(0x10000 + ATile, 64, 64) : nullptr;
    }
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic) override {
        const int32_t tile = AStatic.GetTileID();
        return Get(0x4000 + tile, 10 + tile % 40, 20 + tile % 80);
    }
    // The material of AKey made at the first need, without a reference for the caller.
    TMaterial* Make(int32_t AKey, int AWidth, int AHeight) {
        TMaterial* material = Get(AKey, AWidth, AHeight);
        material->DelRef();
        return material;
    }
    // The key a material was made for, so that a test can name it; -1 for none.
    int64_t KeyOf(const TMaterial* AMaterial) const {
        const auto found = FKeys.find(AMaterial);
        return found == FKeys.end() ? -1 : found->second;
    }

private:
    TMaterial* Get(int32_t AKey, int AWidth, int AHeight) {
        auto found = FCache.find(AKey);
        if (found == FCache.end()) {
            QImage picture(AWidth, AHeight, QImage::Format_ARGB32);
            // A colour per key, so that a wrong texture would show in a drawn frame.
            picture.fill(0xFF000000u | uint32_t(uint32_t(AKey) * 2654435761u >> 8));
            found = FCache.emplace(AKey, new TSimpleMaterial(FFactory, picture)).first;
            FKeys.emplace(found->second, AKey);
        }
        found->second->AddRef();
        return found->second;
    }

    TTextureFactory& FFactory;
    std::unordered_map<int32_t, TMaterial*> FCache;
    std::map<const TMaterial*, int32_t> FKeys;
};

// The cells of the visible range around AView's centre, with every block of it received.
inline TViewRange ReceiveViewBlocks(TLandscape& ALandscape, const TMapViewGeometry& AView) {
    const TVisibleRange range = TVisibleRange::Of(AView, kCells, kCells);
    TViewRange cells;
    cells.X = uint16_t(AView.CenterX + range.LowOffsetX);
    cells.Y = uint16_t(AView.CenterY + range.LowOffsetY);
    cells.Width = uint16_t(range.RangeX);
    cells.Height = uint16_t(range.RangeY);
    ALandscape.RequestBlocks(cells.BlockX1(), cells.BlockY1(), cells.BlockX2(), cells.BlockY2());
    TPayloadStream payload(ViewBlocksPayload(cells));
    ALandscape.OnBlocksPacket(payload.Stream());
    return cells;
}

// The benchmark world's draw list of AView, built once with warm materials, for the benchmarks of
// what runs on a built list. AAdditional: virtual tiles and previews of the list, may be null.
struct TBuiltView {
    TBuiltView(const TMapViewGeometry& AView, TWorldItemList* AAdditional = nullptr)
        : View(AView), Landscape(kBlocks, kBlocks, Tiles.GameData(), TPacketSender()), Materials(Factory),
          Buffer(std::make_unique<TCpuQuadHitTester>()), Preparation(Landscape, Materials) {
        ReceiveViewBlocks(Landscape, View);
        Preparation.Geometry = View;
        const TVisibleRange visible = TVisibleRange::Of(View, kCells, kCells);
        RebuildDrawList(Landscape, Buffer, Preparation,
                        TDrawListRange{uint16_t(View.CenterX + visible.LowOffsetX),
                                       uint16_t(View.CenterY + visible.LowOffsetY), uint16_t(visible.RangeX),
                                       uint16_t(visible.RangeY), true, true, true, AAdditional});
    }
    ~TBuiltView() { Buffer.Clear(); }

    TMapViewGeometry View;
    TBenchTiles Tiles;
    TLandscape Landscape;
    TFakeTextureFactory Factory;
    CachedMaterials Materials;
    TScreenBuffer Buffer;
    TScreenEntryPreparation Preparation;
};

} // namespace bench_world
