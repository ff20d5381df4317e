#include "world/block.h"

TBlock::TBlock(std::unique_ptr<TMapBlock> AMap, std::unique_ptr<TSeperatedStaticBlock> AStatics)
    : FMap(std::move(AMap)), FStatic(std::move(AStatics)) {}

TBlock::~TBlock() {
    FMap.reset();
    FStatic.reset();
}

namespace {

// Most blocks are writable as a whole: then one question for the block answers for every item on
// one of its cells. A static whose offsets place it outside its block is still asked about.
class TBlockWriteAccess {
public:
    TBlockWriteAccess(const ICellWriteAccess& AAccess, const TWorldBlock& ABlock)
        : FAccess(AAccess), FX(ABlock.X), FY(ABlock.Y), FWhole(AAccess.CanWriteBlock(ABlock.X, ABlock.Y)) {}

    bool CanWrite(const TWorldItem& AItem) const {
        if (FWhole && AItem.X() / 8 == FX && AItem.Y() / 8 == FY)
            return true;
        return FAccess.CanWrite(AItem.X(), AItem.Y());
    }

private:
    const ICellWriteAccess& FAccess;
    uint16_t FX, FY;
    bool FWhole;
};

} // namespace

void TBlock::UpdateBlockAccess(const ICellWriteAccess& ALandscape) {
    if (FMap) {
        const TBlockWriteAccess access(ALandscape, *FMap);
        for (TMapCell& cell : FMap->Cells)
            cell.CanBeEdited = access.CanWrite(cell);
    }
    // The flags do not depend on the draw order: the cells are walked without sorting the block.
    if (FStatic) {
        FStatic->Reprioritise();
        const TBlockWriteAccess access(ALandscape, *FStatic);
        for (const TStaticItemList& cell : FStatic->Cells)
            for (TStaticItem* item : cell)
                item->CanBeEdited = access.CanWrite(*item);
    }
}
