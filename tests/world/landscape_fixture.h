#pragma once

#include "gamedata/static_tiledata.h"
#include "gamedata/tiledata_flags.h"
#include "net/packet.h"
#include "net/packet_handlers.h"
#include "platform/enhanced_memory_stream.h"
#include "support/game_data_writer.h"
#include "world/landscape.h"
#include "world/landscape_game_data.h"
#include "world/map_cell.h"
#include "world/static_item.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Helpers of the landscape tests: packets written byte by byte from their layouts, a sender that
// records what the landscape sends, a small static tile table, and dispatch through the packet
// handler table as the connection module does it.
namespace landscape_fixture {

using SyntheticGameData::AppendU16;
using SyntheticGameData::AppendU32;
using SyntheticGameData::AppendU8;

using SyntheticGameData::BlockStatic;

// Terrain of a block record: tile and altitude of block offset (x, y).
using CellFn = std::function<std::pair<uint16_t, int8_t>(int AX, int AY)>;

inline CellFn flatCells(int8_t AZ, uint16_t ATile = 3) {
    return [=](int, int) { return std::pair<uint16_t, int8_t>{ATile, AZ}; };
}

// One block record of packet $04: X, Y, header, 64 cells row by row, static count, statics.
inline QByteArray blockRecord(uint16_t AX, uint16_t AY, const CellFn& ACells = flatCells(0),
                              const std::vector<BlockStatic>& AStatics = {}, uint32_t AHeader = 0) {
    QByteArray bytes;
    AppendU16(bytes, AX);
    AppendU16(bytes, AY);
    AppendU32(bytes, AHeader);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const auto [tile, z] = ACells(x, y);
            AppendU16(bytes, tile);
            AppendU8(bytes, uint8_t(z));
        }
    AppendU16(bytes, uint16_t(AStatics.size()));
    return bytes + SyntheticGameData::BlockStaticBytes(AStatics);
}

// The 9-byte static identity.
inline QByteArray identity(uint16_t AX, uint16_t AY, int8_t AZ, uint16_t ATile, uint16_t AHue) {
    QByteArray bytes;
    AppendU16(bytes, AX);
    AppendU16(bytes, AY);
    AppendU8(bytes, uint8_t(AZ));
    AppendU16(bytes, ATile);
    AppendU16(bytes, AHue);
    return bytes;
}

inline QByteArray u16(uint16_t AValue) {
    QByteArray bytes;
    AppendU16(bytes, AValue);
    return bytes;
}

inline QByteArray s8(int8_t AValue) {
    return QByteArray(1, char(AValue));
}

// Calls the receiver that the handler table holds for AId with APayload as the stream's window;
// the bytes around the window are garbage that a receiver must not read.
inline void dispatch(uint8_t AId, const QByteArray& APayload) {
    const QByteArray before(3, char(0xEE));
    const QByteArray after(9, char(0xEE));
    TEnhancedMemoryStream stream;
    const QByteArray bytes = before + APayload + after;
    stream.Write(bytes.constData(), int32_t(bytes.size()));
    stream.SetPosition(int32_t(before.size()));
    stream.Lock(int32_t(before.size()), int32_t(APayload.size()));
    ASSERT_TRUE(PacketHandlers[AId]) << "no receiver for packet " << int(AId);
    PacketHandlers[AId]->Process(stream);
}

// The packets that the landscape sent, whole, as hex text.
struct RecordingSender {
    std::shared_ptr<std::vector<QByteArray>> packets = std::make_shared<std::vector<QByteArray>>();

    TPacketSender sender() const {
        auto target = packets;
        return [target](std::unique_ptr<TPacket> APacket) {
            TEnhancedMemoryStream& stream = APacket->Stream();
            target->push_back(QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize()));
        };
    }
    std::vector<std::string> take() {
        std::vector<std::string> hex;
        for (const QByteArray& packet : *packets)
            hex.push_back(packet.toHex(' ').toStdString());
        packets->clear();
        return hex;
    }
};

// Static tile records: number n has height n % 3 and is Background when n is odd.
struct StaticTiles {
    explicit StaticTiles(int32_t ACount) : count(ACount), records(new TStaticTiledata[size_t(ACount)]) {
        for (int32_t n = 0; n < ACount; ++n) {
            records[size_t(n)].Height = uint8_t(n % 3);
            if (n % 2 == 1)
                records[size_t(n)].Flags = TileDataFlagMask(TTileDataFlag::Background);
        }
    }
    TStaticTiledata& operator[](int32_t ANumber) { return records[size_t(ANumber)]; }
    TStaticTileTable table() const {
        return TStaticTileTable(std::span<const TStaticTiledata>(records.get(), size_t(count)));
    }

    int32_t count;
    std::unique_ptr<TStaticTiledata[]> records;
};

inline TLandscapeGameData gameData(const StaticTiles& ATiles, int32_t AArtEntries = 0x4000 + 0x100,
                                   int32_t AAnimCount = 0x100) {
    TLandscapeGameData data;
    data.StaticTiles = ATiles.table();
    data.StaticTiledataCount = ATiles.count;
    data.ArtEntryCount = AArtEntries;
    data.AnimCount = AAnimCount;
    return data;
}

// A landscape with its handler tables fresh, a recording sender and 64 static tiles.
struct LandscapeHarness {
    explicit LandscapeHarness(uint16_t AWidth = 16, uint16_t AHeight = 16)
        : tiles(64), width(AWidth), height(AHeight) {
        InitializePacketHandlers();
        remakeLandscape();
    }
    // The landscape reads the static tile records when it is made: a test that changes them
    // makes it again before it receives anything.
    void remakeLandscape() {
        landscape.reset();
        landscape = std::make_unique<TLandscape>(width, height, gameData(tiles), sent.sender());
    }
    ~LandscapeHarness() {
        landscape.reset();
        FinalizePacketHandlers();
    }

    void receiveBlocks(const QByteArray& ARecords) { dispatch(0x04, ARecords); }
    // Blocks with flat terrain at Z 0 and no statics.
    void receiveFlatBlocks(const std::vector<std::pair<uint16_t, uint16_t>>& ABlocks) {
        QByteArray records;
        for (const auto& [x, y] : ABlocks)
            records += blockRecord(x, y);
        receiveBlocks(records);
    }

    StaticTiles tiles;
    uint16_t width;
    uint16_t height;
    RecordingSender sent;
    std::unique_ptr<TLandscape> landscape;
};

// The statics of a cell as "tile/z/hue" texts, in list order.
inline std::vector<std::string> cellStatics(TLandscape& ALandscape, uint16_t AX, uint16_t AY) {
    std::vector<std::string> texts;
    if (TStaticItemList* list = ALandscape.GetStaticList(AX, AY))
        for (const TStaticItem* item : *list)
            texts.push_back(std::to_string(item->TileID()) + "/" + std::to_string(item->Z()) + "/" +
                            std::to_string(item->Hue()));
    return texts;
}

} // namespace landscape_fixture
