#include "world/seperated_static_block.h"

#include "gamedata/byte_reader.h"

#include <stdexcept>

TSeperatedStaticBlock::TSeperatedStaticBlock(TFifoStream* AData, const TGenericIndex& AIndex, uint16_t AX,
                                             uint16_t AY, TStaticTileTable ATiles)
    : TStaticBlock(AX, AY, false), FTiles(ATiles) {
    const std::vector<uint8_t> records = CopyRecords(AData, AIndex);
    const size_t count = records.size() / TStaticItem::kRecordSize;
    // A cell list holds its first few statics without allocating (TItemList), which covers most
    // cells; the rare fuller ones grow as they fill.
    TByteReader reader(records.data(), int64_t(records.size()));
    for (size_t i = 0; i < count; ++i) {
        auto item = std::make_unique<TStaticItem>(this, &reader, AX, AY);
        Cell(CellIndex(item->X(), item->Y())).Add(std::move(item));
    }
}

TSeperatedStaticBlock::~TSeperatedStaticBlock() {
    // The flat list goes first, so that no destroy handler of a static finds it listed there.
    FItems.Clear();
}

void TSeperatedStaticBlock::Reprioritise() const {
    int32_t solver = 0;
    for (const TStaticItemList& cell : Cells)
        for (TStaticItem* item : cell)
            item->UpdatePriorities(FTiles, solver++);
}

void TSeperatedStaticBlock::CollectInDrawOrder(TStaticItemList& AList) const {
    AList.Clear();
    Reprioritise();
    for (const TStaticItemList& cell : Cells)
        for (TStaticItem* item : cell)
            AList.Add(item);
    AList.Sort();
}

void TSeperatedStaticBlock::RebuildList() {
    CollectInDrawOrder(FItems);
}

TStaticItemList& TSeperatedStaticBlock::Items() {
    RebuildList();
    return FItems;
}

std::unique_ptr<TMulBlock> TSeperatedStaticBlock::Clone() const {
    throw std::runtime_error("TSeperatedStaticBlock.Clone is not implemented (yet).");
}

void TSeperatedStaticBlock::Write(QIODevice& AData) const {
    TStaticItemList ordered(false);
    CollectInDrawOrder(ordered);
    WriteItems(AData, ordered);
}
