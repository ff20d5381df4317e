#include "world/block.h"

TBlock::TBlock(std::unique_ptr<TMapBlock> AMap, std::unique_ptr<TSeperatedStaticBlock> AStatics)
    : FMap(std::move(AMap)), FStatic(std::move(AStatics)) {}

TBlock::~TBlock() {
    FMap.reset();
    FStatic.reset();
}

void TBlock::UpdateBlockAccess(const ICellWriteAccess& ALandscape) {
    if (FMap)
        for (TMapCell& cell : FMap->Cells)
            cell.CanBeEdited = ALandscape.CanWrite(cell.X(), cell.Y());
    // The flags do not depend on the draw order: the cells are walked without sorting the block.
    if (FStatic) {
        FStatic->Reprioritise();
        for (const TStaticItemList& cell : FStatic->Cells)
            for (TStaticItem* item : cell)
                item->CanBeEdited = ALandscape.CanWrite(item->X(), item->Y());
    }
}
