#pragma once

#include "gamedata/landscape_interface.h"
#include "net/packet_sender.h"
#include "world/bit_set.h"
#include "world/block.h"
#include "world/block_table.h"
#include "world/cache_manager.h"
#include "world/cell_write_access.h"
#include "world/draw_list_sink.h"
#include "world/landscape_game_data.h"
#include "world/normals.h"
#include "world/static_item_list.h"
#include "world/static_tile_table.h"
#include "world/world_item_list.h"

#include <QString>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TEnhancedMemoryStream;
class TMapBlock;
class TMapCell;
class TPacketHandlerRegistration;
class TSeperatedStaticBlock;
class TStaticItem;
struct TStaticIdentity;

// The client's copy of the part of the map it has seen during one login. It caches the blocks
// the server sent (most recently used first), asks for the missing blocks of the view, tells the
// server when it lets a block go, applies the server's change packets and raises an event for
// each; it keeps the write map (where the user may edit) and the no-draw map, fills the draw list
// in draw order and computes altitudes and surface normals.
//
// It registers its receivers for the packets $04 and $06 to $0B when it is made and removes
// whatever receivers those ids have when it is freed, so one landscape exists at a time.
class TLandscape : public ILandscape, public ICellWriteAccess {
public:
    using TLandscapeChangeEvent = std::function<void()>;
    using TMapChangedEvent = std::function<void(TMapCell* AMapCell)>;
    using TNewBlockEvent = std::function<void(TBlock* ABlock)>;
    using TStaticChangedEvent = std::function<void(TStaticItem* AStaticItem)>;

    static constexpr int32_t kBlockCacheSize = 256;
    // Bytes of a block record in packet $04 before its statics: X, Y, map block, static count.
    static constexpr int32_t kBlockRecordHeader = 2 + 2 + 196 + 2;

    // A map of AWidth x AHeight blocks; a size outside 1 to 8191 raises std::invalid_argument.
    // Block requests and freed blocks go to ASender.
    TLandscape(uint16_t AWidth, uint16_t AHeight, const TLandscapeGameData& AGameData, TPacketSender ASender);
    // Frees the blocks without telling the server and removes the receivers of $04, $06 to $0B.
    ~TLandscape() override;
    TLandscape(const TLandscape&) = delete;
    TLandscape& operator=(const TLandscape&) = delete;

    uint16_t Width() const { return FWidth; }
    uint16_t Height() const { return FHeight; }
    uint16_t CellWidth() const { return FCellWidth; }
    uint16_t CellHeight() const { return FCellHeight; }
    // The number of static tile numbers that the game data covers; never below 0.
    int32_t MaxStaticID() const { return FMaxStaticID; }
    const TStaticTileTable& StaticTiles() const { return FStaticTiles; }

    // Block coordinates; null outside the map or when the block is not cached. Every look-up
    // moves the block to the front of the cache, but for the blocks of the last fill's range and
    // its border, which that fill moved there once.
    TMapBlock* GetMapBlock(uint16_t AX, uint16_t AY);
    TSeperatedStaticBlock* GetStaticBlock(uint16_t AX, uint16_t AY);
    // Cell coordinates, under the same rules.
    TMapCell* GetMapCell(uint16_t AX, uint16_t AY);
    TStaticItemList* GetStaticList(uint16_t AX, uint16_t AY);

    // Whether the user may edit the cell; false outside the map.
    bool CanWrite(uint16_t AX, uint16_t AY) const override;
    bool CanWriteBlock(uint16_t ABlockX, uint16_t ABlockY) const override;

    // Asks the server for the blocks of the rectangle (block coordinates, both corners included,
    // clamped to the map) that are neither cached nor already asked for, in one packet, X by X
    // and within each X by Y. First the block cache is made to hold at least twice the blocks of
    // the rectangle, so that the blocks of a large view do not evict one another.
    void RequestBlocks(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
    // Whether block (AX, AY) was asked for and has not arrived.
    bool IsRequested(uint16_t AX, uint16_t AY) const;
    int32_t BlockCacheSize() const { return FBlockCache->Size(); }

    // Copies the write map into the edit flags of every cached cell and static.
    void UpdateAllBlockAccess();
    // The cache's eviction callback: tells the server that the block is no longer held.
    void OnRemoveCachedBlock(TBlock* AObject);

    // Reads a write-area list (count, then x1, y1, x2, y2 in cells per area, both ends included)
    // from the stream's position and makes exactly those cells writable; a count of 0 makes every
    // cell writable. Areas are cut to the map; the list ends early where the stream does.
    void UpdateWriteMap(TEnhancedMemoryStream& ABuffer);
    // Hides the tiles that a tile-id list file names while no-draw tiles are not shown; every call
    // hides more. A file that cannot be read raises EDataFileError.
    void LoadNoDrawMap(const QString& AFileName);
    // Whether the tile (terrain below $4000, $4000 + static number above) is drawn while no-draw
    // tiles are hidden. Ids outside the no-draw map are drawn.
    bool IsTileDrawn(int32_t ATileID) const;

    // Fills the draw list with the cells AX to AX + AWidth and AY to AY + AHeight (both ends
    // included; coordinates wrap at 16 bits) in draw order: their terrain when ADrawMap is set,
    // their statics when ADrawStatics is set, tiles of the no-draw map only with
    // ADrawNoDrawTiles, and then AAdditionalTiles (may be null), whose priorities are set already.
    void FillDrawList(TDrawListSink& AScreenBuffer, uint16_t AX, uint16_t AY, uint16_t AWidth,
                      uint16_t AHeight, bool ADrawMap, bool ADrawStatics, bool ADrawNoDrawTiles,
                      const TWorldItemList* AAdditionalTiles);
    template <DrawListLike TBuffer>
    requires(!std::derived_from<TBuffer, TDrawListSink>) void FillDrawList(
        TBuffer& AScreenBuffer, uint16_t AX, uint16_t AY, uint16_t AWidth, uint16_t AHeight, bool ADrawMap,
        bool ADrawStatics, bool ADrawNoDrawTiles, const TWorldItemList* AAdditionalTiles) {
        TDrawListAdapter<TBuffer> sink(AScreenBuffer);
        FillDrawList(sink, AX, AY, AWidth, AHeight, ADrawMap, ADrawStatics, ADrawNoDrawTiles,
                     AAdditionalTiles);
    }

    // GetZ of the cell, or ADefault when there is none.
    int8_t GetCellAltitude(uint16_t AX, uint16_t AY, int8_t ADefault);
    // The draw priority of a terrain cell from its four corner altitudes; a missing neighbour
    // counts with the cell's own altitude.
    int8_t GetAverageAltitude(const TMapCell& ACell);
    // The vertex normals of cell (AX, AY) at its corners top, right, bottom and left: each the
    // normalised sum of the facet normals of the four cells meeting there.
    void GetNormals(uint16_t AX, uint16_t AY, TNormals& ANormals);

    // The receivers of the server's packets, each reading a stream whose window is the payload.
    void OnBlocksPacket(TEnhancedMemoryStream& ABuffer);
    void OnDrawMapPacket(TEnhancedMemoryStream& ABuffer);
    void OnInsertStaticPacket(TEnhancedMemoryStream& ABuffer);
    void OnDeleteStaticPacket(TEnhancedMemoryStream& ABuffer);
    void OnElevateStaticPacket(TEnhancedMemoryStream& ABuffer);
    void OnMoveStaticPacket(TEnhancedMemoryStream& ABuffer);
    void OnHueStaticPacket(TEnhancedMemoryStream& ABuffer);

    // Assigned by the main window; each is skipped while empty. OnChange is never raised here.
    TLandscapeChangeEvent OnChange;
    TMapChangedEvent OnMapChanged;
    TNewBlockEvent OnNewBlock;
    TStaticChangedEvent OnStaticInserted;
    // Raised while the static still exists, before it is removed.
    TStaticChangedEvent OnStaticDeleted;
    TStaticChangedEvent OnStaticElevated;
    TStaticChangedEvent OnStaticHued;

private:
    static int32_t BlockKey(uint16_t AX, uint16_t AY) { return int32_t((uint32_t(AX) << 16) | AY); }
    TBlock* LookupBlock(uint16_t AX, uint16_t AY);
    // Looks the blocks of the rectangle up once and answers for them from the table until the
    // cache changes; false when the rectangle is too large to be worth it.
    bool TabulateBlocks(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2);
    uint64_t WriteMapIndex(uint16_t AX, uint16_t AY) const { return uint64_t(AX) * FCellHeight + AY; }

    // The first static of the identity's cell list with its altitude, tile and hue, and that list.
    TStaticItem* FindStatic(const TStaticIdentity& AIdentity, TStaticItemList*& AList);
    // Files a new static under its cell of ABlock, re-sorts the cell and raises OnStaticInserted.
    void InsertStatic(TSeperatedStaticBlock& ABlock, std::unique_ptr<TStaticItem> AStatic);
    // Raises OnStaticDeleted, then drops the static's hold flags and frees it.
    void RemoveStatic(TStaticItemList& AList, TStaticItem* AStatic);
    // Priorities with the list positions as solvers, then the draw order.
    void SortCell(TStaticItemList& AList) const;
    void Send(std::unique_ptr<TPacket> APacket) const;

    uint16_t FWidth;
    uint16_t FHeight;
    uint16_t FCellWidth;
    uint16_t FCellHeight;
    std::unique_ptr<TCacheManager<TBlock>> FBlockCache;
    // The blocks of the last fill's range and a border of one block; forgotten whenever a block
    // is stored or removed.
    TBlockTable FRangeBlocks;
    TBitSet FOpenRequests;
    TBitSet FWriteMap;
    TBitSet FDrawMap;
    int32_t FMaxStaticID = 0;
    TStaticTileTable FStaticTiles;
    TPacketSender FSender;
    // Declared last, so that the receivers are removed before the rest of the landscape goes.
    std::vector<std::unique_ptr<TPacketHandlerRegistration>> FReceivers;
};

// Installs the game resource manager's landscape factory: landscapes that read the manager's
// providers and send through ASender (an empty sender drops the packets). An empty factory is
// installed by SetLandscapeFactory({}).
void InstallLandscapeFactory(TPacketSender ASender);
