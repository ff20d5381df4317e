/*
 * Gives a static its allocation, draw priority and record form. Operator new and delete choose
 * between pool and heap by the same size test, so memory goes back to where it came from. Clones
 * and records take the stored fields, while priority and identity ask the getters for Z and tile.
 */
#include "world/static_item.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"
#include "gamedata/static_tiledata.h"
#include "world/static_item_pool.h"
#include "world/static_tile_table.h"

#include <new>

TStaticItem::~TStaticItem() {
    FireDestroyHandlers();
}

void* TStaticItem::operator new(size_t ASize) {
    if (ASize != sizeof(TStaticItem))
        return ::operator new(ASize);
    return TStaticItemPool::Allocate(ASize);
}

void TStaticItem::operator delete(void* AItem, size_t ASize) {
    // The virtual destructor makes ASize the size of the object's real class, even when it is
    // deleted through a base pointer.
    if (ASize != sizeof(TStaticItem)) {
        ::operator delete(AItem);
        return;
    }
    TStaticItemPool::Free(AItem);
}

void TStaticItem::SetHue(uint16_t AValue) {
    if (FHue == AValue)
        return;
    FHue = AValue;
    DoChanged();
}

void TStaticItem::UpdatePriorities(const TStaticTiledata& ATileData, int32_t ASolver) {
    PriorityBonus = 0;
    if (!ATileData.HasFlag(TTileDataFlag::Background))
        ++PriorityBonus;
    if (ATileData.Height > 0)
        ++PriorityBonus;
    // At Z 10, a tile of height 5 gets priority 12, or 11 when it is Background.
    Priority = int32_t(GetZ()) + PriorityBonus;
    PrioritySolver = ASolver;
}

TStaticIdentity TStaticItem::StaticIdentity() const {
    return TStaticIdentity{FX, FY, GetZ(), uint16_t(GetTileID()), FHue};
}

std::unique_ptr<TStaticItem> TStaticItem::CloneStatic() const {
    auto clone = std::make_unique<TStaticItem>();
    clone->FTileID = FTileID;
    clone->FX = FX;
    clone->FY = FY;
    clone->FZ = FZ;
    clone->FHue = FHue;
    return clone;
}

std::unique_ptr<TMulBlock> TStaticItem::Clone() const {
    return CloneStatic();
}

void TStaticItem::WriteRecord(TByteWriter& AData) const {
    AData.WriteWord(uint16_t(FTileID));
    // Only the offset within the block is kept: X 1003 is written as 3, and reading it back in
    // block 125 gives 125 * 8 + 3.
    AData.WriteByte(uint8_t(FX % 8));
    AData.WriteByte(uint8_t(FY % 8));
    AData.WriteByte(uint8_t(FZ));
    AData.WriteWord(FHue);
}

void TStaticItem::Write(QIODevice& AData) const {
    TByteWriter writer;
    WriteRecord(writer);
    WriteToDevice(AData, writer.Bytes());
}
