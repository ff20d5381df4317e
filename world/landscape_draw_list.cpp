#include "gamedata/art_provider.h"
#include "platform/enhanced_memory_stream.h"
#include "platform/logger.h"
#include "platform/prefetch.h"
#include "world/block.h"
#include "world/block_table.h"
#include "world/landscape.h"
#include "world/map_block.h"
#include "world/map_cell.h"
#include "world/seperated_static_block.h"
#include "world/static_item.h"
#include "world/tile_id_list_file.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kWriteAreaSize = 8;

// The draw order of CompareWorldItems folded into two integers, so that the sort compares keys
// held in the array instead of following pointers to the items: X, Y, Priority, map cells before
// everything else, PrioritySolver. Signed fields are offset into unsigned order.
struct TDrawKey {
    uint64_t High;
    uint64_t Low;
    TWorldItem* Item;

    // Sorts before or equal to every item's key.
    TDrawKey() : High(0), Low(0), Item(nullptr) {}
    explicit TDrawKey(TWorldItem* AItem)
        : High(uint64_t(AItem->X()) << 48 | uint64_t(AItem->Y()) << 32 |
               (uint32_t(AItem->Priority) ^ 0x80000000u)),
          Low(uint64_t(AItem->Kind() == TWorldItemKind::MapCell ? 0 : 1) << 32 |
              (uint32_t(AItem->PrioritySolver) ^ 0x80000000u)),
          Item(AItem) {}

    bool operator<(const TDrawKey& AOther) const {
        return High != AOther.High ? High < AOther.High : Low < AOther.Low;
    }
};

// The offsets 0 to ALength from AStart whose coordinate, wrapping at 16 bits, lies below ALimit:
// at most two runs, since the coordinate wraps at most once. Offsets outside the map would find
// nothing, and a range over every 16-bit coordinate would otherwise take four billion steps.
struct TRun {
    uint32_t First;
    uint32_t Last;
};

std::vector<TRun> runsInsideMap(uint16_t AStart, uint16_t ALength, uint16_t ALimit) {
    std::vector<TRun> runs;
    auto add = [&](uint32_t AFirst, uint32_t ALast) {
        ALast = std::min<uint32_t>(ALast, ALength);
        if (AFirst <= ALast)
            runs.push_back({AFirst, ALast});
    };
    if (AStart < ALimit)
        add(0, uint32_t(ALimit - 1 - AStart));
    const uint32_t wrap = 65536u - AStart;
    if (ALimit > 0)
        add(wrap, wrap + ALimit - 1);
    return runs;
}

// Orders AKeys from AFirst on, stably: a cell holds a few items.
void insertionSort(std::vector<TDrawKey>& AKeys, size_t AFirst) {
    for (size_t k = AFirst + 1; k < AKeys.size(); ++k) {
        const TDrawKey key = AKeys[k];
        size_t m = k;
        for (; m > AFirst && key < AKeys[m - 1]; --m)
            AKeys[m] = AKeys[m - 1];
        AKeys[m] = key;
    }
}

// A wide view's rebuild reads each column of cells, and the statics of each, from memory the
// caches no longer hold, scattered over the blocks: asked for a few cells ahead, the loads of
// one cell overlap the work on the previous ones instead of stalling it. Each stage reads what an
// earlier one asked for: the cells and list of cell Y + 6, the list's items array of Y + 4, the
// items of Y + 2, and the cell and statics of Y + 1 are announced to the sink.
void prefetchAhead(TBlockTable& ABlocks, TDrawListSink& ASink, uint16_t AX, uint16_t AY) {
    const auto blockOf = [&](uint16_t AX, uint16_t AY) -> TBlock* {
        return ABlocks.Covers(AX / 8, AY / 8) ? ABlocks.At(AX / 8, AY / 8) : nullptr;
    };
    const auto listOf = [&](TBlock* ABlock, uint16_t AY) -> TStaticItemList& {
        return ABlock->Static()->Cell(TSeperatedStaticBlock::CellIndex(AX, AY));
    };
    const uint16_t cells = uint16_t(AY + 6), array = uint16_t(AY + 4), items = uint16_t(AY + 2),
                   coming = uint16_t(AY + 1);
    if (TBlock* block = blockOf(AX, cells)) {
        PrefetchBytes(&block->Map()->Cell(TMapBlock::CellIndex(AX, cells)), sizeof(TMapCell));
        __builtin_prefetch(&listOf(block, cells));
    }
    // The cell's right neighbour, whose altitude the terrain's priority and corners read.
    if (TBlock* block = blockOf(uint16_t(AX + 1), cells))
        PrefetchBytes(&block->Map()->Cell(TMapBlock::CellIndex(uint16_t(AX + 1), cells)), sizeof(TMapCell));
    if (TBlock* block = blockOf(AX, array))
        if (const TStaticItemList& list = listOf(block, array); !list.Empty())
            PrefetchBytes(&*list.begin(), size_t(list.Count()) * sizeof(TStaticItem*));
    if (TBlock* block = blockOf(AX, items))
        for (const TStaticItem* item : listOf(block, items))
            PrefetchBytes(item, sizeof(TStaticItem));
    if (TBlock* block = blockOf(AX, coming)) {
        ASink.Coming(block->Map()->Cell(TMapBlock::CellIndex(AX, coming)));
        for (const TStaticItem* item : listOf(block, coming))
            ASink.Coming(*item);
    }
}

} // namespace

void TLandscape::UpdateWriteMap(TEnhancedMemoryStream& ABuffer) {
    const uint32_t classes = LogClasses({0, 12});
    const QString method = QStringLiteral("TLandscape.UpdateWriteMap");
    Logger().EnterMethod(classes, method);
    const uint16_t count = ABuffer.ReadWord();
    Logger().Send(classes, QStringLiteral("AreaCount"), int64_t(count));

    if (count > 0) {
        FWriteMap.SetAll(false);
        for (uint32_t i = 0; i < count; ++i) {
            // A list that the stream cuts short ends there; the areas read so far count.
            if (ABuffer.GetSize() - ABuffer.GetPosition() < kWriteAreaSize)
                break;
            const uint16_t x1 = ABuffer.ReadWord();
            const uint16_t y1 = ABuffer.ReadWord();
            const uint16_t x2 = ABuffer.ReadWord();
            const uint16_t y2 = ABuffer.ReadWord();
            if (x2 < x1 || y2 < y1 || x1 >= FCellWidth || y1 >= FCellHeight)
                continue;
            // Cut to the map first: one area over every 16-bit cell would otherwise take 4.3
            // billion steps. Each column of the area is one run of the column-major bit set.
            const uint32_t lastX = std::min<uint32_t>(x2, FCellWidth - 1u);
            const uint32_t lastY = std::min<uint32_t>(y2, FCellHeight - 1u);
            for (uint32_t x = x1; x <= lastX; ++x)
                FWriteMap.SetRange(uint64_t(x) * FCellHeight + y1, lastY - y1 + 1, true);
        }
    } else {
        FWriteMap.SetAll(true);
    }

    Logger().Send(classes, QStringLiteral("WriteMap @ 0,0"), FWriteMap.Get(0));
    UpdateAllBlockAccess();
    Logger().ExitMethod(classes, method);
}

void TLandscape::LoadNoDrawMap(const QString& AFileName) {
    ApplyTileIdListFile(FDrawMap, AFileName, kNoDrawTilesEffect);
}

bool TLandscape::IsTileDrawn(int32_t ATileID) const {
    // Tiles that this client's game data does not cover have no bit and are drawn.
    return ATileID < 0 || uint64_t(ATileID) >= FDrawMap.Size() || FDrawMap.Get(uint64_t(ATileID));
}

void TLandscape::FillDrawList(TDrawListSink& AScreenBuffer, uint16_t AX, uint16_t AY, uint16_t AWidth,
                              uint16_t AHeight, bool ADrawMap, bool ADrawStatics, bool ADrawNoDrawTiles,
                              const TWorldItemList* AAdditionalTiles) {
    // The coordinates wrap at 16 bits as the caller's do; only the cells inside the map are
    // visited, in the order of the whole range.
    const std::vector<TRun> columns = runsInsideMap(AX, AWidth, FCellWidth);
    const std::vector<TRun> rows = runsInsideMap(AY, AHeight, FCellHeight);
    size_t cells = 0;
    for (const TRun& column : columns)
        for (const TRun& row : rows)
            cells += size_t(column.Last - column.First + 1) * (row.Last - row.First + 1);

    std::vector<TDrawKey> additional;
    if (AAdditionalTiles) {
        additional.reserve(size_t(AAdditionalTiles->Count()));
        for (TWorldItem* item : *AAdditionalTiles)
            additional.emplace_back(item);
        std::stable_sort(additional.begin(), additional.end());
    }

    // Without a wrap the cells are visited in ascending (X, Y), the draw order's first keys, so
    // ordering each cell's few items orders the whole range, and each cell's items are listed
    // while they are at hand. The blocks are then looked up once and watched as a whole. A static
    // filed under a cell it does not stand on breaks the ascent: the pass then starts again and
    // lists the general sort of the visited order, which gives the same list (the serial numbers
    // restart with the list and are handed out in the same order).
    const bool ascending = columns.size() == 1 && rows.size() == 1;
    const auto pass = [&](bool AStream) {
        AScreenBuffer.Clear();
        std::vector<TDrawKey> keys;
        if (!AStream)
            keys.reserve(std::min<size_t>(cells, size_t(1) << 20) * 3);
        bool watched = false;
        if (ascending) {
            const int32_t x1 = AX + int32_t(columns[0].First), x2 = AX + int32_t(columns[0].Last);
            const int32_t y1 = AY + int32_t(rows[0].First), y2 = AY + int32_t(rows[0].Last);
            // The border: the altitudes and normals of the edge cells read their neighbours.
            watched = TabulateBlocks(x1 / 8 - 1, y1 / 8 - 1, x2 / 8 + 1, y2 / 8 + 1);
            if (watched)
                for (int32_t bx = x1 / 8; bx <= x2 / 8; ++bx)
                    for (int32_t by = y1 / 8; by <= y2 / 8; ++by)
                        if (TBlock* block = LookupBlock(uint16_t(bx), uint16_t(by))) {
                            AScreenBuffer.WatchBlock(block->Map());
                            AScreenBuffer.WatchBlock(block->Static());
                        }
        } else {
            FRangeBlocks.Forget();
        }

        // The merge of a stable sort of both lists together: on a tie the visited item goes first.
        auto next = additional.begin();
        const auto listKey = [&](const TDrawKey& AKey) {
            for (; next != additional.end() && *next < AKey; ++next)
                AScreenBuffer.Add(next->Item);
            if (watched)
                AScreenBuffer.AddWatched(AKey.Item);
            else
                AScreenBuffer.Add(AKey.Item);
        };

        TDrawKey last;
        for (const TRun& column : columns)
            for (uint32_t i = column.First; i <= column.Last; ++i) {
                const uint16_t x = uint16_t(AX + i);
                for (const TRun& row : rows)
                    for (uint32_t j = row.First; j <= row.Last; ++j) {
                        const uint16_t y = uint16_t(AY + j);
                        if (watched)
                            prefetchAhead(FRangeBlocks, AScreenBuffer, x, y);
                        const size_t first = keys.size();
                        if (ADrawMap)
                            if (TMapCell* cell = GetMapCell(x, y);
                                cell && (ADrawNoDrawTiles || IsTileDrawn(cell->GetTileID()))) {
                                cell->Priority = GetAverageAltitude(*cell);
                                cell->PriorityBonus = 0;
                                cell->PrioritySolver = 0;
                                keys.emplace_back(cell);
                            }
                        if (ADrawStatics)
                            if (TStaticItemList* list = GetStaticList(x, y))
                                for (TStaticItem* item : *list)
                                    if (ADrawNoDrawTiles ||
                                        IsTileDrawn(TArtProvider::kFirstStaticID + item->GetTileID())) {
                                        item->UpdatePriorities(FStaticTiles, AScreenBuffer.GetSerial());
                                        keys.emplace_back(item);
                                    }
                        if (!AStream)
                            continue;
                        insertionSort(keys, first);
                        for (const TDrawKey& key : keys) {
                            if (key < last)
                                return false;
                            listKey(key);
                            last = key;
                        }
                        keys.clear();
                    }
            }
        if (!AStream) {
            std::stable_sort(keys.begin(), keys.end());
            for (const TDrawKey& key : keys)
                listKey(key);
        }
        for (; next != additional.end(); ++next)
            AScreenBuffer.Add(next->Item);
        return true;
    };
    if (!ascending || !pass(true))
        pass(false);
}
