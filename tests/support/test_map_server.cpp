/*
 * Generates a small map from a seed and serves it over loopback TCP, so that client code can be
 * tested against real packets. Incoming bytes collect per connection and are cut into whole
 * packets. Each packet is recorded, then passes the automatic login, the client list and last the
 * handler set for its id. Handlers parse the payload with the bounds-checked readers, change the
 * world, region or account state, and answer one connection or all through the packet builders.
 * World, regions and accounts belong to the server and are shared by its connections. Everything
 * runs from socket signals, so the tests need a running event loop.
 */
#include "support/test_map_server.h"

#include "support/game_data_writer.h"
#include "support/inflate_packet.h"
#include "support/packet_bytes.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <stdexcept>
#include <utility>
#include <zlib.h>

namespace {

// A fixed mix of the inputs: the generated world depends on nothing else.
uint32_t mix(uint32_t AX, uint32_t AY, uint32_t ASeed, uint32_t ASalt) {
    // The salt keeps the draws for one cell apart: 1 picks the terrain, 2 the number of statics, 3
    // and up the statics themselves. Only its low 8 bits survive the shift by 56.
    uint64_t value =
        (uint64_t(AX) << 32 | AY) ^ (uint64_t(ASeed) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(ASalt) << 56);
    // Each shift-xor and each multiplication by an odd constant can be undone, so different 64-bit
    // inputs stay different until the final cut to 32 bits. Changing a constant changes every
    // generated world.
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ull;
    value ^= value >> 33;
    return uint32_t(value);
}

// Up 0, 1, ..., APeriod - 1 and down again.
int triangle(int AValue, int APeriod) {
    // With APeriod 5 the values 0 to 9 give 0 1 2 3 4 4 3 2 1 0: the top and the bottom each come
    // twice, which makes the flat ridges. AValue must not be negative, or the remainder would be
    // too.
    const int phase = AValue % (2 * APeriod);
    return phase < APeriod ? phase : 2 * APeriod - 1 - phase;
}

uint16_t u16At(const QByteArray& ABytes, qsizetype AOffset) {
    // Both bytes must be there; a field cut short reads as 0, so handlers can parse short payloads
    // without checking each one.
    if (AOffset + 2 > ABytes.size())
        return 0;
    // Low byte first: 34 12 gives $1234. The casts to uint8_t keep a byte of $80 or more from
    // being sign-extended over the other one.
    return uint16_t(uint8_t(ABytes[AOffset]) | uint8_t(ABytes[AOffset + 1]) << 8);
}

uint8_t u8At(const QByteArray& ABytes, qsizetype AOffset) {
    return AOffset < ABytes.size() ? uint8_t(ABytes[AOffset]) : 0;
}

// Altitudes are signed bytes: $FB reads as -5.
int8_t s8At(const QByteArray& ABytes, qsizetype AOffset) {
    return AOffset < ABytes.size() ? int8_t(ABytes[AOffset]) : 0;
}

// The bytes from AOffset up to the next NUL or the end.
QByteArray stringAt(const QByteArray& ABytes, qsizetype AOffset) {
    if (AOffset >= ABytes.size())
        return {};
    // A string without its NUL runs to the end of the bytes, as mid takes -1 for the rest. Callers
    // step over a string by its size plus 1, which may put their offset one past the end; the
    // readers accept that.
    const qsizetype end = ABytes.indexOf('\0', AOffset);
    return ABytes.mid(AOffset, end < 0 ? -1 : end - AOffset);
}

// Takes names as raw bytes and converts nothing, so a name goes back to clients exactly as one
// sent it.
QByteArray withNull(const QByteArray& ABytes) {
    return ABytes + QByteArray(1, '\0');
}

// A count of areas, then x1, y1, x2, y2 of each.
QByteArray writeAreaList(const std::vector<std::array<uint16_t, 4>>& AWriteAreas) {
    // The count takes 16 bits and each area 8 bytes, so no areas give just two zero bytes. Region
    // lists use a one-byte count instead, see regionAreas.
    QByteArray list = ServerPacket::U16(uint16_t(AWriteAreas.size()));
    for (const auto& area : AWriteAreas)
        for (uint16_t value : area)
            list += ServerPacket::U16(value);
    return list;
}

// The 9 bytes that name a static: X at 0, Y at 2, altitude at 4, tile at 5, hue at 7. The braces
// fill Static in its declaration order, so reordering its members breaks this. A new value in an
// edit packet starts at offset 9.
TestWorld::Static identityAt(const QByteArray& APayload) {
    return TestWorld::Static{u16At(APayload, 0), u16At(APayload, 2), s8At(APayload, 4), u16At(APayload, 5),
                             u16At(APayload, 7)};
}

} // namespace

// The same arguments give the same world, because every choice comes from mix or triangle. The
// vectors are sized before the body checks the arguments.
TestWorld::TestWorld(uint16_t AWidth, uint16_t AHeight, uint32_t ASeed, uint16_t AStaticTiles,
                     uint16_t AFirstTerrain)
    : FWidth(AWidth), FHeight(AHeight), FCells(size_t(AWidth) * AHeight * 64),
      FStatics(size_t(AWidth) * AHeight), FRadarColors(size_t(AWidth) * AHeight) {
    // Cell coordinates are 16 bits wide: 8191 blocks end at cell 65527, while 8192 would need no
    // less than the full range. AStaticTiles is a divisor below and so cannot be 0.
    if (AWidth == 0 || AHeight == 0 || AWidth >= 8192 || AHeight >= 8192 || AStaticTiles == 0)
        throw std::invalid_argument("a test world needs 1 to 8191 blocks per side and some static tiles");
    const uint32_t cellWidth = uint32_t(AWidth) * 8;
    const uint32_t cellHeight = uint32_t(AHeight) * 8;
    for (uint32_t y = 0; y < cellHeight; ++y)
        for (uint32_t x = 0; x < cellWidth; ++x) {
            // Going through the cells row by row also fixes the order of the statics in each
            // block: by Y, then X, then the order drawn. Block records list them in that order.
            Cell& cell = FCells[size_t(y) * cellWidth + x];
            cell.TileID = uint16_t(AFirstTerrain + mix(x, y, ASeed, 1) % 4);
            // Two slow triangle waves: slopes of one step per cell with flat ridges between.
            cell.Z = int8_t(triangle(int(x + ASeed % 7), 6) + triangle(int(y), 5) - 5);
            // Gives 0 to 3 statics, whose salts 3 to 5 do not meet the salts 1 and 2 used above.
            const uint32_t statics = mix(x, y, ASeed, 2) % 4;
            for (uint32_t i = 0; i < statics; ++i) {
                // One hash serves several fields from different bits: tile from the whole value,
                // altitude from bit 8 up, hue from bit 16 up.
                const uint32_t hash = mix(x, y, ASeed, 3 + i);
                Static item;
                item.X = uint16_t(x);
                item.Y = uint16_t(y);
                item.TileID = uint16_t(hash % AStaticTiles);
                // Puts the static 0 to 11 steps above its terrain. Terrain lies between -5 and 4,
                // so the sum stays within -5 to 15 and fits the signed byte.
                item.Z = int8_t(cell.Z + int(hash >> 8) % 12);
                // About one static in three gets a hue, 1 to 8; the others keep 0.
                item.Hue = (hash >> 16) % 3 == 0 ? uint16_t(1 + (hash >> 20) % 8) : 0;
                FStatics[BlockIndex(uint16_t(x / 8), uint16_t(y / 8))].push_back(item);
            }
        }
    // Grass, earth, water and rock by terrain tile, lighter with altitude: a map one can read.
    static constexpr int kPalette[4][3] = {{6, 18, 6}, {18, 13, 6}, {6, 10, 24}, {16, 16, 15}};
    for (uint16_t bx = 0; bx < AWidth; ++bx)
        for (uint16_t by = 0; by < AHeight; ++by) {
            const Cell& cell = CellAt(uint16_t(bx * 8), uint16_t(by * 8));
            const int* rgb = kPalette[(cell.TileID - AFirstTerrain) % 4];
            // Altitude shifts all three channels alike, and the clamp keeps each in its five bits
            // so that none spills into its neighbour. Palette entry 2 at altitude 4 gives 10, 14,
            // 28, packed as $29DC.
            const auto channel = [&](int AValue) { return std::clamp(AValue + cell.Z, 0, 31); };
            RadarColor(bx, by) = uint16_t(channel(rgb[0]) << 10 | channel(rgb[1]) << 5 | channel(rgb[2]));
        }
}

// Only the combined index is checked, so callers must keep AX inside the map themselves: in a
// world 2 blocks (16 cells) wide, (16, 0) is the cell (0, 1). An index past the last cell throws
// std::out_of_range.
TestWorld::Cell& TestWorld::CellAt(uint16_t AX, uint16_t AY) {
    return FCells.at(size_t(AY) * FWidth * 8 + AX);
}

const TestWorld::Cell& TestWorld::CellAt(uint16_t AX, uint16_t AY) const {
    return FCells.at(size_t(AY) * FWidth * 8 + AX);
}

// The outer vector never changes size after construction, so a returned reference lasts as long as
// the world. Iterators into the block's own list do not survive an insertion or erasure there.
std::vector<TestWorld::Static>& TestWorld::BlockStatics(uint16_t ABlockX, uint16_t ABlockY) {
    return FStatics.at(BlockIndex(ABlockX, ABlockY));
}

const std::vector<TestWorld::Static>& TestWorld::BlockStatics(uint16_t ABlockX, uint16_t ABlockY) const {
    return FStatics.at(BlockIndex(ABlockX, ABlockY));
}

// Returns copies, so the result stays valid when later edits change the block. A cell without
// statics gives an empty list.
std::vector<TestWorld::Static> TestWorld::StaticsAt(uint16_t AX, uint16_t AY) const {
    std::vector<Static> statics;
    for (const Static& item : BlockStatics(AX / 8, AY / 8))
        if (item.X == AX && item.Y == AY)
            statics.push_back(item);
    return statics;
}

// The record has 4 bytes of block position, 4 of header, 192 of cells, 2 of count and then the
// statics: a block with 3 statics takes 202 + 21 = 223 bytes.
QByteArray TestWorld::BlockRecord(uint16_t ABlockX, uint16_t ABlockY) const {
    QByteArray record = ServerPacket::U16(ABlockX) + ServerPacket::U16(ABlockY) + ServerPacket::U32(0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const Cell& cell = CellAt(uint16_t(ABlockX * 8 + x), uint16_t(ABlockY * 8 + y));
            record += ServerPacket::U16(cell.TileID) + ServerPacket::U8(uint8_t(cell.Z));
        }
    const std::vector<Static>& statics = BlockStatics(ABlockX, ABlockY);
    record += ServerPacket::U16(uint16_t(statics.size()));
    // Statics hold map coordinates in memory, but a record holds the position inside the block: X
    // 13 lies in block 1 and is written as 5.
    for (const Static& item : statics)
        SyntheticGameData::AppendBlockStatic(
            record, {item.TileID, uint8_t(item.X % 8), uint8_t(item.Y % 8), item.Z, item.Hue});
    return record;
}

uint16_t& TestWorld::RadarColor(uint16_t ABlockX, uint16_t ABlockY) {
    // Both coordinates are checked separately, because a too large ABlockY would otherwise land in
    // the next column.
    if (ABlockX >= FWidth || ABlockY >= FHeight)
        throw std::out_of_range("no such block in the test world");
    // Column by column, unlike cells and statics: with a height of 4, block (2, 1) has index 9.
    return FRadarColors[size_t(ABlockX) * FHeight + ABlockY];
}

QByteArray TestWorld::RadarColors() const {
    QByteArray words;
    // The vector already has the column order that the packet needs, so the words are written
    // straight through, two bytes per block.
    for (const uint16_t color : FRadarColors)
        words += ServerPacket::U16(color);
    return words;
}

// All five fields must match, and of equal statics the first one is taken. The iterator belongs to
// the list of the block named by AIdentity, so compare it only with the end of that same list.
std::vector<TestWorld::Static>::iterator TestWorld::Find(const Static& AIdentity) {
    std::vector<Static>& statics = BlockStatics(AIdentity.X / 8, AIdentity.Y / 8);
    return std::find(statics.begin(), statics.end(), AIdentity);
}

// A successful edit returns the request payload itself, which the server then sends out under the
// same id. Edits leave the radar colours alone; a test sets those through RadarColor.
QByteArray TestWorld::Apply(uint8_t AId, const QByteArray& APayload) {
    const uint32_t cellWidth = uint32_t(FWidth) * 8;
    const uint32_t cellHeight = uint32_t(FHeight) * 8;
    // Terrain edits have a shorter payload, but X and Y stand at the same offsets, so one bounds
    // check serves every id. It has to come before any access to cells or blocks.
    const Static identity = identityAt(APayload);
    if (identity.X >= cellWidth || identity.Y >= cellHeight)
        return {};
    // The terrain edit and the insertion are handled before the search, since neither needs an
    // existing static. An insertion always appends, even when an equal static already stands
    // there.
    if (AId == 0x06) {
        Cell& cell = CellAt(identity.X, identity.Y);
        cell.Z = s8At(APayload, 4);
        cell.TileID = u16At(APayload, 5);
        return APayload;
    }
    if (AId == 0x07) {
        BlockStatics(identity.X / 8, identity.Y / 8).push_back(identity);
        return APayload;
    }
    const auto found = Find(identity);
    if (found == BlockStatics(identity.X / 8, identity.Y / 8).end())
        return {};
    switch (AId) {
    case 0x08:
        BlockStatics(identity.X / 8, identity.Y / 8).erase(found);
        return APayload;
    // The returned payload still names the static by its old altitude, followed by the new one; a
    // client needs the old one to find its own copy.
    case 0x09:
        found->Z = s8At(APayload, 9);
        return APayload;
    case 0x0A: {
        // Copied first, because erase invalidates the iterator.
        Static moved = *found;
        BlockStatics(identity.X / 8, identity.Y / 8).erase(found);
        // A target outside the map is pulled to the last cell: in a world 16 cells wide, X 20
        // becomes 15. The static then goes to the end of the target block's list, even when the
        // block stays the same.
        moved.X = uint16_t(std::min<uint32_t>(u16At(APayload, 9), cellWidth - 1));
        moved.Y = uint16_t(std::min<uint32_t>(u16At(APayload, 11), cellHeight - 1));
        BlockStatics(moved.X / 8, moved.Y / 8).push_back(moved);
        return APayload;
    }
    case 0x0B:
        found->Hue = u16At(APayload, 9);
        return APayload;
    default:
        return {};
    }
}

QByteArray ServerPacket::U8(uint8_t AValue) {
    return QByteArray(1, char(AValue));
}

// Low byte first: $1234 gives 34 12.
QByteArray ServerPacket::U16(uint16_t AValue) {
    QByteArray bytes;
    bytes.append(char(AValue & 0xFF)).append(char(AValue >> 8));
    return bytes;
}

QByteArray ServerPacket::U32(uint32_t AValue) {
    QByteArray bytes;
    for (int i = 0; i < 4; ++i)
        bytes.append(char((AValue >> (8 * i)) & 0xFF));
    return bytes;
}

// An empty text still gives one byte, the NUL.
QByteArray ServerPacket::StringNull(const QString& AText) {
    return AText.toUtf8() + QByteArray(1, '\0');
}

// The builders below only compose a payload that starts with its sub-id and leave id and length to
// this function.
QByteArray ServerPacket::Variable(uint8_t AId, const QByteArray& APayload) {
    return VariablePacket(AId, APayload);
}

QByteArray ServerPacket::Fixed(uint8_t AId, const QByteArray& APayload) {
    return U8(AId) + APayload;
}

// Version 6 gives 02 0A 00 00 00 01 06 00 00 00: the length 10 counts the id and the length field
// too.
QByteArray ServerPacket::ProtocolVersion(uint32_t AVersion) {
    return Variable(0x02, U8(0x01) + U32(AVersion));
}

// AResult must not be 0, since that value marks an accepted login, whose payload goes on with more
// fields.
QByteArray ServerPacket::LoginRefused(uint8_t AResult) {
    return Variable(0x02, U8(0x03) + U8(AResult));
}

QByteArray ServerPacket::LoginAccepted(uint8_t AAccessLevel, uint16_t AWidth, uint16_t AHeight,
                                       const std::vector<std::array<uint16_t, 4>>& AWriteAreas) {
    QByteArray payload = U8(0x03) + U8(0) + U8(AAccessLevel) + U16(AWidth) + U16(AHeight);
    return Variable(0x02, payload + writeAreaList(AWriteAreas));
}

// In a state other than 2 the text is left out entirely, without even a NUL.
QByteArray ServerPacket::ServerState(uint8_t AState, const QString& AText) {
    QByteArray payload = U8(0x04) + U8(AState);
    if (AState == 2)
        payload += StringNull(AText);
    return Variable(0x02, payload);
}

QByteArray ServerPacket::RadarChecksum(uint32_t AChecksum) {
    return Variable(0x0D, U8(0x01) + U32(AChecksum));
}

QByteArray ServerPacket::RadarMap(const QByteArray& AColorWords) {
    return Variable(0x0D, U8(0x02) + AColorWords);
}

QByteArray ServerPacket::RadarBlock(uint16_t ABlockX, uint16_t ABlockY, uint16_t AColor) {
    return Variable(0x0D, U8(0x03) + U16(ABlockX) + U16(ABlockY) + U16(AColor));
}

QByteArray ServerPacket::ClientConnected(const QByteArray& AName) {
    return Variable(0x0C, U8(0x01) + withNull(AName));
}

QByteArray ServerPacket::ClientDisconnected(const QByteArray& AName) {
    return Variable(0x0C, U8(0x02) + withNull(AName));
}

// No count is written: the names simply run to the end of the payload, and an empty list is the
// sub-id alone.
QByteArray ServerPacket::ClientList(const std::vector<QByteArray>& ANames) {
    QByteArray payload = U8(0x03);
    for (const QByteArray& name : ANames)
        payload += withNull(name);
    return Variable(0x0C, payload);
}

QByteArray ServerPacket::SetViewPosition(uint16_t AX, uint16_t AY) {
    return Variable(0x0C, U8(0x04) + U16(AX) + U16(AY));
}

QByteArray ServerPacket::ChatMessage(const QByteArray& ASender, const QByteArray& AText) {
    return Variable(0x0C, U8(0x05) + withNull(ASender) + withNull(AText));
}

QByteArray ServerPacket::AccessLevel(uint8_t ALevel,
                                     const std::vector<std::array<uint16_t, 4>>& AWriteAreas) {
    return Variable(0x0C, U8(0x07) + U8(ALevel) + writeAreaList(AWriteAreas));
}

// Skips 5 bytes for a variable length (id and 32-bit length) and 1 for a fixed one.
QByteArray TestMapServer::Packet::Payload() const {
    return Bytes.mid(ClientPacketLength(Id) == 0 ? 5 : 1);
}

int TestMapServer::Packet::SubId() const {
    // With other ids the first payload byte is plain data, such as the low byte of X in an edit
    // packet. Real sub-ids are 0 to 255, so -1 cannot be mistaken for one.
    if (Id != 0x02 && Id != 0x03 && Id != 0x0C && Id != 0x0D)
        return -1;
    const QByteArray payload = Payload();
    return payload.isEmpty() ? -1 : uint8_t(payload[0]);
}

// Lengths include the id. The edit packets show how they add up: $07 and $08 are 1 + 9 bytes of
// identity, $09 adds a byte of altitude, $0A two words of target and $0B a word of hue. A wrong
// value here shifts the framing of all that follows.
int TestMapServer::ClientPacketLength(uint8_t AId) {
    switch (AId) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x0C:
    case 0x0E:
        return 0;
    case 0x05:
        return 5;
    case 0x06:
        return 8;
    case 0x07:
    case 0x08:
        return 10;
    case 0x09:
        return 11;
    case 0x0A:
        return 14;
    case 0x0B:
        return 12;
    case 0x0D:
        return 2;
    case 0xFF:
        return 1;
    default:
        return -1;
    }
}

TestMapServer::TestMapServer(QObject* AParent) : QObject(AParent), FServer(new QTcpServer(this)) {
    connect(FServer, &QTcpServer::newConnection, this, &TestMapServer::Accept);
}

// abort makes a socket report its disconnection, which would call back into a server being
// destroyed. So the signals to this object are cut first, and only then is the socket closed.
TestMapServer::~TestMapServer() {
    for (const auto& connection : FConnections)
        if (connection->Socket) {
            connection->Socket->disconnect(this);
            connection->Socket->abort();
        }
}

bool TestMapServer::Listen(uint16_t APort) {
    return FServer->listen(QHostAddress::LocalHost, APort);
}

// After Listen with port 0 this is how a test learns the port the system chose; it is 0 while the
// server is not listening.
uint16_t TestMapServer::Port() const {
    return FServer->serverPort();
}

void TestMapServer::StopListening() {
    FServer->close();
}

// One handler per id: a new one replaces the old. AHandler must hold a function, as an empty one
// would throw when a packet with that id arrives.
void TestMapServer::SetHandler(uint8_t AId, Handler AHandler) {
    FHandlers[AId] = std::move(AHandler);
}

// A closed socket lives on until its deferred deletion, so a non-null socket is not enough and the
// state is checked too.
bool TestMapServer::HasClient() const {
    const Connection* connection = Newest();
    return connection && connection->Socket->state() == QAbstractSocket::ConnectedState;
}

// True means that there was a socket to write to, not that the bytes have arrived; they leave
// through the event loop.
bool TestMapServer::Send(const QByteArray& ABytes) {
    Connection* connection = Newest();
    if (!connection)
        return false;
    connection->Socket->write(ABytes);
    return true;
}

bool TestMapServer::SendTo(int AConnection, const QByteArray& ABytes) {
    for (const auto& connection : FConnections)
        if (connection->Number == AConnection && connection->Socket) {
            connection->Socket->write(ABytes);
            return true;
        }
    return false;
}

// Reaches clients that have not logged in as well, unlike SendToLoggedIn.
void TestMapServer::Broadcast(const QByteArray& ABytes) {
    for (const auto& connection : FConnections)
        if (connection->Socket && connection->Socket->state() == QAbstractSocket::ConnectedState)
            connection->Socket->write(ABytes);
}

void TestMapServer::CloseConnection() {
    if (Connection* connection = Newest())
        connection->Socket->disconnectFromHost();
}

// Empties the record, so that CountReceived and LargeScaleOperations then see only packets that
// arrive later.
std::vector<TestMapServer::Packet> TestMapServer::TakeReceived() {
    return std::exchange(FReceived, {});
}

int TestMapServer::CountReceived(uint8_t AId, int ASubId) const {
    int count = 0;
    for (const Packet& packet : FReceived)
        if (packet.Id == AId && (ASubId < 0 || packet.SubId() == ASubId))
            ++count;
    return count;
}

// Compressed packets that do not inflate, or that hold another kind of packet, are skipped. Each
// call inflates the recorded packets anew.
std::vector<QByteArray> TestMapServer::LargeScaleOperations() const {
    std::vector<QByteArray> operations;
    for (const Packet& packet : FReceived)
        if (packet.Id == 0x01)
            if (const std::optional<QByteArray> inner = InflateCompressedPayload(packet.Payload());
                inner && inner->startsWith('\x0E'))
                operations.push_back(*inner);
    return operations;
}

// A second call destroys the earlier world and with it any reference returned for it. If the
// arguments are refused, the exception leaves the old world and handlers in place.
TestWorld& TestMapServer::ServeWorld(uint16_t AWidth, uint16_t AHeight, uint32_t ASeed, uint16_t AStaticTiles,
                                     uint16_t AFirstTerrain) {
    FWorld = std::make_unique<TestWorld>(AWidth, AHeight, ASeed, AStaticTiles, AFirstTerrain);
    SetHandler(0x04, [](TestMapServer& AServer, const Packet& APacket) {
        const QByteArray request = APacket.Payload();
        QByteArray blocks;
        // Each requested block takes 4 bytes, X then Y; an incomplete last entry is ignored.
        // Blocks outside the map are skipped, and when none remain no answer is sent.
        for (qsizetype offset = 0; offset + 4 <= request.size(); offset += 4) {
            const uint16_t x = u16At(request, offset);
            const uint16_t y = u16At(request, offset + 2);
            if (x < AServer.FWorld->Width() && y < AServer.FWorld->Height())
                blocks += AServer.FWorld->BlockRecord(x, y);
        }
        // Blocks go to the client that asked; changes go to every client, as a map server shares them.
        if (!blocks.isEmpty())
            AServer.SendTo(APacket.Connection, ServerPacket::Variable(0x04, blocks));
    });
    // The lambda captures id by value, so each handler keeps its own packet id after the loop has
    // moved on.
    for (uint8_t id = 0x06; id <= 0x0B; ++id)
        SetHandler(id, [id](TestMapServer& AServer, const Packet& APacket) {
            const QByteArray change = AServer.FWorld->Apply(id, APacket.Payload());
            if (!change.isEmpty())
                AServer.Broadcast(ServerPacket::Fixed(id, change));
        });
    SetHandler(0x0D, [](TestMapServer& AServer, const Packet& APacket) {
        // Built afresh for each request, so colours that a test changed through RadarColor count.
        // The checksum covers the same bytes that $02 sends, which lets a client compare it with
        // its own copy.
        const QByteArray words = AServer.FWorld->RadarColors();
        if (APacket.SubId() == 0x01)
            AServer.SendTo(APacket.Connection,
                           ServerPacket::RadarChecksum(uint32_t(crc32(
                               0, reinterpret_cast<const Bytef*>(words.constData()), uInt(words.size())))));
        else if (APacket.SubId() == 0x02)
            AServer.SendTo(APacket.Connection, ServerPacket::RadarMap(words));
    });
    return *FWorld;
}

namespace {

// The count is a single byte, so a region can hold at most 255 areas; each takes 8 bytes.
QByteArray regionAreas(const TestMapServer::RegionAreas& AAreas) {
    QByteArray bytes = ServerPacket::U8(uint8_t(AAreas.size()));
    for (const auto& area : AAreas)
        for (const uint16_t value : area)
            bytes += ServerPacket::U16(value);
    return bytes;
}

} // namespace

void TestMapServer::ChainAdminHandler(std::function<bool(TestMapServer&, const Packet&)> AHandler) {
    // The old handler is copied into the new closure, because SetHandler overwrites its place in
    // the map. The handler chained last is asked first: after ServeRegions and then ServeAccounts,
    // accounts come before regions. Calling SetHandler for $03 directly drops the whole chain.
    Handler previous;
    if (auto found = FHandlers.find(0x03); found != FHandlers.end())
        previous = found->second;
    SetHandler(0x03, [previous, AHandler](TestMapServer& AServer, const Packet& APacket) {
        if (!AHandler(AServer, APacket) && previous)
            previous(AServer, APacket);
    });
}

void TestMapServer::ServeRegions() {
    ChainAdminHandler([](TestMapServer& AServer, const Packet& APacket) {
        const QByteArray payload = APacket.Payload();
        switch (APacket.SubId()) {
        case 0x08: {
            const QByteArray name = stringAt(payload, 1);
            // The name starts after the sub-id and ends with a NUL: for "Town" the count stands at
            // 1 + 4 + 1 = 6 and the first area at 7. A missing count reads as 0.
            qsizetype offset = 1 + name.size() + 1;
            RegionAreas areas;
            const int count = offset < payload.size() ? uint8_t(payload[offset]) : 0;
            ++offset;
            // Stops at the announced count or at the last complete area, whichever comes first.
            for (int i = 0; i < count && offset + 8 <= payload.size(); ++i, offset += 8)
                areas.push_back({u16At(payload, offset), u16At(payload, offset + 2),
                                 u16At(payload, offset + 4), u16At(payload, offset + 6)});
            AServer.FRegions[name] = areas;
            // The answer is written from the parsed areas, so clients are told exactly what was
            // stored.
            AServer.Broadcast(ServerPacket::Variable(0x03, ServerPacket::U8(0x08) + ServerPacket::U8(0) +
                                                               withNull(name) + regionAreas(areas)));
            break;
        }
        case 0x09: {
            const QByteArray name = stringAt(payload, 1);
            AServer.FRegions.erase(name);
            // Sent even when no region had that name.
            AServer.Broadcast(
                ServerPacket::Variable(0x03, ServerPacket::U8(0x09) + ServerPacket::U8(0) + withNull(name)));
            break;
        }
        case 0x0A: {
            QByteArray list = ServerPacket::U8(0x0A) + ServerPacket::U8(uint8_t(AServer.FRegions.size()));
            // The map keeps its keys sorted, so the list comes in the order of the name bytes, not
            // in the order of creation.
            for (const auto& [name, areas] : AServer.FRegions)
                list += withNull(name) + regionAreas(areas);
            AServer.SendTo(APacket.Connection, ServerPacket::Variable(0x03, list));
            break;
        }
        // Declining the packet passes it on to the handler that was set before.
        default:
            return false;
        }
        return true;
    });
}

namespace {

// Shared by the modify answer and the list, so that both describe an account in the same way:
// level, one-byte count, region names.
QByteArray accountDetails(const TestMapServer::Account& AAccount) {
    QByteArray bytes =
        ServerPacket::U8(AAccount.AccessLevel) + ServerPacket::U8(uint8_t(AAccount.Regions.size()));
    for (const QByteArray& region : AAccount.Regions)
        bytes += withNull(region);
    return bytes;
}

} // namespace

void TestMapServer::ServeAccounts() {
    ChainAdminHandler([](TestMapServer& AServer, const Packet& APacket) {
        const QByteArray payload = APacket.Payload();
        switch (APacket.SubId()) {
        case 0x05: {
            const QByteArray name = stringAt(payload, 1);
            // Each offset follows from the string before it. For the name "ann" and the password
            // "pw" the password starts at 5, the level stands at 8, the count at 9 and the region
            // names start at 10.
            qsizetype offset = 1 + name.size() + 1;
            offset += stringAt(payload, offset).size() + 1; // the password, not kept
            Account account;
            account.AccessLevel = u8At(payload, offset++);
            const int count = u8At(payload, offset++);
            // The second condition ends the loop when fewer names follow than announced; a last
            // name without its NUL is still taken.
            for (int i = 0; i < count && offset < payload.size(); ++i) {
                account.Regions.push_back(stringAt(payload, offset));
                offset += account.Regions.back().size() + 1;
            }
            QByteArray reply = ServerPacket::U8(0x05);
            // An account without a name is not stored, and its answer ends after the name.
            if (name.isEmpty()) {
                reply += ServerPacket::U8(0) + withNull(name);
            } else {
                // Must be asked before the assignment, since operator[] creates the entry and
                // every account would then count as listed.
                const bool listed = AServer.FAccounts.count(name) != 0;
                AServer.FAccounts[name] = account;
                reply += ServerPacket::U8(listed ? 2 : 1) + withNull(name) + accountDetails(account);
            }
            AServer.Broadcast(ServerPacket::Variable(0x03, reply));
            break;
        }
        case 0x06: {
            const QByteArray name = stringAt(payload, 1);
            // erase returns the number of entries removed, 0 or 1, which becomes the result byte.
            // The answer goes to every client in both cases.
            const bool deleted = AServer.FAccounts.erase(name) != 0;
            AServer.Broadcast(ServerPacket::Variable(0x03, ServerPacket::U8(0x06) +
                                                               ServerPacket::U8(deleted) + withNull(name)));
            break;
        }
        case 0x07: {
            // The account count takes 16 bits, the region count in $0A only 8.
            QByteArray list = ServerPacket::U8(0x07) + ServerPacket::U16(uint16_t(AServer.FAccounts.size()));
            for (const auto& [name, account] : AServer.FAccounts)
                list += withNull(name) + accountDetails(account);
            AServer.SendTo(APacket.Connection, ServerPacket::Variable(0x03, list));
            break;
        }
        default:
            return false;
        }
        return true;
    });
}

// Looks at the last accepted connection only: once its socket is gone the result is null, even if
// older connections are still open.
TestMapServer::Connection* TestMapServer::Newest() const {
    if (FConnections.empty() || !FConnections.back()->Socket)
        return nullptr;
    return FConnections.back().get();
}

void TestMapServer::Accept() {
    // Takes all waiting connections, since several may have queued up by the time the signal is
    // handled.
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        // Connections are kept (not erased) so that a handler closing one never pulls the
        // record out from under the read loop that called it.
        auto connection = std::make_unique<Connection>();
        connection->Socket = socket;
        connection->Number = ++FConnectionCount;
        // The record sits on the heap behind a unique_ptr, so this pointer stays valid when the
        // vector grows. The lambdas below rely on that.
        Connection* raw = connection.get();
        FConnections.push_back(std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { Read(*raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] { ListClientClosed(*raw); });
        // Deletion is deferred to the event loop, so code still using the socket when it closes
        // can finish. The QPointer in the record turns null afterwards.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The greeting depends on the setting at this moment; turning the automatic login on later
        // does not greet connections already open.
        if (FAutoLogin)
            socket->write(ServerPacket::ProtocolVersion(FProtocolVersion));
    }
}

void TestMapServer::Read(Connection& AConnection) {
    if (!AConnection.Socket)
        return;
    // TCP keeps no packet boundaries: one read may bring half a packet or several, so an
    // unfinished one waits in Pending for more bytes.
    AConnection.Pending += AConnection.Socket->readAll();
    QByteArray& pending = AConnection.Pending;
    qsizetype offset = 0;
    while (offset < pending.size()) {
        const uint8_t id = uint8_t(pending[offset]);
        const int fixed = ClientPacketLength(id);
        uint32_t length = uint32_t(fixed);
        if (fixed == 0) {
            // The length field is complete only with 5 bytes; until then the packet waits.
            if (pending.size() - offset < 5)
                break;
            length = 0;
            for (int i = 0; i < 4; ++i)
                length |= uint32_t(uint8_t(pending[offset + 1 + i])) << (8 * i);
        }
        // The length includes the 5 bytes of id and length field, so a smaller one is invalid.
        // After a bad id or length the next packet boundary is unknown, so all pending bytes are
        // dropped. The connection stays open, and nothing resets the error flag.
        if (fixed < 0 || (fixed == 0 && (length < 5 || length > kMaxClientPacket))) {
            FFramingError = true;
            pending.clear();
            return;
        }
        // A packet announcing 12 bytes of which 7 have arrived stays in Pending until the next
        // read.
        if (uint64_t(pending.size() - offset) < length)
            break;
        // The packet gets its own copy of the bytes and is recorded before anyone reacts to it, so
        // a handler already finds it in Received.
        const Packet packet{AConnection.Number, id, pending.mid(offset, length)};
        offset += length;
        FReceived.push_back(packet);
        if (FAutoLogin)
            AnswerLogin(AConnection, packet);
        // The order matters: the login must be answered before the client list follows it, and a
        // connection must be named before its messages count. The socket is checked again because
        // the step before may have closed it.
        if (FClientList && AConnection.Socket) {
            ListClientLogin(AConnection, packet);
            ListClientMessage(AConnection, packet);
        }
        if (auto handler = FHandlers.find(id); handler != FHandlers.end())
            handler->second(*this, packet);
        if (!AConnection.Socket)
            return;
    }
    // Handled packets are removed in one go after the loop; only an unfinished one remains, now at
    // the start.
    pending.remove(0, offset);
}

void TestMapServer::AnswerLogin(Connection& AConnection, const Packet& APacket) {
    if (APacket.Id != 0x02 || !AConnection.Socket)
        return;
    // Sub-id $03 is the login request and $05 the quit request; others get no automatic answer.
    if (APacket.SubId() == 0x03) {
        const LoginReply& reply = FLoginReply;
        AConnection.Socket->write(
            reply.Result == 0
                ? ServerPacket::LoginAccepted(reply.AccessLevel, reply.Width, reply.Height, reply.WriteAreas)
                : ServerPacket::LoginRefused(reply.Result));
    } else if (APacket.SubId() == 0x05) {
        AConnection.Socket->disconnectFromHost();
    }
}

// A closed connection is no longer logged in, so its name is not returned although the record
// still holds it.
QByteArray TestMapServer::ClientName(int AConnection) const {
    for (const auto& connection : FConnections)
        if (connection->Number == AConnection && connection->LoggedIn)
            return connection->Name;
    return {};
}

bool TestMapServer::SendAccessLevel(int AConnection, uint8_t ALevel,
                                    const std::vector<std::array<uint16_t, 4>>& AWriteAreas) {
    return SendTo(AConnection, ServerPacket::AccessLevel(ALevel, AWriteAreas));
}

// With AExcept null no record is left out, so the sender of a chat line gets it back as well.
void TestMapServer::SendToLoggedIn(const QByteArray& ABytes, const Connection* AExcept) {
    for (const auto& connection : FConnections)
        if (connection.get() != AExcept && connection->LoggedIn && connection->Socket &&
            connection->Socket->state() == QAbstractSocket::ConnectedState)
            connection->Socket->write(ABytes);
}

void TestMapServer::ListClientLogin(Connection& AConnection, const Packet& APacket) {
    // Only a login that the automatic login accepted names the connection, and only once.
    if (!FAutoLogin || FLoginReply.Result != 0 || AConnection.LoggedIn || APacket.Id != 0x02 ||
        APacket.SubId() != 0x03)
        return;
    AConnection.Name = stringAt(APacket.Payload(), 1);
    // Set before the names are gathered, so that the list includes the new client itself. The
    // names come in the order of connection.
    AConnection.LoggedIn = true;
    std::vector<QByteArray> names;
    for (const auto& connection : FConnections)
        if (connection->LoggedIn && connection->Socket)
            names.push_back(connection->Name);
    AConnection.Socket->write(ServerPacket::ClientList(names));
    SendToLoggedIn(ServerPacket::ClientConnected(AConnection.Name), &AConnection);
}

void TestMapServer::ListClientMessage(Connection& AConnection, const Packet& APacket) {
    if (!AConnection.LoggedIn || APacket.Id != 0x0C)
        return;
    const QByteArray payload = APacket.Payload();
    switch (APacket.SubId()) {
    case 0x04:
        // Sub-id and two words make 5 bytes; a shorter packet leaves the last known position as it
        // was.
        if (payload.size() >= 5)
            AConnection.Position = std::array<uint16_t, 2>{u16At(payload, 1), u16At(payload, 3)};
        break;
    case 0x05:
        SendToLoggedIn(ServerPacket::ChatMessage(AConnection.Name, stringAt(payload, 1)));
        break;
    case 0x06: {
        // A user who is not logged in or has not told a position yet: no answer.
        const QByteArray target = stringAt(payload, 1);
        // Several connections may share a name; the first one that has told a position provides
        // the answer.
        for (const auto& connection : FConnections)
            if (connection->LoggedIn && connection->Socket && connection->Name == target &&
                connection->Position) {
                const auto [x, y] = *connection->Position;
                AConnection.Socket->write(ServerPacket::SetViewPosition(x, y));
                break;
            }
        break;
    }
    default:
        break;
    }
}

void TestMapServer::ListClientClosed(Connection& AConnection) {
    if (!AConnection.LoggedIn)
        return;
    // Cleared first, so that the closing is told only once and the connection drops out of later
    // lists. This happens even with the client list turned off.
    AConnection.LoggedIn = false;
    if (FClientList)
        SendToLoggedIn(ServerPacket::ClientDisconnected(AConnection.Name), &AConnection);
}
