/*
 * Builds the packet pairs for an edit and hands each one to Add, which stores the reverse and
 * sends the change. The draw tool reads what the preview left in the cells and in the virtual
 * tiles; the area tools first collect pointers with AreaTargets and then pass them to
 * CommitTargets. The tool's options are fetched through the hooks at commit time.
 */
#include "ui/tools/edit_commit.h"

#include "platform/logger.h"
#include "render/screen_buffer.h"
#include "world/edit_packets.h"
#include "world/ghost_tile.h"
#include "world/landscape.h"
#include "world/map_cell.h"
#include "world/world_item_list.h"

#include <utility>

TEditCommit::TEditCommit(TLandscape& ALandscape, TScreenBuffer& ABuffer, const TWorldItemList& AVirtualTiles,
                         std::mt19937& ARandom, TEditCommitHooks AHooks)
    : FLandscape(ALandscape), FBuffer(ABuffer), FVirtualTiles(AVirtualTiles), FRandom(ARandom),
      FHooks(std::move(AHooks)) {}

bool TEditCommit::IsTarget(const TWorldItem& AItem) {
    return AItem.CanBeEdited && !dynamic_cast<const TGhostTile*>(&AItem);
}

// Every packet leaves through here, so nothing is sent without its reverse being recorded first.
void TEditCommit::Add(TEditPackets APackets, TPacketList& AGroup) {
    AGroup.push_back(std::move(APackets.Undo));
    FHooks.Send(std::move(APackets.Send));
}

void TEditCommit::CommitDraw(const TCellRect& AGhostRect, TPacketList& AGroup) {
    // A negative Left stands for no rectangle and ends the loop at once, before a coordinate is
    // narrowed to uint16_t.
    for (int32_t x = AGhostRect.Left; x <= AGhostRect.Right && AGhostRect.Left >= 0; ++x)
        for (int32_t y = AGhostRect.Top; y <= AGhostRect.Bottom; ++y) {
            const TMapCell* cell = FLandscape.GetMapCell(uint16_t(x), uint16_t(y));
            if (cell && cell->IsGhost && cell->CanBeEdited)
                Add(DrawGhostCellPackets(*cell), AGroup);
        }
    Logger().Send(LogClasses({0}), QStringLiteral("Virtual tiles"), int64_t(FVirtualTiles.Count()));
    // The preview sets CanBeEdited on each static it makes, so the right to write is asked of the
    // landscape for the cell instead. Other items in the list are skipped.
    for (TWorldItem* item : FVirtualTiles)
        if (const auto* ghost = dynamic_cast<const TGhostTile*>(item);
            ghost && FLandscape.CanWrite(ghost->X(), ghost->Y()))
            Add(InsertGhostStaticPackets(*ghost), AGroup);
}

std::vector<TWorldItem*> TEditCommit::AreaTargets(const TCellRect& ARect) const {
    std::vector<TWorldItem*> targets;
    // Iterate starts from a null entry and moves it on with each call. The pointers collected are
    // borrowed from the draw list's items and hold only as long as those live.
    PScreenEntry entry = nullptr;
    while (FBuffer.Iterate(entry))
        if (entry->State == 0 && IsTarget(*entry->Item) && ARect.Contains(entry->Item->X(), entry->Item->Y()))
            targets.push_back(entry->Item);
    return targets;
}

// Takes the targets as given without asking IsTarget again, so the caller must have filtered them.
// Move, Delete and Hue pass over terrain; Elevate takes both kinds.
void TEditCommit::CommitTargets(TEditTool ATool, const std::vector<TWorldItem*>& ATargets,
                                TPacketList& AGroup) {
    switch (ATool) {
    case TEditTool::Move: {
        // Read once before the loop, so that all targets move by the same offset; the elevate
        // options and the hue are handled the same way.
        const QPoint offset = FHooks.MoveOffset();
        for (TWorldItem* item : ATargets)
            if (item->Kind() == TWorldItemKind::Static)
                Add(MoveStaticPackets(static_cast<const TStaticItem&>(*item), offset.x(), offset.y(),
                                      FLandscape.CellWidth(), FLandscape.CellHeight()),
                    AGroup);
        break;
    }
    case TEditTool::Elevate: {
        const TElevateOptions options = FHooks.ElevateOptions();
        for (TWorldItem* item : ATargets)
            Elevate(*item, options, AGroup);
        break;
    }
    case TEditTool::Delete:
        for (TWorldItem* item : ATargets)
            if (item->Kind() == TWorldItemKind::Static)
                Add(DeleteStaticPackets(static_cast<const TStaticItem&>(*item)), AGroup);
        break;
    case TEditTool::Hue: {
        const uint16_t hue = FHooks.SelectedHue();
        for (TWorldItem* item : ATargets)
            if (item->Kind() == TWorldItemKind::Static)
                if (auto packets = HueStaticPackets(static_cast<const TStaticItem&>(*item), hue))
                    Add(std::move(*packets), AGroup);
        break;
    }
    case TEditTool::Select:
    case TEditTool::Draw:
        break;
    }
}

// From altitude 10 with Value 5, Raise gives 15, Lower gives 5 and Set gives 5.
void TEditCommit::Elevate(TWorldItem& AItem, const TElevateOptions& AOptions, TPacketList& AGroup) {
    // Terrain from its stored altitude: a previewed cell shows another one.
    const int32_t z = AItem.Kind() == TWorldItemKind::MapCell ? AItem.Z() : AItem.GetZ();
    int32_t newZ = AOptions.Value;
    if (AOptions.Mode == TElevateOptions::TMode::Raise)
        newZ = z + AOptions.Value;
    else if (AOptions.Mode == TElevateOptions::TMode::Lower)
        newZ = z - AOptions.Value;
    if (AItem.Kind() == TWorldItemKind::MapCell) {
        // Drawn anew for each cell, and after the mode is applied, so it also roughens terrain
        // that is Set to one height: Value 5 with a range of 4 gives 5 to 8.
        if (AOptions.RandomHeight)
            newZ += TEditPreview::RandomBelow(FRandom, AOptions.RandomHeightRange);
        Add(CellAltitudePackets(static_cast<const TMapCell&>(AItem), newZ), AGroup);
    } else if (AItem.Kind() == TWorldItemKind::Static) {
        Add(StaticAltitudePackets(static_cast<const TStaticItem&>(AItem), newZ), AGroup);
    }
}

// ASteps is signed: -1 takes an item at 10 down to 9. An item that is neither terrain nor static
// sends nothing.
void TEditCommit::CommitWheel(TWorldItem& AItem, int32_t ASteps, TPacketList& AGroup) {
    if (AItem.Kind() == TWorldItemKind::MapCell)
        Add(CellAltitudePackets(static_cast<const TMapCell&>(AItem), AItem.Z() + ASteps), AGroup);
    else if (AItem.Kind() == TWorldItemKind::Static)
        Add(StaticAltitudePackets(static_cast<const TStaticItem&>(AItem), AItem.GetZ() + ASteps), AGroup);
}
