/*
 * Turns the world item of a draw-list entry into screen geometry, materials and a label.
 * PrepareScreenEntry projects the item's cell, drops what an earlier preparation took and branches
 * on the item's kind. Terrain is compared with its neighbours: uneven drawn altitudes ask for the
 * stretched texture, uneven stored altitudes give a separate hit quad. Switches, marker materials
 * and the label factory are read at each preparation, so they have to be set before it.
 */
#include "render/screen_entry_preparation.h"

#include "render/gl_text.h"
#include "render/land_texture_manager.h"
#include "render/material.h"
#include "render/screen_entry.h"
#include "world/bit_set.h"
#include "world/iso_projection.h"
#include "world/landscape.h"
#include "world/map_cell.h"
#include "world/normals.h"
#include "world/static_item.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int32_t kMarkerHalf = 12;
constexpr int32_t kMarker = 24;

// The corners of a picture of AW x AH with its top-left corner at (AX, AY): top-left, top-right,
// bottom-right, bottom-left.
void setRectangle(TScreenQuad& AQuad, int32_t AX, int32_t AY, int32_t AW, int32_t AH) {
    AQuad[0] = QPoint(AX, AY);
    AQuad[1] = QPoint(AX + AW, AY);
    AQuad[2] = QPoint(AX + AW, AY + AH);
    AQuad[3] = QPoint(AX, AY + AH);
}

// A missing material counts as 0 wide and 0 high, so the quad built from it collapses to a point.
int32_t textureWidth(const TMaterial* AMaterial) {
    return AMaterial ? AMaterial->TextureWidth() : 0;
}
int32_t textureHeight(const TMaterial* AMaterial) {
    return AMaterial ? AMaterial->TextureHeight() : 0;
}

// The marker pictures are only lent, so the entry adds the reference that its next preparation or
// release will drop. Materials from the source already come with one and must not pass through
// here, or a reference would be left over.
TMaterial* shared(TMaterial* AMaterial) {
    if (AMaterial)
        AMaterial->AddRef();
    return AMaterial;
}

} // namespace

TMaterial* TLandTextureMaterialSource::GetArtMaterial(int32_t AArtId) {
    return FManager.GetArtMaterial(AArtId);
}

TMaterial* TLandTextureMaterialSource::GetTexMaterial(int32_t ATerrainTileId) {
    return FManager.GetTexMaterial(ATerrainTileId);
}

TMaterial* TLandTextureMaterialSource::GetStaticMaterial(const TStaticItem& AStatic) {
    return FManager.GetStaticMaterial(AStatic, -1);
}

uint64_t TLandTextureMaterialSource::Revision() const {
    // Equal values promise equal answers, not that nothing happened in between: switching
    // animations on, off and on again gives 1, 0, 1.
    return FManager.UseAnims ? 1 : 0;
}

TScreenEntryPreparation::TScreenEntryPreparation(TLandscape& ALandscape, TEntryMaterialSource& AMaterials)
    : FLandscape(ALandscape), FMaterials(AMaterials) {}

// The light-source set and the marker materials are copied as bare pointers with no reference
// added, so they must stay alive for the copy too. Switches changed later in AOther do not reach
// it.
TScreenEntryPreparation::TScreenEntryPreparation(const TScreenEntryPreparation& AOther,
                                                 TEntryMaterialSource& AMaterials)
    : Geometry(AOther.Geometry), Switches(AOther.Switches), LightSourceTiles(AOther.LightSourceTiles),
      VLayerMaterial(AOther.VLayerMaterial), VLightSourceMaterial(AOther.VLightSourceMaterial),
      MakeLabel(AOther.MakeLabel), FLandscape(AOther.FLandscape), FMaterials(AMaterials) {}

void TScreenEntryPreparation::GetLandAltitude(int32_t AX, int32_t AY, int32_t ADefaultZ,
                                              int32_t ADefaultRealZ, int32_t& AZ, int32_t& ARealZ) const {
    // Neighbours beyond the map's edges (x - 1 at column 0 included) count as level.
    TMapCell* cell = nullptr;
    // The range is checked before the casts, since -1 would turn into 65535 as a uint16_t.
    if (AX >= 0 && AY >= 0 && AX < FLandscape.CellWidth() && AY < FLandscape.CellHeight())
        cell = FLandscape.GetMapCell(uint16_t(AX), uint16_t(AY));
    if (cell) {
        AZ = cell->GetZ();
        ARealZ = cell->Z();
    } else {
        AZ = ADefaultZ;
        ARealZ = ADefaultRealZ;
    }
}

void TScreenEntryPreparation::PrepareScreenEntry(TScreenEntry& AEntry) const {
    TWorldItem* item = AEntry.Item;
    if (!item)
        return;
    // Noted only for an entry with an item, as one without is left untouched.
    TScreenEntry::NoteReshaped();
    int32_t sx = 0;
    int32_t sy = 0;
    Geometry.MapToScreen(item->X(), item->Y(), sx, sy);
    // With both altitudes 0 in the flat view, the drawn and the hit geometry of a terrain cell
    // rest on the same level.
    const int32_t z = Switches.FlatView ? 0 : item->GetZ();
    const int32_t realZ = Switches.FlatView ? 0 : item->Z();

    // What the previous preparation took goes first, so that preparing again holds one reference.
    if (AEntry.TexMaterial)
        std::exchange(AEntry.TexMaterial, nullptr)->DelRef();
    if (AEntry.Material)
        std::exchange(AEntry.Material, nullptr)->DelRef();
    // PrepareMapCell sets this only for an uneven stored surface and then reads it to decide
    // whether the level rectangle must be written. Left set, a cell that has since become level
    // would keep its old sloped rectangle.
    AEntry.CheckRealQuad = false;
    AEntry.Text.reset();

    switch (item->Kind()) {
    case TWorldItemKind::MapCell:
        PrepareMapCell(AEntry, static_cast<TMapCell&>(*item), sx, sy, z, realZ);
        break;
    case TWorldItemKind::Virtual:
        AEntry.Material = shared(VLayerMaterial);
        // The hit rectangle is always one cell in size, while the quad below follows the size of
        // the texture.
        AEntry.ScreenRect = {sx - iso::kHalfCell, sy - iso::AltitudeLift(z), sx + iso::kHalfCell,
                             sy - iso::AltitudeLift(z) + iso::kCellSize};
        setRectangle(AEntry.DrawQuad, sx - iso::kHalfCell, sy - iso::AltitudeLift(z),
                     textureWidth(AEntry.Material), textureHeight(AEntry.Material));
        break;
    case TWorldItemKind::Static:
        PrepareStatic(AEntry, static_cast<TStaticItem&>(*item), sx, sy, z);
        break;
    }
}

void TScreenEntryPreparation::PrepareMapCell(TScreenEntry& AEntry, TMapCell& ACell, int32_t ASX, int32_t ASY,
                                             int32_t AZ, int32_t ARealZ) const {
    const int32_t x = ACell.X();
    const int32_t y = ACell.Y();
    const int32_t tile = ACell.GetTileID();
    int32_t zL = AZ, rL = ARealZ, zB = AZ, rB = ARealZ, zR = AZ, rR = ARealZ;

    if (!Switches.FlatView) {
        // The cell's own altitude places its top corner; these three neighbours place the left,
        // bottom and right ones. A change of one cell's altitude therefore also reshapes the cells
        // at (x - 1, y), (x, y - 1) and (x - 1, y - 1), which need preparing again.
        GetLandAltitude(x, y + 1, AZ, ARealZ, zL, rL);
        GetLandAltitude(x + 1, y + 1, AZ, ARealZ, zB, rB);
        GetLandAltitude(x + 1, y, AZ, ARealZ, zR, rR);
        // A tile without a stretchable texture gives null here, and the cell is then drawn with
        // its art further down although it slopes.
        if (zL != AZ || zB != AZ || zR != AZ)
            AEntry.TexMaterial = FMaterials.GetTexMaterial(tile);
        // Tested apart from the drawn altitudes, since a preview can level a sloping cell or slope
        // a level one. With stored corners 0, 0, 5, 0 and a preview of 0 throughout, no texture is
        // asked for, yet the hit quad is still built.
        if (rL != ARealZ || rB != ARealZ || rR != ARealZ) {
            // Hits follow the stored surface, whatever a preview shows.
            TScreenQuad& quad = AEntry.RealQuad;
            quad[0] = QPoint(ASX, ASY - iso::AltitudeLift(ARealZ));
            quad[1] = QPoint(ASX + iso::kHalfCell, ASY + iso::kHalfCell - iso::AltitudeLift(rR));
            quad[2] = QPoint(ASX, ASY + iso::kCellSize - iso::AltitudeLift(rB));
            quad[3] = QPoint(ASX - iso::kHalfCell, ASY + iso::kHalfCell - iso::AltitudeLift(rL));
            // The first corner need not be the topmost: a neighbour that is high enough lifts the
            // bottom corner above it. The sides need no search, because altitude moves corners
            // only up and down.
            int32_t top = quad[0].y();
            int32_t bottom = quad[0].y();
            for (const QPoint& corner : quad) {
                top = std::min(top, corner.y());
                bottom = std::max(bottom, corner.y());
            }
            AEntry.ScreenRect = {ASX - iso::kHalfCell, top, ASX + iso::kHalfCell, bottom};
            AEntry.CheckRealQuad = true;
        }
    } else if (Switches.FlatShowHeight && MakeLabel) {
        // The label tells the altitude that the flat view does not show.
        AEntry.Text = MakeLabel(QByteArray::number(int(ACell.GetZ())));
    }

    // A level stored surface needs no quad test. Its rectangle is lifted by the stored altitude,
    // not the drawn one.
    if (!AEntry.CheckRealQuad)
        AEntry.ScreenRect = {ASX - iso::kHalfCell, ASY - iso::AltitudeLift(ARealZ), ASX + iso::kHalfCell,
                             ASY - iso::AltitudeLift(ARealZ) + iso::kCellSize};

    // Taken even when the cell is stretched, so such an entry holds two material references.
    AEntry.Material = FMaterials.GetArtMaterial(tile);

    if (AEntry.TexMaterial) {
        FLandscape.GetNormals(uint16_t(x), uint16_t(y), AEntry.MakeNormals());
        TScreenQuad& quad = AEntry.DrawQuad;
        // The same corners as in RealQuad, but lifted by the drawn altitudes.
        quad[0] = QPoint(ASX, ASY - iso::AltitudeLift(AZ));
        quad[1] = QPoint(ASX + iso::kHalfCell, ASY + iso::kHalfCell - iso::AltitudeLift(zR));
        quad[2] = QPoint(ASX, ASY + iso::kCellSize - iso::AltitudeLift(zB));
        quad[3] = QPoint(ASX - iso::kHalfCell, ASY + iso::kHalfCell - iso::AltitudeLift(zL));
        if (Switches.ShowGrid) {
            TGridLines& grid = AEntry.MakeGrid();
            grid.LineWidths = {0.9f, 0.9f, 0.8f};
            grid.Lines[0] = {quad[0], quad[1]};
            grid.Lines[1] = {quad[0], quad[3]};
            // This line runs across the diamond from the right corner to the left one; a cell
            // drawn with its art gives it width 0 instead.
            grid.Lines[2] = {quad[1], quad[3]};
        }
        return;
    }

    // Drawn with its art; its sizes are the texture's, which may be rounded up to powers of two.
    const int32_t tw = textureWidth(AEntry.Material);
    const int32_t th = textureHeight(AEntry.Material);
    const int32_t top = ASY - iso::AltitudeLift(AZ);
    setRectangle(AEntry.DrawQuad, ASX - iso::kHalfCell, top, tw, th);
    if (Switches.ShowGrid) {
        int32_t zN = AZ, zW = AZ, zSW = AZ, zNE = AZ, ignored = 0;
        GetLandAltitude(x, y - 1, AZ, ARealZ, zN, ignored);
        GetLandAltitude(x - 1, y, AZ, ARealZ, zW, ignored);
        GetLandAltitude(x - 1, y + 1, AZ, ARealZ, zSW, ignored);
        GetLandAltitude(x + 1, y - 1, AZ, ARealZ, zNE, ignored);
        TGridLines& grid = AEntry.MakeGrid();
        // This edge is shared with the cell at (x, y - 1), two of whose corners take their
        // altitude from (x, y - 1) and (x + 1, y - 1). If either differs, that neighbour slopes,
        // and the line gets the 0.9 used for stretched cells: at 10 beside 12 it is 0.9, with all
        // three at 10 it is 0.8. The second line does the same with the cell at (x - 1, y).
        grid.LineWidths[0] = zN != AZ || zNE != AZ ? 0.9f : 0.8f;
        grid.Lines[0] = {QPoint(ASX, top), QPoint(ASX - iso::kHalfCell + tw, top + iso::kHalfCell)};
        grid.LineWidths[1] = zW != AZ || zSW != AZ ? 0.9f : 0.8f;
        grid.Lines[1] = {QPoint(ASX, top), QPoint(ASX - iso::kHalfCell, top + th - iso::kHalfCell)};
        grid.LineWidths[2] = 0;
    }
}

void TScreenEntryPreparation::PrepareStatic(TScreenEntry& AEntry, TStaticItem& AStatic, int32_t ASX,
                                            int32_t ASY, int32_t AZ) const {
    const int32_t tile = AStatic.GetTileID();
    // A negative number has to be ruled out before the cast, which would make it a huge index.
    if (Switches.ShowLightSource && LightSourceTiles && tile >= 0 && LightSourceTiles->Get(uint64_t(tile))) {
        AEntry.Material = shared(VLightSourceMaterial);
        AEntry.ScreenRect = {ASX - kMarkerHalf, ASY - iso::AltitudeLift(AZ), ASX + kMarkerHalf,
                             ASY - iso::AltitudeLift(AZ) + kMarker};
        // The marker is drawn 12 pixels below the top of its hit rectangle.
        setRectangle(AEntry.DrawQuad, ASX - kMarkerHalf, ASY + kMarkerHalf - iso::AltitudeLift(AZ),
                     textureWidth(AEntry.Material), textureHeight(AEntry.Material));
        return;
    }

    AEntry.Material = FMaterials.GetStaticMaterial(AStatic);
    // The art just taken has the static's own hue, so an override set after an earlier preparation
    // no longer applies.
    AEntry.HueOverride = false;
    const TMaterial* material = AEntry.Material;
    // Without a material the size is 0 and the rectangle is empty, so TScreenEntryGrid leaves the
    // entry out.
    const int32_t rw = material ? material->RealWidth() : 0;
    const int32_t rh = material ? material->RealHeight() : 0;
    // Centred on sx with the bottom on the cell's bottom corner. The rectangle truncates the exact
    // half toward zero, the quad subtracts the integer half: a 5-pixel picture at 100 starts at 97
    // for hits and 98 for drawing.
    const int32_t top = ASY + iso::kCellSize - rh - iso::AltitudeLift(AZ);
    // At negative positions the two roundings agree: the same picture at -100 gives -102.5,
    // truncated to -102, and -100 - 2 is -102 as well.
    const int32_t left = int32_t(std::trunc(double(ASX) - rw / 2.0));
    AEntry.ScreenRect = {left, top, left + rw, top + rh};
    AEntry.Translucent = FLandscape.StaticTiles().Translucent(tile);
    // The quad spans the whole texture, the rectangle only the real picture: a picture 50 wide in
    // a texture 64 wide is drawn 14 pixels further right than it can be hit, give or take the
    // rounding above.
    setRectangle(AEntry.DrawQuad, ASX - rw / 2, top, textureWidth(material), textureHeight(material));
}
