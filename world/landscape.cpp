/*
 * Keeps the cached blocks of the map in step with the server. RequestBlocks marks and asks for
 * blocks, OnBlocksPacket parses the answer, stores the blocks and clears their marks, and the
 * other receivers change single cells or statics of cached blocks and raise an event. LookupBlock
 * reads the table made by TabulateBlocks before it asks the cache; that table holds bare pointers,
 * so it has to be forgotten before a cached block is freed. A block evicted from the cache is
 * reported to the server.
 */
#include "world/landscape.h"

#include "gamedata/art_provider.h"
#include "gamedata/generic_index.h"
#include "gamedata/static_tile_count.h"
#include "net/block_coords.h"
#include "net/map_packets.h"
#include "net/packet_handler_registration.h"
#include "net/static_identity.h"
#include "platform/enhanced_memory_stream.h"
#include "platform/logger.h"
#include "platform/map_size.h"
#include "world/map_block.h"
#include "world/map_cell.h"
#include "world/seperated_static_block.h"
#include "world/static_item.h"

#include <QString>
#include <algorithm>
#include <stdexcept>

namespace {

// The receivers' packet ids with their total lengths (0: variable).
struct TReceiver {
    uint8_t Id;
    // The id byte counts: a draw-map packet is 1 + 2 + 2 + 1 + 2 = 8 bytes, an elevate packet 1 +
    // 9 for the static's identity + 1 = 11.
    uint32_t Length;
    void (TLandscape::*Method)(TEnhancedMemoryStream&);
};
constexpr TReceiver kReceivers[] = {
    {0x04, 0, &TLandscape::OnBlocksPacket},         {0x06, 8, &TLandscape::OnDrawMapPacket},
    {0x07, 10, &TLandscape::OnInsertStaticPacket},  {0x08, 10, &TLandscape::OnDeleteStaticPacket},
    {0x09, 11, &TLandscape::OnElevateStaticPacket}, {0x0A, 14, &TLandscape::OnMoveStaticPacket},
    {0x0B, 12, &TLandscape::OnHueStaticPacket},
};

// Reads the 9 bytes in wire order, one statement each; as arguments of a single call the reads
// would have no fixed order.
TStaticIdentity readStaticIdentity(TEnhancedMemoryStream& AStream) {
    TStaticIdentity identity;
    identity.X = AStream.ReadWord();
    identity.Y = AStream.ReadWord();
    identity.Z = AStream.ReadShortInt();
    identity.TileID = AStream.ReadWord();
    identity.Hue = AStream.ReadWord();
    return identity;
}

int32_t remainingBytes(TEnhancedMemoryStream& AStream) {
    return std::max(AStream.GetSize() - AStream.GetPosition(), 0);
}

// A listener may assign another handler to its event while it runs; the copy keeps the running
// one alive.
template <class TEvent, class TArg> void raise(const TEvent& AEvent, TArg* AArg) {
    if (!AEvent)
        return;
    const TEvent event = AEvent;
    event(AArg);
}

} // namespace

TLandscape::TLandscape(uint16_t AWidth, uint16_t AHeight, const TLandscapeGameData& AGameData,
                       TPacketSender ASender)
    : FWidth(AWidth), FHeight(AHeight), FStaticTiles(AGameData.StaticTiles), FSender(std::move(ASender)) {
    // Checked before the cell counts, which are the block counts times 8 kept in 16 bits, and
    // before the bit sets are sized from them.
    RequireValidMapSize(AWidth, AHeight);
    FCellWidth = uint16_t(FWidth * 8);
    FCellHeight = uint16_t(FHeight * 8);

    FBlockCache = std::make_unique<TCacheManager<TBlock>>(kBlockCacheSize, "TBlock");
    FBlockCache->OnRemoveObject = [this](TBlock* ABlock) { OnRemoveCachedBlock(ABlock); };

    // Open requests are indexed row by row and the write map column by column, so an index of one
    // means nothing in the other. At the start no request is open and each cell is writable.
    FOpenRequests = TBitSet(uint64_t(FWidth) * FHeight, false);
    FWriteMap = TBitSet(uint64_t(FCellWidth) * FCellHeight, true);

    FMaxStaticID =
        CountStaticTiles(AGameData.AnimCount, AGameData.StaticTiledataCount, AGameData.ArtEntryCount);
    Logger().SendFmt(LogClasses({2, 11}), "Landscape recognizes $%x StaticTile IDs.", unsigned(FMaxStaticID));
    FDrawMap = TBitSet(uint64_t(FMaxStaticID) + TArtProvider::kFirstStaticID, true);

    // One landscape exists at a time: when it goes, its ids are cleared whoever holds them.
    for (const TReceiver& receiver : kReceivers) {
        const auto method = receiver.Method;
        FReceivers.push_back(std::make_unique<TPacketHandlerRegistration>(
            receiver.Id, receiver.Length,
            [this, method](TEnhancedMemoryStream& ABuffer) { (this->*method)(ABuffer); },
            TPacketHandlerRegistration::TRelease::AnyReceiver));
    }
}

TLandscape::~TLandscape() {
    FRangeBlocks.Forget();
    // Blocks freed with the landscape are not given back to the server one by one.
    FBlockCache->OnRemoveObject = nullptr;
    FBlockCache.reset();
}

TBlock* TLandscape::LookupBlock(uint16_t AX, uint16_t AY) {
    if (AX >= FWidth || AY >= FHeight)
        return nullptr;
    // A covered block is answered from the table, null included, without asking the cache, so
    // these look-ups leave the eviction order alone.
    if (FRangeBlocks.Covers(AX, AY))
        return FRangeBlocks.At(AX, AY);
    TBlock* block = nullptr;
    return FBlockCache->Lookup(BlockKey(AX, AY), block) ? block : nullptr;
}

// Cuts the rectangle to the map and looks its blocks up once. It returns false when nothing is
// left or the area exceeds 65536 blocks (300 by 300 is 90000); the table is then empty and
// LookupBlock goes to the cache.
bool TLandscape::TabulateBlocks(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
    constexpr int64_t kMaxBlocks = 1 << 16;
    FRangeBlocks.Forget();
    const int32_t x1 = std::max(AX1, 0);
    const int32_t y1 = std::max(AY1, 0);
    const int32_t x2 = std::min(AX2, FWidth - 1);
    const int32_t y2 = std::min(AY2, FHeight - 1);
    if (x2 < x1 || y2 < y1 || int64_t(x2 - x1 + 1) * (y2 - y1 + 1) > kMaxBlocks)
        return false;
    // The pointers are gathered before Assign, because once the table covers the rectangle
    // LookupBlock would return its null slots. Both loops run in the same order, which pairs each
    // pointer with its block.
    std::vector<TBlock*> blocks;
    blocks.reserve(size_t(x2 - x1 + 1) * size_t(y2 - y1 + 1));
    for (int32_t x = x1; x <= x2; ++x)
        for (int32_t y = y1; y <= y2; ++y)
            blocks.push_back(LookupBlock(uint16_t(x), uint16_t(y)));
    FRangeBlocks.Assign(x1, y1, x2, y2);
    size_t next = 0;
    for (int32_t x = x1; x <= x2; ++x)
        for (int32_t y = y1; y <= y2; ++y)
            FRangeBlocks.At(x, y) = blocks[next++];
    return true;
}

TMapBlock* TLandscape::GetMapBlock(uint16_t AX, uint16_t AY) {
    TBlock* block = LookupBlock(AX, AY);
    return block ? block->Map() : nullptr;
}

TSeperatedStaticBlock* TLandscape::GetStaticBlock(uint16_t AX, uint16_t AY) {
    TBlock* block = LookupBlock(AX, AY);
    return block ? block->Static() : nullptr;
}

// Cell (19, 5) is looked for in block (2, 0). The result is null when that block is not cached or
// lies outside the map, and a pointer is good only while the block stays cached.
TMapCell* TLandscape::GetMapCell(uint16_t AX, uint16_t AY) {
    TMapBlock* block = GetMapBlock(AX / 8, AY / 8);
    return block ? &block->Cell(TMapBlock::CellIndex(AX, AY)) : nullptr;
}

TStaticItemList* TLandscape::GetStaticList(uint16_t AX, uint16_t AY) {
    TSeperatedStaticBlock* block = GetStaticBlock(AX / 8, AY / 8);
    return block ? &block->Cell(TSeperatedStaticBlock::CellIndex(AX, AY)) : nullptr;
}

bool TLandscape::CanWrite(uint16_t AX, uint16_t AY) const {
    // Statics of a block record may carry offsets that place them outside the map.
    if (AX >= FCellWidth || AY >= FCellHeight)
        return false;
    // With a column-major index, a Y past the last row would name a cell of the next column, so
    // this line relies on the range test above.
    return FWriteMap.Get(WriteMapIndex(AX, AY));
}

bool TLandscape::CanWriteBlock(uint16_t ABlockX, uint16_t ABlockY) const {
    if (ABlockX >= FWidth || ABlockY >= FHeight)
        return false;
    // The write map is column-major: each of the block's 8 columns is one run of 8 bits.
    for (uint16_t x = 0; x < 8; ++x)
        if (!FWriteMap.AllSet(WriteMapIndex(uint16_t(ABlockX * 8 + x), uint16_t(ABlockY * 8)), 8))
            return false;
    return true;
}

bool TLandscape::IsRequested(uint16_t AX, uint16_t AY) const {
    // The range test keeps a wrong X from naming another block: with a width of 100, block (100,
    // 0) would give bit 100, which belongs to block (0, 1).
    return AX < FWidth && AY < FHeight && FOpenRequests.Get(uint64_t(AY) * FWidth + AX);
}

void TLandscape::RequestBlocks(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2) {
    const int32_t x1 = std::clamp(AX1, 0, FWidth - 1);
    const int32_t x2 = std::clamp(AX2, 0, FWidth - 1);
    const int32_t y1 = std::clamp(AY1, 0, FHeight - 1);
    const int32_t y2 = std::clamp(AY2, 0, FHeight - 1);
    if (x2 < x1 || y2 < y1)
        return;

    // With fewer slots than the view has blocks, every arriving block would evict a visible one,
    // which would be asked for again, without end. More than the whole map is never needed.
    const int64_t blocks = int64_t(x2 - x1 + 1) * (y2 - y1 + 1);
    // A view of 20 by 30 blocks asks for 1200 nodes, twice its 600, unless the whole map has fewer
    // blocks. Grow does nothing when the chain is that long already.
    const int64_t wanted = std::min(2 * blocks, int64_t(FWidth) * FHeight);
    FBlockCache->Grow(int32_t(std::min<int64_t>(wanted, INT32_MAX)));

    TBlockCoordsArray coords;
    for (int32_t x = x1; x <= x2; ++x)
        for (int32_t y = y1; y <= y2; ++y) {
            const uint64_t bit = uint64_t(y) * FWidth + uint64_t(x);
            // The request mark is tested first: a look-up would reorder the cache.
            if (FOpenRequests.Get(bit))
                continue;
            // A hit also moves the block to the front of the cache, so the blocks of the view are
            // evicted after those not asked for lately.
            TBlock* block = nullptr;
            if (FBlockCache->Lookup(BlockKey(uint16_t(x), uint16_t(y)), block))
                continue;
            coords.push_back(TBlockCoords{uint16_t(x), uint16_t(y)});
            // The mark stays until OnBlocksPacket stores the block, so further calls for the same
            // view do not ask for it again.
            FOpenRequests.Set(bit);
        }
    if (!coords.empty())
        Send(std::make_unique<TRequestBlocksPacket>(coords));
}

// The items carry copies of the write map's answers, so a change of the map shows in them only
// after this has run. Iterate leaves the cache order as it is, and emptied nodes have no object.
void TLandscape::UpdateAllBlockAccess() {
    const TCacheManager<TBlock>::TNode* node = nullptr;
    while (FBlockCache->Iterate(node))
        if (TBlock* block = node->Object())
            block->UpdateBlockAccess(*this);
}

// The cache calls this before it frees the block, so the coordinates can still be read from its
// terrain.
void TLandscape::OnRemoveCachedBlock(TBlock* AObject) {
    if (AObject && AObject->Map())
        Send(std::make_unique<TFreeBlockPacket>(AObject->Map()->X, AObject->Map()->Y));
}

void TLandscape::Send(std::unique_ptr<TPacket> APacket) const {
    if (FSender)
        FSender(std::move(APacket));
}

void TLandscape::OnBlocksPacket(TEnhancedMemoryStream& ABuffer) {
    for (;;) {
        const int32_t remaining = remainingBytes(ABuffer);
        if (remaining == 0)
            break;
        // A record that the payload cuts short is dropped with everything after it.
        if (remaining < kBlockRecordHeader)
            break;
        // The statics count lies behind the terrain, so it is read ahead: the length of the whole
        // record is known before anything is built from it. The position then goes back to the
        // terrain.
        const int32_t start = ABuffer.GetPosition();
        const uint16_t x = ABuffer.ReadWord();
        const uint16_t y = ABuffer.ReadWord();
        ABuffer.SetPosition(start + 4 + TMapBlock::kRecordSize);
        const uint16_t count = ABuffer.ReadWord();
        const int32_t staticsSize = int32_t(count) * TStaticItem::kRecordSize;
        if (remaining - kBlockRecordHeader < staticsSize)
            break;
        // A block outside the map has no request mark and could never be looked up (block
        // (65535, 65535) would even have the cache's empty key): it is passed over.
        if (x >= FWidth || y >= FHeight) {
            ABuffer.SetPosition(start + kBlockRecordHeader + staticsSize);
            continue;
        }

        ABuffer.SetPosition(start + 4);
        auto map = std::make_unique<TMapBlock>(&ABuffer, x, y);
        // Skips the statics count, which was read above, so that the position taken for the index
        // is that of the first static.
        ABuffer.ReadWord();
        const TGenericIndex index(count > 0 ? ABuffer.GetPosition() : -1, staticsSize, 0);
        auto statics = std::make_unique<TSeperatedStaticBlock>(&ABuffer, index, x, y, FStaticTiles);
        ABuffer.SetPosition(start + kBlockRecordHeader + staticsSize);

        const int32_t key = BlockKey(x, y);
        // The table may point to the older copy that RemoveKey frees or to the block that Store
        // evicts, so it goes before both.
        FRangeBlocks.Forget();
        // An older copy of the block goes without a free-block packet; its node stays empty where it is.
        FBlockCache->RemoveKey(key);
        auto block = std::make_unique<TBlock>(std::move(map), std::move(statics));
        block->UpdateBlockAccess(*this);
        // The pointer is taken before the cache becomes the owner. The event comes last, when the
        // block can be looked up, its edit flags are set and its request mark is clear.
        TBlock* stored = block.get();
        FBlockCache->Store(key, std::move(block));
        FOpenRequests.Set(uint64_t(y) * FWidth + x, false);
        raise(OnNewBlock, stored);
    }
    // Whatever was not read is dropped with the packet.
    ABuffer.Seek(0, TFifoStream::soEnd);
}

void TLandscape::OnDrawMapPacket(TEnhancedMemoryStream& ABuffer) {
    const uint16_t x = ABuffer.ReadWord();
    const uint16_t y = ABuffer.ReadWord();
    TMapCell* cell = GetMapCell(x, y);
    if (!cell)
        return;
    cell->SetZ(ABuffer.ReadShortInt());
    cell->SetTileID(ABuffer.ReadWord());
    raise(OnMapChanged, cell);
}

// UpdatePriorities is given each item's present place in the list, so it runs for the whole list
// before Sort moves anything.
void TLandscape::SortCell(TStaticItemList& AList) const {
    for (int32_t i = 0; i < AList.Count(); ++i)
        AList[i]->UpdatePriorities(FStaticTiles, i);
    AList.Sort();
}

// ABlock has to be the block that the item's coordinates fall in, since they pick the cell. Owner
// and edit flag are set before the event, so a listener sees a finished item.
void TLandscape::InsertStatic(TSeperatedStaticBlock& ABlock, std::unique_ptr<TStaticItem> AStatic) {
    TStaticItem* item = AStatic.get();
    TStaticItemList& list = ABlock.Cell(TSeperatedStaticBlock::CellIndex(item->X(), item->Y()));
    list.Add(std::move(AStatic));
    SortCell(list);
    item->SetOwner(&ABlock);
    item->CanBeEdited = CanWrite(item->X(), item->Y());
    raise(OnStaticInserted, item);
}

void TLandscape::OnInsertStaticPacket(TEnhancedMemoryStream& ABuffer) {
    const uint16_t x = ABuffer.ReadWord();
    const uint16_t y = ABuffer.ReadWord();
    TSeperatedStaticBlock* block = GetStaticBlock(x / 8, y / 8);
    if (!block)
        return;
    auto item = std::make_unique<TStaticItem>();
    item->SetX(x);
    item->SetY(y);
    item->SetZ(ABuffer.ReadShortInt());
    item->SetTileID(ABuffer.ReadWord());
    item->SetHue(ABuffer.ReadWord());
    InsertStatic(*block, std::move(item));
}

// A static has no id of its own on the wire: cell, altitude, tile and hue name it, and among equal
// ones the first in the list is taken. AList is null when the block is not cached, and is set even
// when nothing matches.
TStaticItem* TLandscape::FindStatic(const TStaticIdentity& AIdentity, TStaticItemList*& AList) {
    AList = GetStaticList(AIdentity.X, AIdentity.Y);
    if (!AList)
        return nullptr;
    for (TStaticItem* item : *AList)
        if (item->GetZ() == AIdentity.Z && item->GetTileID() == AIdentity.TileID &&
            item->Hue() == AIdentity.Hue)
            return item;
    return nullptr;
}

// The event comes first, while the item is still alive and listed. Afterwards AStatic is freed and
// the caller must not use it.
void TLandscape::RemoveStatic(TStaticItemList& AList, TStaticItem* AStatic) {
    raise(OnStaticDeleted, AStatic);
    AStatic->Delete();
    // By the item, not by a position taken before the event: a listener may have re-sorted the list.
    AList.Remove(AStatic);
}

void TLandscape::OnDeleteStaticPacket(TEnhancedMemoryStream& ABuffer) {
    TStaticItemList* list = nullptr;
    if (TStaticItem* item = FindStatic(readStaticIdentity(ABuffer), list))
        RemoveStatic(*list, item);
}

void TLandscape::OnElevateStaticPacket(TEnhancedMemoryStream& ABuffer) {
    TStaticItemList* list = nullptr;
    // The identity holds the old altitude, so the search has to come before SetZ. The new altitude
    // can change the draw order, hence the sort before listeners are told.
    TStaticItem* item = FindStatic(readStaticIdentity(ABuffer), list);
    if (!item)
        return;
    item->SetZ(ABuffer.ReadShortInt());
    SortCell(*list);
    raise(OnStaticElevated, item);
}

// A move is a removal followed by the insertion of a new item, so listeners get OnStaticDeleted
// and then OnStaticInserted, and pointers to the old item die. Each half works alone: with only
// the target block cached the static still appears, with only the source block cached it just
// vanishes.
void TLandscape::OnMoveStaticPacket(TEnhancedMemoryStream& ABuffer) {
    const TStaticIdentity identity = readStaticIdentity(ABuffer);
    // Targets beyond the map stop at its last cell: with 800 cells across, an X of 900 becomes
    // 799.
    const uint16_t newX = std::min<uint16_t>(ABuffer.ReadWord(), uint16_t(FCellWidth - 1));
    const uint16_t newY = std::min<uint16_t>(ABuffer.ReadWord(), uint16_t(FCellHeight - 1));

    TStaticItemList* list = nullptr;
    if (TStaticItem* item = FindStatic(identity, list))
        RemoveStatic(*list, item);

    TSeperatedStaticBlock* target = GetStaticBlock(newX / 8, newY / 8);
    if (!target)
        return;
    auto item = std::make_unique<TStaticItem>();
    item->SetX(newX);
    item->SetY(newY);
    item->SetZ(identity.Z);
    item->SetTileID(identity.TileID);
    item->SetHue(identity.Hue);
    InsertStatic(*target, std::move(item));
}

void TLandscape::OnHueStaticPacket(TEnhancedMemoryStream& ABuffer) {
    TStaticItemList* list = nullptr;
    TStaticItem* item = FindStatic(readStaticIdentity(ABuffer), list);
    if (!item)
        return;
    // From here on the static is found by its new hue, which is the one the reverse packet of
    // HueStaticPackets names.
    item->SetHue(ABuffer.ReadWord());
    raise(OnStaticHued, item);
}
