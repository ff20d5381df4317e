/*
 * Covers the two global tables that map an id to its receiver, and the two wrapper receivers that
 * start-up puts into the main one. Wrapper 0x01 inflates its payload and hands the inner packet to
 * the main table, and 0x03 hands its payload to the admin table by the first byte. Tests build raw
 * packet bytes, pass them to dispatch, and compare what the recorder receivers stored in
 * deliveries. The tables and the size limit that bounds inflation are global, so the fixture sets
 * them up and restores them around each test.
 */
#include "net/admin_packet.h"
#include "net/compressed_packet.h"
#include "net/packet.h"
#include "net/packet_handlers.h"
#include "net/packet_size_limit.h"
#include "support/packet_bytes.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <vector>
#include <zlib.h>

namespace {

// Copies the whole buffer whatever the stream's position. It asks for Stream() again after the
// caller's writes, when the length field is expected to be filled in.
QByteArray bytesOf(TPacket& packet) {
    TEnhancedMemoryStream& stream = packet.Stream();
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
}

// What a receiver saw: its window's bytes from its position on, and where that position was.
struct Delivery {
    uint8_t id;
    // Counted from the start of the locked window, not of the packet: 0 is the first payload byte.
    int32_t position;
    int32_t size;
    QByteArray rest;
};

class PacketTables : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeAdminPacketHandlers();
        InitializePacketHandlers();
        SetMaxPacketSize(kDefaultMaxPacketSize);
    }
    void TearDown() override {
        FinalizePacketHandlers();
        FinalizeAdminPacketHandlers();
        // Restored here as well, since a test may lower this global limit and later tests would
        // inherit it.
        SetMaxPacketSize(kDefaultMaxPacketSize);
    }

    // The receiver captures the fixture, so it must not be called after the fixture is gone;
    // TearDown empties the tables while deliveries still exists.
    std::unique_ptr<TPacketHandler> recorder(uint8_t id, uint32_t length) {
        return std::make_unique<TPacketHandler>(length, [this, id](TEnhancedMemoryStream& stream) {
            // Position and size are noted before the read below moves the position.
            Delivery d{id, stream.GetPosition(), stream.GetSize(), {}};
            QByteArray rest(stream.GetSize(), '\0');
            // The buffer has room for the whole window but only the part after the position is
            // read: size 3 at position 1 leaves 2 bytes. The max turns a negative result into an
            // empty array.
            rest.resize(std::max(0, stream.Read(rest.data(), int32_t(rest.size()))));
            d.rest = rest;
            deliveries.push_back(d);
        });
    }

    // Calls a top-level receiver with a payload window, as the connection's packet cutting does.
    void dispatch(const QByteArray& packet) {
        TEnhancedMemoryStream stream;
        stream.Write(packet.constData(), int32_t(packet.size()));
        const uint8_t id = uint8_t(packet[0]);
        // A receiver length of 0 means a variable packet, whose payload starts after the id byte
        // and a 4-byte length; a fixed one starts right after the id. The receiver is dereferenced
        // unchecked, so the id must be registered first.
        const int32_t start = PacketHandlers[id]->PacketLength() == 0 ? 5 : 1;
        stream.SetPosition(start);
        stream.Lock(start, int32_t(packet.size()) - start);
        PacketHandlers[id]->Process(stream);
    }

    std::vector<Delivery> deliveries;
};

QByteArray zlibCompress(const QByteArray& data) {
    // compressBound gives the worst-case size for the buffer; compress2 overwrites size with the
    // bytes really written, and the array is then cut to that.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// The announced size goes in front of the zlib data as four bytes, lowest first, so 1000 becomes
// e8 03 00 00. It is independent of the data, which lets a test announce a wrong size.
QByteArray compressedPacket(uint32_t announced, const QByteArray& deflated) {
    QByteArray payload;
    for (int i = 0; i < 4; ++i)
        payload.append(char((announced >> (8 * i)) & 0xFF));
    return VariablePacket(0x01, payload + deflated);
}

TEST(Packet, VariableLengthPacketsCarryTheirTotalLength) {
    TPacket packet(0x0C, 0);
    TEnhancedMemoryStream& stream = packet.Stream();
    // Moves past the id and the reserved length field, which the writes would otherwise overwrite.
    stream.Seek(0, TFifoStream::soEnd);
    stream.WriteByte(0x04);
    stream.WriteWord(0x0102);
    stream.WriteWord(0x0304);
    // The length counts the whole packet: 1 id + 4 length + 1 + 2 + 2 = 10, or 0a. Words are
    // stored low byte first, so 0x0102 reads 02 01.
    EXPECT_EQ(bytesOf(packet).toHex(' '), "0c 0a 00 00 00 04 02 01 04 03");
    EXPECT_EQ(packet.Stream().GetPosition(), 0);
}

TEST(Packet, FixedLengthPacketsHaveNoLengthField) {
    TPacket packet(0x06, 8);
    // The declared length of 8 is neither written nor padded out; the body bytes are left to the
    // caller.
    EXPECT_EQ(bytesOf(packet).toHex(' '), "06");
}

TEST_F(PacketTables, StartUpRegistersTheTwoWrappers) {
    int registered = 0;
    // Counts over the whole table, so an additional start-up registration would also fail here.
    for (const auto& entry : PacketHandlers)
        registered += entry != nullptr;
    EXPECT_EQ(registered, 2);
    ASSERT_TRUE(PacketHandlers[0x01]);
    ASSERT_TRUE(PacketHandlers[0x03]);
    EXPECT_EQ(PacketHandlers[0x01]->PacketLength(), 0u);
    EXPECT_EQ(PacketHandlers[0x03]->PacketLength(), 0u);
    for (const auto& entry : AdminPacketHandlers)
        EXPECT_EQ(entry, nullptr);
}

TEST_F(PacketTables, RegisteringReplacesAndNilRemoves) {
    RegisterPacketHandler(0x0C, recorder(1, 0));
    RegisterPacketHandler(0x0C, recorder(2, 7));
    EXPECT_EQ(PacketHandlers[0x0C]->PacketLength(), 7u);
    RegisterPacketHandler(0x0C, nullptr);
    EXPECT_EQ(PacketHandlers[0x0C], nullptr);
}

TEST_F(PacketTables, AReceiverMayReplaceItselfWhileItRuns) {
    int calls = 0;
    // Replacing the slot drops the table's hold on the receiver that is running. The increment
    // after it still uses a captured reference, so Process must keep the function alive until it
    // returns.
    RegisterPacketHandler(0x20, std::make_unique<TPacketHandler>(2, [&](TEnhancedMemoryStream&) {
                              RegisterPacketHandler(0x20, recorder(0x20, 2));
                              ++calls;
                          }));
    // The first packet runs the lambda and the second one the recorder it installed, hence one
    // call and one delivery.
    dispatch(QByteArray::fromHex("20 00"));
    dispatch(QByteArray::fromHex("20 00"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(deliveries.size(), 1u);
}

TEST_F(PacketTables, AdminSlotsCannotBeAssignedTwice) {
    AssignAdminPacketHandler(0x0A, recorder(0x0A, 0));
    try {
        AssignAdminPacketHandler(0x0A, recorder(0x0A, 0));
        FAIL() << "expected TAdminHandlerAlreadyAssignedException";
    } catch (const TAdminHandlerAlreadyAssignedException& e) {
        EXPECT_STREQ(e.what(), "The AdminPacketHandler $0A is already assigned!");
    }
}

TEST_F(PacketTables, AdminPacketsReachTheirSubIdWithTheSameStream) {
    AssignAdminPacketHandler(0x07, recorder(0x07, 0));
    // Reading the sub-id 07 leaves the window at 3 bytes and moves the position to 1, so aa bb is
    // what remains.
    dispatch(VariablePacket(0x03, QByteArray::fromHex("07 aa bb")));
    dispatch(VariablePacket(0x03, QByteArray::fromHex("04 cc"))); // no receiver: dropped silently
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].position, 1) << "just after the sub-id, inside the whole $03 payload";
    EXPECT_EQ(deliveries[0].size, 3);
    EXPECT_EQ(deliveries[0].rest.toHex(' '), "aa bb");
}

TEST_F(PacketTables, CompressedRoundTripDispatchesTheInnerPacket) {
    RegisterPacketHandler(0x0C, recorder(0x0C, 0));
    RegisterPacketHandler(0x06, recorder(0x06, 8));

    auto variableInner = std::make_unique<TPacket>(0x0C, 0);
    TEnhancedMemoryStream& variableStream = variableInner->Stream();
    variableStream.Seek(0, TFifoStream::soEnd);
    variableStream.WriteByte(0x05);
    variableStream.WriteStringNull("hi");
    TCompressedPacket variableOuter(std::move(variableInner));
    dispatch(bytesOf(variableOuter));

    auto fixedInner = std::make_unique<TPacket>(0x06, 8);
    TEnhancedMemoryStream& fixedStream = fixedInner->Stream();
    fixedStream.Seek(0, TFifoStream::soEnd);
    // Seven bytes plus the id make up the 8 that both the packet and its receiver declare.
    for (uint8_t b : {1, 2, 3, 4, 5, 6, 7})
        fixedStream.WriteByte(b);
    TCompressedPacket fixedOuter(std::move(fixedInner));
    const QByteArray fixedBytes = bytesOf(fixedOuter);
    EXPECT_EQ(fixedBytes[0], 0x01);
    // Offset 5 is the low byte of the announced size, directly behind the outer id and length.
    EXPECT_EQ(uint8_t(fixedBytes[5]), 8) << "the inner size before compression";
    dispatch(fixedBytes);

    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].id, 0x0C);
    EXPECT_EQ(deliveries[0].position, 0);
    EXPECT_EQ(deliveries[0].rest.toHex(' '), "05 68 69 00");
    EXPECT_EQ(deliveries[1].id, 0x06);
    EXPECT_EQ(deliveries[1].rest.toHex(' '), "01 02 03 04 05 06 07");
}

TEST_F(PacketTables, CompressedInnerWindowIgnoresTheInnerLengthField) {
    RegisterPacketHandler(0x0C, recorder(0x0C, 0));
    // The inner length field claims 255 bytes, but the window follows the 7 bytes inflated: 7 - 5
    // = 2.
    const QByteArray inner = QByteArray::fromHex("0c ff 00 00 00 01 02");
    dispatch(compressedPacket(uint32_t(inner.size()), zlibCompress(inner)));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].rest.toHex(' '), "01 02");
}

TEST_F(PacketTables, CompressedDataShorterThanAnnouncedIsDispatchedAsItIs) {
    RegisterPacketHandler(0x0C, recorder(0x0C, 0));
    const QByteArray inner = QByteArray::fromHex("0c 07 00 00 00 01 02");
    dispatch(compressedPacket(1000, zlibCompress(inner)));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].rest.toHex(' '), "01 02");
}

TEST_F(PacketTables, InflationStopsAtTheAnnouncedSize) {
    RegisterPacketHandler(0x0C, recorder(0x0C, 0));
    const QByteArray inner = QByteArray::fromHex("0c 00 00 00 00") + QByteArray(100000, 'x');
    // Ten bytes are let through: 5 of inner header and 5 of the 100000 data bytes.
    dispatch(compressedPacket(10, zlibCompress(inner)));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].rest, QByteArray(5, 'x'));
}

// Streams that a whole-buffer inflate rejects or reads differently from zlib's streaming inflate;
// each is handled as the streaming inflate handles it.
TEST_F(PacketTables, DamagedOrPaddedStreamsAreHandledAsZlibStreamsAre) {
    RegisterPacketHandler(0x0C, recorder(0x0C, 0));
    const QByteArray inner = QByteArray::fromHex("0c 07 00 00 00 01 02");
    const QByteArray stream = zlibCompress(inner);
    QByteArray wrongCheck = stream;
    // A zlib stream ends with a 4-byte check value; flipping one bit of it leaves the data
    // readable but makes the check fail.
    wrongCheck[wrongCheck.size() - 1] = char(wrongCheck[wrongCheck.size() - 1] ^ 0x01);
    struct Row {
        const char* what;
        uint32_t announced;
        QByteArray deflated;
        bool raises;
    };
    // Each defect is tried with the exact size and with a larger one. With the exact size the
    // output is full as soon as the data ends, yet the check value behind it must still be
    // examined.
    const Row rows[] = {
        {"bytes after the stream", uint32_t(inner.size()), stream + QByteArray::fromHex("de ad be ef"),
         false},
        {"bytes after the stream, more announced", 1000, stream + QByteArray::fromHex("de ad be ef"), false},
        {"check value cut off", uint32_t(inner.size()), stream.left(stream.size() - 4), false},
        {"check value cut off, more announced", 1000, stream.left(stream.size() - 4), false},
        {"wrong check value", uint32_t(inner.size()), wrongCheck, true},
        {"wrong check value, more announced", 1000, wrongCheck, true},
    };
    for (const Row& row : rows) {
        deliveries.clear();
        if (row.raises) {
            EXPECT_THROW(dispatch(compressedPacket(row.announced, row.deflated)), ECompressionError)
                << row.what;
            EXPECT_TRUE(deliveries.empty()) << row.what;
            continue;
        }
        dispatch(compressedPacket(row.announced, row.deflated));
        ASSERT_EQ(deliveries.size(), 1u) << row.what;
        EXPECT_EQ(deliveries[0].rest.toHex(' '), "01 02") << row.what;
    }
}

TEST_F(PacketTables, StreamCutShortDeliversWhatItInflatedTo) {
    RegisterPacketHandler(0x0C, recorder(0x0C, 0));
    // Stored without compression, so that a cut in the data still leaves the bytes before it.
    const QByteArray inner = QByteArray::fromHex("0c 00 00 00 00") + QByteArray(1000, 'x');
    uLongf size = compressBound(uLong(inner.size()));
    QByteArray stored(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(stored.data()), &size,
              reinterpret_cast<const Bytef*>(inner.constData()), uLong(inner.size()), 0);
    // 1005 bytes fit into one stored block, so a single block header precedes the data and the cut
    // can be computed by hand.
    stored.resize(qsizetype(size));
    // zlib header 2, stored block header 5, then the data: cut after 5 + 500 of the inner bytes.
    dispatch(compressedPacket(uint32_t(inner.size()), stored.left(2 + 5 + 505)));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].rest, QByteArray(500, 'x'));
}

// A false raises only promises that no exception leaves the dispatch, not that nothing is
// delivered: the bomb within the limit does reach its receiver.
struct HostileRow {
    const char* what;
    QByteArray packet;
    bool raises;
};

TEST_F(PacketTables, HostileCompressedPacketsRaiseOrAreDropped) {
    RegisterPacketHandler(0x0C, recorder(0x0C, 0));
    RegisterPacketHandler(0x06, recorder(0x06, 8));
    // Lowered so that the rows can sit on both sides of it: 4097 announced is refused and 4096 is
    // accepted.
    SetMaxPacketSize(4096);
    // An inner header and 1 MiB of zeros, which deflate to a small fraction of that.
    const QByteArray bomb = zlibCompress(QByteArray::fromHex("0c 00 00 00 00") + QByteArray(1 << 20, '\0'));
    const HostileRow rows[] = {
        {"not zlib", compressedPacket(10, QByteArray::fromHex("00 11 22 33 44 55")), true},
        {"announced size above the limit", compressedPacket(4097, bomb), true},
        {"bomb within an announced limit", compressedPacket(4096, bomb), false},
        {"inner size 0", compressedPacket(0, zlibCompress(QByteArray::fromHex("0c 05 00 00 00"))), false},
        {"nothing inflated", compressedPacket(10, QByteArray()), false},
        {"inner $01", compressedPacket(50, zlibCompress(compressedPacket(5, zlibCompress("12345")))), false},
        {"variable inner under 5 bytes", compressedPacket(3, zlibCompress(QByteArray::fromHex("0c 01 02"))),
         false},
        {"unknown inner id", compressedPacket(5, zlibCompress(QByteArray::fromHex("77 01 02 03 04"))), false},
        {"no inner size", VariablePacket(0x01, QByteArray::fromHex("05")), false},
    };
    for (const auto& row : rows) {
        deliveries.clear();
        if (row.raises) {
            EXPECT_THROW(dispatch(row.packet), ECompressionError) << row.what;
            EXPECT_TRUE(deliveries.empty()) << row.what;
        } else {
            EXPECT_NO_THROW(dispatch(row.packet)) << row.what;
        }
    }
    // Repeats the accepted bomb alone, because the loop does not look at what its non-raising rows
    // delivered.
    deliveries.clear();
    dispatch(compressedPacket(4096, bomb));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].size, 4096 - 5) << "inflation never goes past the limit";
}

TEST_F(PacketTables, ShutDownFreesEveryEntry) {
    RegisterPacketHandler(0x40, recorder(0x40, 1));
    AssignAdminPacketHandler(0x05, recorder(0x05, 0));
    FinalizePacketHandlers();
    FinalizeAdminPacketHandlers();
    // Walks all 256 ids, so the start-up wrappers are covered along with the two receivers added
    // above.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(PacketHandlers[size_t(i)], nullptr);
        EXPECT_EQ(AdminPacketHandlers[size_t(i)], nullptr);
    }
    RegisterPacketHandler(0x0C, nullptr); // late unregistering finds an empty slot
    AdminPacketHandlers[0x05].reset();
}

} // namespace
