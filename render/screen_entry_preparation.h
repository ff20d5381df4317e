#pragma once

#include "render/map_view_geometry.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <memory>

class TBitSet;
class TGLText;
class TLandTextureManager;
class TLandscape;
class TMapCell;
class TMaterial;
class TStaticItem;
struct TScreenEntry;

// The materials an entry is drawn with. Each call hands one reference to the caller. The map view
// takes them from the texture manager; tests hand out stubs.
class TEntryMaterialSource {
public:
    virtual ~TEntryMaterialSource() = default;
    // The 44 x 44 art of a terrain tile.
    virtual TMaterial* GetArtMaterial(int32_t AArtId) = 0;
    // The stretchable texture of a terrain tile; null for a tile without one.
    virtual TMaterial* GetTexMaterial(int32_t ATerrainTileId) = 0;
    // A static's art in its own hue.
    virtual TMaterial* GetStaticMaterial(const TStaticItem& AStatic) = 0;
    // Changes whenever the same ask may get another answer than before, so that answers kept
    // from earlier asks are not handed out again.
    virtual uint64_t Revision() const { return 0; }
};

// The texture manager as the material source.
class TLandTextureMaterialSource final : public TEntryMaterialSource {
public:
    explicit TLandTextureMaterialSource(TLandTextureManager& AManager) : FManager(AManager) {}
    TMaterial* GetArtMaterial(int32_t AArtId) override;
    TMaterial* GetTexMaterial(int32_t ATerrainTileId) override;
    TMaterial* GetStaticMaterial(const TStaticItem& AStatic) override;
    // The manager's answers change with its animation switch alone.
    uint64_t Revision() const override;

private:
    TLandTextureManager& FManager;
};

// The view switches that decide how an entry is prepared.
struct TEntryPreparationSwitches {
    // acFlat: everything at altitude 0, no terrain stretched.
    bool FlatView = false;
    // mnuFlatShowHeight: each terrain cell of the flat view gets its altitude as a label.
    bool FlatShowHeight = false;
    // mnuShowGrid: terrain cells get their grid lines.
    bool ShowGrid = false;
    // mnuShowLightSource: statics listed as light sources are drawn as the marker.
    bool ShowLightSource = false;
};

// Turns one draw-list entry into what the render pass draws and the hit test uses: rectangles,
// quads, grid lines, materials, normals, translucency and label. Drawn positions follow the
// altitudes shown (a terrain preview's), hit geometry the stored ones. An entry may be prepared
// any number of times; each time it gives up what the previous preparation took.
class TScreenEntryPreparation {
public:
    // Makes an entry's label; may give null, and then the entry has none.
    using TLabelFactory = std::function<std::unique_ptr<TGLText>(const QByteArray& AText)>;

    TScreenEntryPreparation(TLandscape& ALandscape, TEntryMaterialSource& AMaterials);
    // A copy of AOther, switches and all, that takes its materials from AMaterials.
    TScreenEntryPreparation(const TScreenEntryPreparation& AOther, TEntryMaterialSource& AMaterials);

    TEntryMaterialSource& Materials() const { return FMaterials; }

    void PrepareScreenEntry(TScreenEntry& AEntry) const;

    // The drawn and the stored altitude of cell (AX, AY); the defaults when the cell is outside the
    // map or its block is not cached.
    void GetLandAltitude(int32_t AX, int32_t AY, int32_t ADefaultZ, int32_t ADefaultRealZ, int32_t& AZ,
                         int32_t& ARealZ) const;

    TMapViewGeometry Geometry;
    TEntryPreparationSwitches Switches;
    // Static numbers drawn as light-source markers; none when null.
    const TBitSet* LightSourceTiles = nullptr;
    // The virtual-layer tile and the light-source marker; an entry takes a reference of its own.
    TMaterial* VLayerMaterial = nullptr;
    TMaterial* VLightSourceMaterial = nullptr;
    TLabelFactory MakeLabel;

private:
    void PrepareMapCell(TScreenEntry& AEntry, TMapCell& ACell, int32_t ASX, int32_t ASY, int32_t AZ,
                        int32_t ARealZ) const;
    void PrepareStatic(TScreenEntry& AEntry, TStaticItem& AStatic, int32_t ASX, int32_t ASY,
                       int32_t AZ) const;

    TLandscape& FLandscape;
    TEntryMaterialSource& FMaterials;
};
