#include "support/test_map_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <utility>

QByteArray ServerPacket::U8(uint8_t AValue) { return QByteArray(1, char(AValue)); }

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

QByteArray ServerPacket::StringNull(const QString& AText) { return AText.toUtf8() + QByteArray(1, '\0'); }

QByteArray ServerPacket::Variable(uint8_t AId, const QByteArray& APayload) {
    return U8(AId) + U32(uint32_t(APayload.size()) + 5) + APayload;
}

QByteArray ServerPacket::Fixed(uint8_t AId, const QByteArray& APayload) { return U8(AId) + APayload; }

QByteArray ServerPacket::ProtocolVersion(uint32_t AVersion) {
    return Variable(0x02, U8(0x01) + U32(AVersion));
}

QByteArray ServerPacket::LoginRefused(uint8_t AResult) { return Variable(0x02, U8(0x03) + U8(AResult)); }

QByteArray ServerPacket::LoginAccepted(uint8_t AAccessLevel, uint16_t AWidth, uint16_t AHeight,
                                       const std::vector<std::array<uint16_t, 4>>& AWriteAreas) {
    QByteArray payload = U8(0x03) + U8(0) + U8(AAccessLevel) + U16(AWidth) + U16(AHeight);
    payload += U16(uint16_t(AWriteAreas.size()));
    for (const auto& area : AWriteAreas)
        for (uint16_t value : area)
            payload += U16(value);
    return Variable(0x02, payload);
}

QByteArray ServerPacket::ServerState(uint8_t AState, const QString& AText) {
    QByteArray payload = U8(0x04) + U8(AState);
    if (AState == 2)
        payload += StringNull(AText);
    return Variable(0x02, payload);
}

QByteArray TestMapServer::Packet::Payload() const { return Bytes.mid(ClientPacketLength(Id) == 0 ? 5 : 1); }

int TestMapServer::Packet::SubId() const {
    if (Id != 0x02 && Id != 0x03 && Id != 0x0C)
        return -1;
    const QByteArray payload = Payload();
    return payload.isEmpty() ? -1 : uint8_t(payload[0]);
}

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

TestMapServer::~TestMapServer() {
    for (const auto& connection : FConnections)
        if (connection->Socket) {
            connection->Socket->disconnect(this);
            connection->Socket->abort();
        }
}

bool TestMapServer::Listen() { return FServer->listen(QHostAddress::LocalHost, 0); }

uint16_t TestMapServer::Port() const { return FServer->serverPort(); }

void TestMapServer::StopListening() { FServer->close(); }

void TestMapServer::SetHandler(uint8_t AId, Handler AHandler) { FHandlers[AId] = std::move(AHandler); }

bool TestMapServer::HasClient() const {
    const Connection* connection = Newest();
    return connection && connection->Socket->state() == QAbstractSocket::ConnectedState;
}

bool TestMapServer::Send(const QByteArray& ABytes) {
    Connection* connection = Newest();
    if (!connection)
        return false;
    connection->Socket->write(ABytes);
    return true;
}

void TestMapServer::CloseConnection() {
    if (Connection* connection = Newest())
        connection->Socket->disconnectFromHost();
}

std::vector<TestMapServer::Packet> TestMapServer::TakeReceived() { return std::exchange(FReceived, {}); }

int TestMapServer::CountReceived(uint8_t AId, int ASubId) const {
    int count = 0;
    for (const Packet& packet : FReceived)
        if (packet.Id == AId && (ASubId < 0 || packet.SubId() == ASubId))
            ++count;
    return count;
}

TestMapServer::Connection* TestMapServer::Newest() const {
    if (FConnections.empty() || !FConnections.back()->Socket)
        return nullptr;
    return FConnections.back().get();
}

void TestMapServer::Accept() {
    while (QTcpSocket* socket = FServer->nextPendingConnection()) {
        // Connections are kept (not erased) so that a handler closing one never pulls the
        // record out from under the read loop that called it.
        auto connection = std::make_unique<Connection>();
        connection->Socket = socket;
        connection->Number = ++FConnectionCount;
        Connection* raw = connection.get();
        FConnections.push_back(std::move(connection));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { Read(*raw); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (FAutoLogin)
            socket->write(ServerPacket::ProtocolVersion(FProtocolVersion));
    }
}

void TestMapServer::Read(Connection& AConnection) {
    if (!AConnection.Socket)
        return;
    AConnection.Pending += AConnection.Socket->readAll();
    QByteArray& pending = AConnection.Pending;
    qsizetype offset = 0;
    while (offset < pending.size()) {
        const uint8_t id = uint8_t(pending[offset]);
        const int fixed = ClientPacketLength(id);
        uint32_t length = uint32_t(fixed);
        if (fixed == 0) {
            if (pending.size() - offset < 5)
                break;
            length = 0;
            for (int i = 0; i < 4; ++i)
                length |= uint32_t(uint8_t(pending[offset + 1 + i])) << (8 * i);
        }
        if (fixed < 0 || (fixed == 0 && (length < 5 || length > kMaxClientPacket))) {
            FFramingError = true;
            pending.clear();
            return;
        }
        if (uint64_t(pending.size() - offset) < length)
            break;
        const Packet packet{AConnection.Number, id, pending.mid(offset, length)};
        offset += length;
        FReceived.push_back(packet);
        if (FAutoLogin)
            AnswerLogin(AConnection, packet);
        if (auto handler = FHandlers.find(id); handler != FHandlers.end())
            handler->second(*this, packet);
        if (!AConnection.Socket)
            return;
    }
    pending.remove(0, offset);
}

void TestMapServer::AnswerLogin(Connection& AConnection, const Packet& APacket) {
    if (APacket.Id != 0x02 || !AConnection.Socket)
        return;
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
