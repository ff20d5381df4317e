#pragma once

#include "gamedata/byte_reader.h"
#include "net/static_identity.h"
#include "world/static_tile_table.h"
#include "world/world_item.h"

#include <cstddef>

class TByteWriter;
class TStaticTiledata;

// One static object standing on a cell, with its hue (0: none, n: entry n - 1 of the hue file).
// Block static record, 7 bytes: tile id u16 (the static number, without $4000), X and Y offset
// within the block u8 each, Z s8, hue u16.
class TStaticItem : public TWorldItem {
public:
    static constexpr int32_t kRecordSize = 7;

    // Reads one block static record from AData when it is given, placing the static in block
    // (ABlockX, ABlockY); otherwise every field is 0.
    explicit TStaticItem(TWorldBlock* AOwner = nullptr, TByteReader* AData = nullptr, uint16_t ABlockX = 0,
                         uint16_t ABlockY = 0)
        : TWorldItem(TWorldItemKind::Static, AOwner) {
        if (!AData)
            return;
        FTileID = AData->ReadWord();
        // Word arithmetic: offsets of 8 and more are kept, the coordinate wraps at 65536.
        FX = uint16_t(ABlockX * 8 + AData->ReadByte());
        FY = uint16_t(ABlockY * 8 + AData->ReadByte());
        FZ = AData->ReadShortInt();
        FHue = AData->ReadWord();
    }
    ~TStaticItem() override;

    // Statics of exactly this class come from the static pool; larger subclasses from the heap.
    static void* operator new(size_t ASize);
    static void operator delete(void* AItem, size_t ASize);

    uint16_t Hue() const { return FHue; }
    void SetHue(uint16_t AValue);

    // Bonus: 1 when the tile is not Background, 1 more when it has a height; Priority is GetZ plus
    // the bonus. ATileData is the record of GetTileID's static tile.
    void UpdatePriorities(const TStaticTiledata& ATileData, int32_t ASolver);
    // The same with the record of GetTileID's tile from ATiles. Inline: a block packet and a
    // rebuild each set tens of thousands.
    void UpdatePriorities(const TStaticTileTable& ATiles, int32_t ASolver) {
        PriorityBonus = ATiles.PriorityBonus(GetTileID());
        Priority = int32_t(GetZ()) + PriorityBonus;
        PrioritySolver = ASolver;
    }

    // How the change packets name this static: Z and tile as shown, X, Y and hue as stored.
    TStaticIdentity StaticIdentity() const;

    // A static without owner with the stored tile, X, Y, Z and hue only.
    std::unique_ptr<TMulBlock> Clone() const override;
    std::unique_ptr<TStaticItem> CloneStatic() const;
    int32_t GetSize() override { return kRecordSize; }
    void Write(QIODevice& AData) const override;
    void WriteRecord(TByteWriter& AData) const;

private:
    uint16_t FHue = 0;
};
