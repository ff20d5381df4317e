#pragma once

#include "world/static_block.h"
#include "world/static_tile_table.h"

#include <array>

// The statics of one block filed by cell, as drawing and the change packets need them: 64 owning
// cell lists, cell (x, y) of the block at (y and 7) * 8 + (x and 7) of the static's world
// coordinates, each in the order its statics arrived or were sorted in. The same statics in draw
// order, as one flat list that owns nothing, are handed out only freshly rebuilt, because a change
// to a cell list frees statics that the last rebuild listed.
class TSeperatedStaticBlock : public TStaticBlock {
public:
    static constexpr int32_t kCellCount = 64;

    // Reads the statics as TStaticBlock does and files each under its own cell; ATiles gives the
    // tile data that the draw order is computed from.
    TSeperatedStaticBlock(TFifoStream* AData, const TGenericIndex& AIndex, uint16_t AX, uint16_t AY,
                          TStaticTileTable ATiles = {});
    ~TSeperatedStaticBlock() override;

    static int32_t CellIndex(uint16_t AX, uint16_t AY) { return (AY & 7) * 8 + (AX & 7); }
    TStaticItemList& Cell(int32_t AIndex) { return Cells[size_t(AIndex)]; }

    // Re-prioritises every static with solvers numbered from 0 over the whole block, in cell order
    // and within a cell in list order, and puts them into the flat list sorted in draw order.
    void RebuildList();
    // The priorities of RebuildList without the flat list.
    void Reprioritise() const;
    // The flat list, rebuilt first.
    TStaticItemList& Items() override;

    // Not supported: raises std::runtime_error.
    std::unique_ptr<TMulBlock> Clone() const override;
    // The records of the statics in draw order, from a rebuild of their own.
    void Write(QIODevice& AData) const override;

    const TStaticTileTable& Tiles() const { return FTiles; }

    std::array<TStaticItemList, kCellCount> Cells;

private:
    void CollectInDrawOrder(TStaticItemList& AList) const;

    TStaticTileTable FTiles;
};
