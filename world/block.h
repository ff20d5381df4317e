#pragma once

#include "world/cell_write_access.h"
#include "world/map_block.h"
#include "world/seperated_static_block.h"

#include <memory>

// One block of the map as the landscape caches it: its terrain and its statics, both owned.
class TBlock {
public:
    TBlock(std::unique_ptr<TMapBlock> AMap, std::unique_ptr<TSeperatedStaticBlock> AStatics);
    ~TBlock();
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;

    TMapBlock* Map() const { return FMap.get(); }
    TSeperatedStaticBlock* Static() const { return FStatic.get(); }

    // Copies the write map into the edit flags of the cells, then of the statics (re-prioritising
    // them as a rebuild of the flat list of statics would).
    void UpdateBlockAccess(const ICellWriteAccess& ALandscape);

private:
    std::unique_ptr<TMapBlock> FMap;
    std::unique_ptr<TSeperatedStaticBlock> FStatic;
};
