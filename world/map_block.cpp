#include "world/map_block.h"

#include "gamedata/byte_reader.h"
#include "gamedata/byte_writer.h"
#include "gamedata/device_io.h"
#include "platform/fifo_stream.h"

#include <utility>

namespace {

// The cells live inside the block, made in place from AMake(index): one allocation less per cell
// keeps decoding a block cheap. A braced list runs AMake in index order, so AMake may read the
// cells one after the other from one cursor.
template <class TMake, size_t... I>
std::array<TMapCell, TMapBlock::kCellCount> makeCells(TMake& AMake, std::index_sequence<I...>) {
    return {AMake(I)...};
}

template <class TMake> std::array<TMapCell, TMapBlock::kCellCount> makeCells(TMake AMake) {
    return makeCells(AMake, std::make_index_sequence<TMapBlock::kCellCount>{});
}

uint16_t cellX(uint16_t ABlockX, size_t AIndex) {
    return uint16_t(ABlockX * 8 + AIndex % 8);
}
uint16_t cellY(uint16_t ABlockY, size_t AIndex) {
    return uint16_t(ABlockY * 8 + AIndex / 8);
}

} // namespace

std::optional<TMapBlock::TRecord> TMapBlock::ReadRecord(TFifoStream* AData) {
    if (!AData)
        return std::nullopt;
    TRecord record{};
    AData->Read(record.data(), kRecordSize);
    return record;
}

TMapBlock::TMapBlock(TFifoStream* AData, uint16_t AX, uint16_t AY) : TMapBlock(ReadRecord(AData), AX, AY) {}

TMapBlock::TMapBlock(const std::optional<TRecord>& ARecord, uint16_t AX, uint16_t AY)
    : Cells(makeCells(
          [&, cells = TByteReader(ARecord ? ARecord->data() + 4 : nullptr,
                                  ARecord ? kCellCount * TMapCell::kRecordSize : 0)](size_t AIndex) mutable {
              return TMapCell(this, ARecord ? &cells : nullptr, cellX(AX, AIndex), cellY(AY, AIndex));
          })) {
    X = AX;
    Y = AY;
    if (ARecord) {
        TByteReader reader(ARecord->data(), 4);
        Header = reader.ReadCardinal();
    }
}

TMapBlock::TMapBlock(TCloneOf AClone)
    : Cells(makeCells([&](size_t AIndex) {
          const TMapCell& source = AClone.Source.Cells[AIndex];
          return TMapCell(nullptr, nullptr, source.X(), source.Y());
      })) {
    X = AClone.Source.X;
    Y = AClone.Source.Y;
    for (int32_t i = 0; i < kCellCount; ++i) {
        // Owner-less, so the setters mark nothing changed.
        Cells[size_t(i)].SetZ(AClone.Source.Cells[size_t(i)].Z());
        Cells[size_t(i)].SetTileID(AClone.Source.Cells[size_t(i)].TileID());
    }
}

std::unique_ptr<TMulBlock> TMapBlock::Clone() const {
    return std::unique_ptr<TMapBlock>(new TMapBlock(TCloneOf{*this}));
}

void TMapBlock::Write(QIODevice& AData) const {
    TByteWriter writer;
    writer.WriteCardinal(Header);
    for (const TMapCell& cell : Cells)
        cell.WriteRecord(writer);
    WriteToDevice(AData, writer.Bytes());
}
