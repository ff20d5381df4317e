#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

// A small map generated from a seed, as the test server holds it: terrain and statics of every
// cell, served as block records and changed by the client's edit packets. The same seed always
// gives the same world.
class TestWorld {
public:
    struct Cell {
        uint16_t TileID = 0;
        int8_t Z = 0;
    };
    struct Static {
        uint16_t X = 0;
        uint16_t Y = 0;
        int8_t Z = 0;
        uint16_t TileID = 0; // static number, without $4000
        uint16_t Hue = 0;
        bool operator==(const Static&) const = default;
    };

    // Terrain tiles 3 to 6 on slopes of up to 4 steps, 0 to 3 statics per cell with tile numbers
    // below AStaticTiles.
    // Terrain tiles are AFirstTerrain to AFirstTerrain + 3; statics 0 to AStaticTiles - 1.
    TestWorld(uint16_t AWidth, uint16_t AHeight, uint32_t ASeed = 1, uint16_t AStaticTiles = 32,
              uint16_t AFirstTerrain = 3);

    uint16_t Width() const { return FWidth; }
    uint16_t Height() const { return FHeight; }
    Cell& CellAt(uint16_t AX, uint16_t AY);
    const Cell& CellAt(uint16_t AX, uint16_t AY) const;
    // The statics of a block in the order its record lists them.
    std::vector<Static>& BlockStatics(uint16_t ABlockX, uint16_t ABlockY);
    const std::vector<Static>& BlockStatics(uint16_t ABlockX, uint16_t ABlockY) const;
    // The statics standing on one cell, in record order.
    std::vector<Static> StaticsAt(uint16_t AX, uint16_t AY) const;

    // One block record of packet $04: X, Y, the 196-byte map block (header 0), the static count
    // and the 7-byte static records.
    QByteArray BlockRecord(uint16_t ABlockX, uint16_t ABlockY) const;
    // Applies an edit packet of the client ($06 to $0B, payload only) and returns the payload of
    // the change packet that the server sends back, or nothing when the edit changes nothing
    // (a cell outside the map, no static with that identity).
    QByteArray Apply(uint8_t AId, const QByteArray& APayload);

    // The radar colour of a block, bit 15 clear (a cache written by the client clears it), from
    // the terrain of the block's first cell.
    uint16_t& RadarColor(uint16_t ABlockX, uint16_t ABlockY);
    // All radar colours as little-endian words in column-major order (x * height + y), the layout
    // of $0D $02 and of the client's cache.
    QByteArray RadarColors() const;

private:
    size_t BlockIndex(uint16_t ABlockX, uint16_t ABlockY) const { return size_t(ABlockY) * FWidth + ABlockX; }
    // The first static of (X, Y) with that altitude, tile and hue.
    std::vector<Static>::iterator Find(const Static& AIdentity);

    uint16_t FWidth;
    uint16_t FHeight;
    std::vector<Cell> FCells;                  // row by row in cells
    std::vector<std::vector<Static>> FStatics; // per block, row by row in blocks
    std::vector<uint16_t> FRadarColors;        // per block, column by column
};

// Server packets written byte by byte from the framing (id, for variable lengths a 32-bit LE
// total length, payload), independent of the client's own packet classes.
struct ServerPacket {
    static QByteArray U8(uint8_t AValue);
    static QByteArray U16(uint16_t AValue);
    static QByteArray U32(uint32_t AValue);
    // The text's UTF-8 bytes and one NUL.
    static QByteArray StringNull(const QString& AText);

    // Id, 32-bit total length, payload.
    static QByteArray Variable(uint8_t AId, const QByteArray& APayload);
    // Id and payload: a packet whose length its id fixes.
    static QByteArray Fixed(uint8_t AId, const QByteArray& APayload);

    // $02 $01: the protocol version.
    static QByteArray ProtocolVersion(uint32_t AVersion);
    // $02 $03 with a result other than 0.
    static QByteArray LoginRefused(uint8_t AResult);
    // $02 $03 result 0 with the access level, the map size in blocks and the write areas
    // (x1, y1, x2, y2 each).
    static QByteArray LoginAccepted(uint8_t AAccessLevel, uint16_t AWidth, uint16_t AHeight,
                                    const std::vector<std::array<uint16_t, 4>>& AWriteAreas = {});
    // $02 $04: the server state; state 2 carries a text.
    static QByteArray ServerState(uint8_t AState, const QString& AText = {});
    // $0D $01: the CRC-32 of the radar colours; $0D $02: the colour words; $0D $03: one block.
    static QByteArray RadarChecksum(uint32_t AChecksum);
    static QByteArray RadarMap(const QByteArray& AColorWords);
    static QByteArray RadarBlock(uint16_t ABlockX, uint16_t ABlockY, uint16_t AColor);
    // $0C $01 and $0C $02: a client connected or disconnected; $0C $03: the names of the connected
    // clients; $0C $04: the view position to set; $0C $05: a chat line and who sent it.
    static QByteArray ClientConnected(const QByteArray& AName);
    static QByteArray ClientDisconnected(const QByteArray& AName);
    static QByteArray ClientList(const std::vector<QByteArray>& ANames);
    static QByteArray SetViewPosition(uint16_t AX, uint16_t AY);
    static QByteArray ChatMessage(const QByteArray& ASender, const QByteArray& AText);
    // $0C $07: a new access level with its write areas (x1, y1, x2, y2 each; none: the whole map).
    static QByteArray AccessLevel(uint8_t ALevel,
                                  const std::vector<std::array<uint16_t, 4>>& AWriteAreas = {});
};

// A map server on 127.0.0.1 and an ephemeral port for tests and demos. It accepts any number of
// connections (the newest is the current one), cuts what each client sends into packets by id and
// records them, and can answer a login by itself. Tests script the rest: send bytes, close, read
// the packets; later features add their answers with SetHandler.
class TestMapServer : public QObject {
    Q_OBJECT
public:
    // One packet from a client, whole (id, length field if any, payload).
    struct Packet {
        int Connection = 0; // 1 for the first accepted connection
        uint8_t Id = 0;
        QByteArray Bytes;

        // The bytes after the id and, for variable-length ids, the length field.
        QByteArray Payload() const;
        // The first payload byte of $02, $03, $0C and $0D packets; -1 when there is none.
        int SubId() const;
    };

    // What the automatic login answers to a login request.
    struct LoginReply {
        uint8_t Result = 0;
        uint8_t AccessLevel = 2;
        uint16_t Width = 64; // blocks
        uint16_t Height = 64;
        std::vector<std::array<uint16_t, 4>> WriteAreas;
    };

    using Handler = std::function<void(TestMapServer& AServer, const Packet& APacket)>;

    // Total length of a client packet with this id: 0 for a variable length (a length field
    // follows the id), -1 for an id that the client never sends.
    static int ClientPacketLength(uint8_t AId);
    // Largest variable length accepted from a client.
    static constexpr uint32_t kMaxClientPacket = 16u * 1024 * 1024;

    explicit TestMapServer(QObject* AParent = nullptr);
    ~TestMapServer() override;

    // Listens on 127.0.0.1 and a port that the system picks.
    bool Listen(uint16_t APort = 0);
    uint16_t Port() const;
    // Stops listening, so that the port refuses new connections; open connections stay.
    void StopListening();

    // Answers a new connection with the protocol version, a login request with the login reply,
    // and a quit request by closing the connection.
    void SetAutoLogin(bool AEnabled) { FAutoLogin = AEnabled; }
    void SetProtocolVersion(uint32_t AVersion) { FProtocolVersion = AVersion; }
    void SetLoginReply(const LoginReply& AReply) { FLoginReply = AReply; }
    // Called for every received packet with this id, after it was recorded and after the automatic
    // login had its turn.
    void SetHandler(uint8_t AId, Handler AHandler);

    // Connections accepted so far, and whether the newest one is still open.
    int ConnectionCount() const { return FConnectionCount; }
    bool HasClient() const;
    // Writes bytes to the newest connection (false when there is none).
    bool Send(const QByteArray& ABytes);
    // Writes bytes to the connection with this number (Packet::Connection), or to every open one.
    bool SendTo(int AConnection, const QByteArray& ABytes);
    void Broadcast(const QByteArray& ABytes);
    // Closes the newest connection once what was sent to it is written.
    void CloseConnection();

    const std::vector<Packet>& Received() const { return FReceived; }
    std::vector<Packet> TakeReceived();
    // Counts received packets with this id (and sub-id, when not -1).
    int CountReceived(uint8_t AId, int ASubId = -1) const;
    // A client sent an id it never sends or a length out of range; what followed was dropped.
    bool FramingError() const { return FFramingError; }
    // The large-scale operations ($0E) that came inside compressed packets ($01), each whole, in
    // the order received; the server only keeps them.
    std::vector<QByteArray> LargeScaleOperations() const;

    // Serves a generated world: answers block requests ($04) with one $04 packet holding the
    // requested blocks that lie inside it, applies the edit packets ($06 to $0B), sending the
    // change back as the same packet id, and answers the radar requests ($0D $01 with the
    // checksum, $0D $02 with the whole map). Replaces the handlers of those ids. Returns the world,
    // which the server owns, so that tests can compare with it.
    TestWorld& ServeWorld(uint16_t AWidth, uint16_t AHeight, uint32_t ASeed = 1, uint16_t AStaticTiles = 32,
                          uint16_t AFirstTerrain = 3);
    TestWorld* World() const { return FWorld.get(); }

    // Keeps the clients list of a map server, with the automatic login: a connection is named by
    // the account of its accepted login request. The client that logs in gets the names of all
    // logged-in clients ($0C $03, its own among them), the others hear of it ($0C $01) and of its
    // connection closing ($0C $02). Chat ($0C $05) goes to every logged-in client with the sender's
    // name, the client's position packets ($0C $04) are kept, and a jump to a user ($0C $06) is
    // answered with that user's last position. Handlers of $02 and $0C still run after it.
    void SetClientList(bool AEnabled) { FClientList = AEnabled; }
    // The account of a logged-in connection (raw bytes of its login request); empty otherwise.
    QByteArray ClientName(int AConnection) const;
    // Sends $0C $07 to the connection with this number.
    bool SendAccessLevel(int AConnection, uint8_t ALevel,
                         const std::vector<std::array<uint16_t, 4>>& AWriteAreas = {});

    // The regions of a map server, by name bytes, each a list of areas (x1, y1, x2, y2). The list
    // request ($03 $0A) is answered with all of them; a region sent whole ($03 $08) is stored,
    // replacing one of that name, and a delete ($03 $09) removes it; both are told to every client
    // as the same sub-id (a byte 0, the name, for $08 the areas). Other $03 packets go to the
    // handler that was set before.
    using RegionAreas = std::vector<std::array<uint16_t, 4>>;
    void ServeRegions();
    std::map<QByteArray, RegionAreas>& Regions() { return FRegions; }

    // The accounts of a map server, by name bytes: a level and region names (no passwords). The
    // list request ($03 $07) is answered with all of them to the client that asked; a modify ($03
    // $05) is answered to every client with result 0 for an empty name, else 1 for a new account
    // or 2 for a listed one, with the stored level and regions; a delete ($03 $06) with 1 and the
    // name when the account existed, else 0. Other $03 packets go to the handler set before.
    struct Account {
        uint8_t AccessLevel = 0;
        std::vector<QByteArray> Regions;
        bool operator==(const Account&) const = default;
    };
    void ServeAccounts();
    std::map<QByteArray, Account>& Accounts() { return FAccounts; }

private:
    struct Connection {
        QPointer<QTcpSocket> Socket;
        QByteArray Pending;
        int Number = 0;
        // Set by the client-list mode once the login is accepted.
        bool LoggedIn = false;
        QByteArray Name;
        std::optional<std::array<uint16_t, 2>> Position;
    };

    void Accept();
    void Read(Connection& AConnection);
    void AnswerLogin(Connection& AConnection, const Packet& APacket);
    // Puts AHandler before the $03 handler set so far, which gets the packets AHandler declines.
    void ChainAdminHandler(std::function<bool(TestMapServer&, const Packet&)> AHandler);
    Connection* Newest() const;
    void ListClientLogin(Connection& AConnection, const Packet& APacket);
    void ListClientMessage(Connection& AConnection, const Packet& APacket);
    void ListClientClosed(Connection& AConnection);
    // Writes to every logged-in connection except AExcept.
    void SendToLoggedIn(const QByteArray& ABytes, const Connection* AExcept = nullptr);

    QTcpServer* FServer;
    std::vector<std::unique_ptr<Connection>> FConnections;
    std::vector<Packet> FReceived;
    std::map<uint8_t, Handler> FHandlers;
    int FConnectionCount = 0;
    bool FFramingError = false;
    bool FAutoLogin = false;
    bool FClientList = false;
    uint32_t FProtocolVersion = 6;
    LoginReply FLoginReply;
    std::unique_ptr<TestWorld> FWorld;
    std::map<QByteArray, RegionAreas> FRegions;
    std::map<QByteArray, Account> FAccounts;
};
