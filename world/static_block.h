#pragma once

#include "world/static_item_list.h"
#include "world/world_block.h"

#include <vector>

class TFifoStream;
class TGenericIndex;

// The statics of one block in one owning list, read from a sequence of 7-byte block static records
// with no header and no count.
class TStaticBlock : public TWorldBlock {
public:
    // Reads size div 7 records from where AIndex points in AData when AData is given and AIndex is
    // present; a remainder is ignored and only bytes that AData holds are read. The list is in
    // record order.
    TStaticBlock(TFifoStream* AData, const TGenericIndex& AIndex, uint16_t AX, uint16_t AY);

    virtual TStaticItemList& Items() { return FItems; }
    // Sorts the list in draw order.
    void Sort() { Items().Sort(); }

    // A block at the same place with a clone of every static, in order.
    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override { return Items().Count() * TStaticItem::kRecordSize; }
    // Every static's record in list order.
    void Write(QIODevice& AData) const override;

protected:
    // A block with an empty list that does or does not own its statics.
    TStaticBlock(uint16_t AX, uint16_t AY, bool AOwnsItems);

    // The record bytes that AIndex names, cut to what AData holds from its offset on; AData then
    // stands after them. Empty, with AData untouched, when either is missing.
    static std::vector<uint8_t> CopyRecords(TFifoStream* AData, const TGenericIndex& AIndex);
    static void WriteItems(QIODevice& AData, const TStaticItemList& AItems);

    TStaticItemList FItems;
};
