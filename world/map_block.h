#pragma once

#include "world/map_cell.h"
#include "world/world_block.h"

#include <array>
#include <optional>

class TFifoStream;

// The terrain of one block: a header that is kept but not interpreted and 64 cells, the cell at
// block offset (x, y) at index y * 8 + x. Record, 196 bytes: header u32, then the 64 cell records
// row by row.
class TMapBlock : public TWorldBlock {
public:
    static constexpr int32_t kCellCount = 64;
    static constexpr int32_t kRecordSize = 4 + kCellCount * TMapCell::kRecordSize;

    // Reads one record from AData when it is given (AData advances by 196, or to its end when it
    // holds fewer bytes; the missing bytes read as 0). Without AData every cell has tile 0, Z 0.
    explicit TMapBlock(TFifoStream* AData = nullptr, uint16_t AX = 0, uint16_t AY = 0);

    static int32_t CellIndex(uint16_t AX, uint16_t AY) { return (AY & 7) * 8 + (AX & 7); }
    TMapCell& Cell(int32_t AIndex) { return Cells[size_t(AIndex)]; }

    // A block at the same place with owner-less clones of the cells and header 0.
    std::unique_ptr<TMulBlock> Clone() const override;
    int32_t GetSize() override { return kRecordSize; }
    // The header and the stored cell values, never a preview.
    void Write(QIODevice& AData) const override;

    uint32_t Header = 0;
    std::array<TMapCell, kCellCount> Cells;

private:
    using TRecord = std::array<uint8_t, kRecordSize>;
    static std::optional<TRecord> ReadRecord(TFifoStream* AData);
    TMapBlock(const std::optional<TRecord>& ARecord, uint16_t AX, uint16_t AY);
    struct TCloneOf {
        const TMapBlock& Source;
    };
    explicit TMapBlock(TCloneOf AClone);
};
