// Feeds arbitrary block and change packets to a landscape of 4 x 3 blocks that holds two blocks with
// statics, interleaved with block requests, write-map updates, draw-list fills and normals, so that
// what a hostile server sends is also read back by everything that walks the blocks.
#include "gamedata/static_tiledata.h"
#include "net/packet_handlers.h"
#include "platform/enhanced_memory_stream.h"
#include "world/landscape.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace {

// Takes the place of a real draw list: it hands out serials and reads the position of what is
// added, so a dangling item pointer is dereferenced here instead of going unnoticed.
class DiscardingList : public TDrawListSink {
public:
    void Clear() override { serial = 0; }
    int32_t GetSerial() override { return serial++; }
    void Add(TWorldItem* AItem) override { sum += AItem->X() + AItem->GetZ(); }
    int32_t serial = 0;
    int64_t sum = 0;
};

// Low byte first, the order that u16 below reads back: 0x1234 becomes 34 12.
void appendU16(std::vector<uint8_t>& ABytes, uint16_t AValue) {
    ABytes.push_back(uint8_t(AValue));
    ABytes.push_back(uint8_t(AValue >> 8));
}

// Block (AX, AY) with sloped terrain and a few statics on cell (1, 1), one with an offset past its
// block.
std::vector<uint8_t> heldBlock(uint16_t AX, uint16_t AY) {
    // One record is 230 bytes: 8 for the position and four zero bytes, 64 cells of 3 bytes, a
    // 2-byte count and 4 statics of 7 bytes.
    std::vector<uint8_t> record;
    appendU16(record, AX);
    appendU16(record, AY);
    record.insert(record.end(), 4, 0);
    // Tile ids run from 3 to 7, and the height climbs from 0 to 21 in steps of 3 before it starts
    // again every eight cells.
    for (int i = 0; i < 64; ++i) {
        appendU16(record, uint16_t(3 + i % 5));
        record.push_back(uint8_t(i % 8 * 3));
    }
    // This count must equal the number of rows in the table below, or the next record would be
    // read from the wrong place.
    appendU16(record, 4);
    // The first two rows are identical, so lookups by value meet a duplicate. The last has offsets
    // 9 and 12, while a block has offsets 0 to 7.
    const uint8_t statics[4][7] = {
        {5, 0, 1, 1, 10, 0, 0}, {5, 0, 1, 1, 10, 0, 0}, {7, 0, 1, 1, 3, 2, 0}, {9, 0, 9, 12, 0, 0, 0}};
    for (const auto& item : statics)
        record.insert(record.end(), item, item + 7);
    return record;
}

// Puts the payload between two runs of 0xEE and locks the stream to the payload, so that its
// window differs from the buffer's own ends. An id with an empty handler slot is skipped.
void dispatch(uint8_t AId, const uint8_t* AData, size_t ASize) {
    TEnhancedMemoryStream stream;
    const uint8_t guard[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    stream.Write(guard, 4);
    stream.Write(AData, int32_t(ASize));
    stream.Write(guard, 4);
    stream.SetPosition(4);
    stream.Lock(4, int32_t(ASize));
    if (PacketHandlers[AId])
        PacketHandlers[AId]->Process(stream);
}

uint16_t u16(const uint8_t* AData) {
    return uint16_t(AData[0] | AData[1] << 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, because the table is built from a span over this array and the storage has to
    // outlast the landscape.
    static std::array<TStaticTiledata, 16> tiles;
    TLandscapeGameData gameData;
    gameData.StaticTiles = TStaticTileTable(std::span<const TStaticTiledata>(tiles));
    gameData.StaticTiledataCount = int32_t(tiles.size());
    gameData.AnimCount = 32;
    gameData.ArtEntryCount = 0x4000 + 20;
    // Declared outside the scope because the landscape's send callback holds a reference to it
    // until the landscape is destroyed.
    int64_t sent = 0;
    {
        TLandscape landscape(4, 3, gameData, [&sent](std::unique_ptr<TPacket> APacket) {
            sent += APacket->Stream().GetSize();
        });
        int64_t seen = 0;
        auto count = [&seen](auto* AItem) { seen += AItem ? 1 : 0; };
        landscape.OnNewBlock = count;
        landscape.OnMapChanged = count;
        landscape.OnStaticInserted = count;
        // Calls back into the landscape while a deletion is being reported, so the static list of
        // that cell has to be readable at that moment.
        landscape.OnStaticDeleted = [&](TStaticItem* AItem) {
            seen += landscape.GetStaticList(AItem->X(), AItem->Y()) ? 1 : 0;
        };
        landscape.OnStaticElevated = count;
        landscape.OnStaticHued = count;

        // The two held blocks lie in opposite corners of the 4 x 3 map and travel in one packet of
        // 460 bytes. It is dispatched after the callbacks are set, so they are in place for this
        // first load too.
        std::vector<uint8_t> held = heldBlock(0, 0);
        const std::vector<uint8_t> second = heldBlock(3, 2);
        held.insert(held.end(), second.begin(), second.end());
        dispatch(0x04, held.data(), held.size());

        // Commands: one id byte, then for $04 and the write map a 16-bit length and that many
        // bytes, for the fixed packets their payload, for the others a few argument bytes.
        size_t at = 0;
        // Each pass consumes at least the command byte, so the loop ends even when a command has
        // no payload left.
        while (at < size) {
            const uint8_t command = data[at++];
            const size_t left = size - at;
            switch (command % 12) {
            case 0:
            case 1: {
                if (left < 2)
                    return 0;
                // Clipped to what remains: a stated length of 0xFFFF with 10 bytes left gives 8.
                // The check above keeps left - 2 from wrapping around.
                const size_t length = std::min<size_t>(u16(data + at), left - 2);
                if (command % 12 == 0)
                    dispatch(0x04, data + at + 2, length);
                else {
                    TEnhancedMemoryStream stream;
                    stream.Write(data + at + 2, int32_t(length));
                    stream.SetPosition(0);
                    landscape.UpdateWriteMap(stream);
                }
                at += 2 + length;
                break;
            }
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
            case 7:
            case 8: {
                // Indexed by the command minus 2, so both tables need seven entries. The lengths
                // leave out the id byte, and 0x0B is listed twice, which gives it two of the
                // twelve commands.
                static const uint8_t ids[] = {0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0B};
                static const size_t lengths[] = {7, 9, 9, 10, 13, 11, 11};
                const size_t index = command % 12 - 2;
                // Near the end of the input the payload is cut short, so handlers also meet
                // packets smaller than their fixed length.
                const size_t length = std::min(lengths[index], left);
                dispatch(ids[index], data + at, length);
                at += length;
                break;
            }
            case 9:
                if (left < 4)
                    return 0;
                // Signed bytes give coordinates from -128 to 127, which reach past both sides of
                // the 4 x 3 map.
                landscape.RequestBlocks(int8_t(data[at]), int8_t(data[at + 1]), int8_t(data[at + 2]),
                                        int8_t(data[at + 3]));
                at += 4;
                break;
            case 10: {
                if (left < 6)
                    return 0;
                DiscardingList list;
                // The last two bytes supply both the sizes and the flags. A byte of 0xC1 gives 193
                // % 48 = 1 with the 0x80 and 0x40 bits set. Coordinates go up to 65535 on a map of
                // 32 x 24 cells.
                landscape.FillDrawList(list, u16(data + at), u16(data + at + 2), data[at + 4] % 48,
                                       data[at + 5] % 48, data[at + 4] & 0x80, data[at + 5] & 0x80,
                                       data[at + 4] & 0x40, nullptr);
                at += 6;
                break;
            }
            default: {
                if (left < 4)
                    return 0;
                TNormals normals;
                landscape.GetNormals(u16(data + at), u16(data + at + 2), normals);
                seen += normals[0].Z > 0 ? 1 : 0;
                at += 4;
                break;
            }
            }
        }
        (void)seen;
    }
    (void)sent;
    return 0;
}
