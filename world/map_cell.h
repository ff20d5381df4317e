#pragma once

#include "gamedata/byte_reader.h"
#include "world/world_item.h"

class TByteWriter;

// One terrain cell of the map. The edit preview shows another tile and altitude through the ghost
// fields, which the getters answer with while IsGhost is set; the record keeps the stored values.
// Record, 3 bytes: tile id u16, Z s8.
class TMapCell : public TWorldItem {
public:
    static constexpr int32_t kRecordSize = 3;

    // At cell (AX, AY); reads one record from AData when it is given. Inline: every block read
    // makes 64 cells.
    explicit TMapCell(TWorldBlock* AOwner = nullptr, TByteReader* AData = nullptr, uint16_t AX = 0,
                      uint16_t AY = 0)
        : TWorldItem(TWorldItemKind::MapCell, AOwner) {
        FX = AX;
        FY = AY;
        if (AData) {
            FTileID = AData->ReadWord();
            FZ = AData->ReadShortInt();
        }
    }
    ~TMapCell() override;

    int32_t GetTileID() const override { return IsGhost ? GhostID : FTileID; }
    int8_t GetZ() const override { return IsGhost ? GhostZ : FZ; }

    // A cell without owner with the stored X, Y, Z and tile; no preview.
    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override { return kRecordSize; }
    void Write(QIODevice& AData) const override;
    void WriteRecord(TByteWriter& AData) const;

    bool IsGhost = false;
    int8_t GhostZ = 0;
    int32_t GhostID = 0;
};
