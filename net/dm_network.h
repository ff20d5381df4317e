#pragma once

#include "net/access_level.h"
#include "net/packet.h"
#include "net/packet_sender.h"
#include "platform/enhanced_memory_stream.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

class TTcpClient;
class TNetworkFrontEnd;

// The connection to the map server and everything that exists while a user is logged in: runs the
// login dialog, answers the connection packets, cuts received bytes into packets for their
// receivers, keeps the send queue and the keep-alive, and returns to the login dialog whenever the
// connection ends.
class TdmNetwork : public QObject {
    Q_OBJECT
public:
    static constexpr uint32_t ProtocolVersion = 6;
    static constexpr int kKeepAliveIntervalMs = 30000;
    static constexpr int kKeepAliveIdleSeconds = 25;
    static constexpr int kReceiveBufferSize = 4096;

    enum class TState { Choosing, Connecting, Authorising, LoggedIn, Paused, Refused };

    TdmNetwork(std::unique_ptr<TTcpClient> AClient, TNetworkFrontEnd& AFrontEnd, QObject* AParent = nullptr);
    ~TdmNetwork() override;

    // Creation: queues, the $02 receiver, then the first login (the dialog runs modally in here).
    void DataModuleCreate();

    void Send(std::unique_ptr<TPacket> APacket);
    void Disconnect();
    void CheckClose(QObject* ASender);
    // The status window's waiting mode has ended (a pause, the radar download): a main window that
    // was closed meanwhile closes now.
    void ModalWaitEnded();

    const QString& Username() const { return FUsername; }
    TAccessLevel AccessLevel() const { return FAccessLevel; }
    void SetAccessLevel(TAccessLevel ALevel) { FAccessLevel = ALevel; }
    const QString& DataDir() const { return FDataDir; }
    TState State() const { return FState; }

    // For tests: the wall clock of the keep-alive, and the timer.
    void SetClock(std::function<int64_t()> AClock) { FClock = std::move(AClock); }
    QTimer& NoOpTimer() { return tmNoOp; }
    void tmNoOpTimer();
    void ProcessQueue();
    TEnhancedMemoryStream& ReceiveQueue() { return *FReceiveQueue; }

private:
    void DoLogin();
    void TCPClientConnect();
    void TCPClientDisconnect();
    void TCPClientError(const QString& AMessage);
    void TCPClientReceive();
    void TCPClientCanSend();
    void tmNoOpStartTimer();
    void OnConnectionHandlingPacket(TEnhancedMemoryStream& ABuffer);

    void OnProtocolVersion(TEnhancedMemoryStream& ABuffer);
    void OnLoginResult(TEnhancedMemoryStream& ABuffer);
    void OnServerState(TEnhancedMemoryStream& ABuffer);
    void CreateLoggedInState(TEnhancedMemoryStream& ABuffer);
    void ConnectionEnded();
    void DropReceivedBytes();
    void StartKeepAlive();
    void StopKeepAlive();

    std::unique_ptr<TTcpClient> TCPClient;
    TNetworkFrontEnd& FFrontEnd;
    QTimer tmNoOp;

    std::unique_ptr<TEnhancedMemoryStream> FSendQueue;
    std::unique_ptr<TEnhancedMemoryStream> FReceiveQueue;
    QString FUsername;
    QString FPassword;
    TAccessLevel FAccessLevel = TAccessLevel::alNone;
    QString FDataDir;
    int64_t FLastPacket = 0;

    std::function<int64_t()> FClock;
    TState FState = TState::Choosing;
    // An attempt whose end has not been handled yet; an error and a disconnect of one broken
    // connection end it once.
    bool FAttemptOpen = false;
    bool FMainWindowCloseDeferred = false;
    bool FLoginPending = false;
};

// The one connection module, from creation to the end of the program.
extern TdmNetwork* dmNetwork;

// Hands each packet to the connection module while it exists; without one the packet is dropped.
TPacketSender NetworkPacketSender();
