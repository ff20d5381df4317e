/*
 * Drives the client's side of a server connection as a state machine fed by socket events.
 * Received bytes collect in a queue, ProcessQueue cuts them into packets and hands each to its
 * entry in PacketHandlers, and the $02 packets come back to this class and move FState from
 * connecting through authorising to logged in. Outgoing packets pass through a second queue that
 * empties as the socket accepts bytes. When a connection ends, control returns to DoLogin, so one
 * object serves many sessions. DataModuleCreate has to run first, because it makes both queues.
 */
#include "net/dm_network.h"

#include "net/connection_packets.h"
#include "net/network_front_end.h"
#include "net/packet_handlers.h"
#include "net/packet_size_limit.h"
#include "net/tcp_client.h"
#include "platform/map_size.h"
#include "platform/message_dialog.h"
#include "platform/program_end.h"
#include "platform/wall_clock.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <exception>

TdmNetwork* dmNetwork = nullptr;

// The sender looks up dmNetwork at each call instead of capturing it, so it may outlive the
// object; packets sent then are dropped.
TPacketSender NetworkPacketSender() {
    return [](std::unique_ptr<TPacket> APacket) {
        if (dmNetwork)
            dmNetwork->Send(std::move(APacket));
    };
}

namespace {

const QString kError = QStringLiteral("Ошибка");

void showError(const QString& text) {
    ShowMessageDialog(TMessageKind::Error, kError, text);
}
void showWarning(const QString& text) {
    ShowMessageDialog(TMessageKind::Warning, kError, text);
}

// How long the login waits before it looks again whether the modal loops have returned. Some loops
// cannot be ended from here (a native dialog, a window's own loop); polling them must cost no CPU.
constexpr int kModalLoopRetryMs = 50;

constexpr uint32_t kLoggedInMinPacketSize = 16u * 1024 * 1024;

// After the login the largest packet is a whole radar map: two bytes per block.
uint32_t loggedInPacketLimit(uint16_t width, uint16_t height) {
    // A map of 768 by 512 blocks needs 2 * 768 * 512 + 64 = 786496 bytes, so the 16 MiB minimum
    // applies; only larger maps raise the limit.
    return std::max<uint32_t>(kLoggedInMinPacketSize, 2u * width * height + 64);
}

// Lowest byte first: 2C 01 00 00 gives 300. It reads from a pointer, so the queue's position does
// not move.
uint32_t readCardinalAt(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

} // namespace

// Only wires up the timer and the socket events; no connection is tried before DataModuleCreate.
TdmNetwork::TdmNetwork(std::unique_ptr<TTcpClient> AClient, TNetworkFrontEnd& AFrontEnd, QObject* AParent)
    : QObject(AParent), TCPClient(std::move(AClient)), FFrontEnd(AFrontEnd), FClock(&LocalWallClockMs) {
    dmNetwork = this;
    tmNoOp.setInterval(kKeepAliveIntervalMs);
    connect(&tmNoOp, &QTimer::timeout, this, [this] { tmNoOpTimer(); });
    TTcpClient::Events events;
    events.OnConnect = [this] { TCPClientConnect(); };
    events.OnDisconnect = [this] { TCPClientDisconnect(); };
    events.OnError = [this](const QString& message) { TCPClientError(message); };
    events.OnReceive = [this] { TCPClientReceive(); };
    events.OnCanSend = [this] { TCPClientCanSend(); };
    TCPClient->SetEvents(std::move(events));
}

TdmNetwork::~TdmNetwork() {
    // No quit packet at the end of the program: the connection simply goes with the client.
    TCPClient->SetEvents({});
    // The registered receiver captures this object and must not stay in the table after it.
    RegisterPacketHandler(0x02, nullptr);
    if (dmNetwork == this)
        dmNetwork = nullptr;
}

// The queues and the $02 receiver must exist before DoLogin, which can open a connection whose
// events use them.
void TdmNetwork::DataModuleCreate() {
    FSendQueue = std::make_unique<TEnhancedMemoryStream>();
    FReceiveQueue = std::make_unique<TEnhancedMemoryStream>();
    RegisterPacketHandler(0x02, std::make_unique<TPacketHandler>(
                                    0, [this](TEnhancedMemoryStream& s) { OnConnectionHandlingPacket(s); }));
    DoLogin();
}

void TdmNetwork::DoLogin() {
    // A window of the login may be inside a modal loop of its own (the connection ended while a
    // dialog was open): it may only be freed once that loop has returned.
    if (ModalLoopDepth() > 0) {
        // Asks the open dialogs to close and tries again later. FLoginPending keeps repeated calls
        // from starting more than one timer, and the timer dies with this object.
        FFrontEnd.RejectModalDialogs();
        if (!FLoginPending) {
            FLoginPending = true;
            QTimer::singleShot(kModalLoopRetryMs, this, [this] {
                FLoginPending = false;
                DoLogin();
            });
        }
        return;
    }

    StopKeepAlive();
    FState = TState::Choosing;
    FMainWindowCloseDeferred = false;
    // The previous session may have raised the limit to fit its map; a new connection starts with
    // the default again.
    SetMaxPacketSize(kDefaultMaxPacketSize);

    // The dialog is made before the session is freed: while it exists, a CheckClose from the main
    // window does not end the program.
    FFrontEnd.CreateLoginDialog();
    FFrontEnd.EnsureStatusWindow();
    FFrontEnd.FreeSession();
    // A pause that was on when the connection ended must not re-activate a freed window later.
    FFrontEnd.EndModalWait();
    FFrontEnd.HideStatusWindow();

    TLoginInput input;
    // Repeats until a connection attempt starts or the user gives up. The input lives outside the
    // loop, so each try gets the same object back.
    while (FFrontEnd.ExecLoginDialog(input)) {
        if (TCPClient->Connect(input.Host, input.Port)) {
            FUsername = input.Username;
            FPassword = input.Password;
            FDataDir = input.DataDir;
            // Arms ConnectionEnded, which ignores any report of an end while no attempt is open.
            FAttemptOpen = true;
            FState = TState::Connecting;
            FFrontEnd.SetStatusText(QStringLiteral("Соединение"));
            FFrontEnd.ShowStatusWindow();
            break;
        }
        showError(QStringLiteral("Невозможно установить соединение с указанным сервером."));
    }
    FFrontEnd.FreeLoginDialog();
}

// Bytes left over from an earlier connection must not be mixed into the new one.
void TdmNetwork::TCPClientConnect() {
    FSendQueue->Clear();
    FReceiveQueue->Clear();
}

void TdmNetwork::TCPClientDisconnect() {
    ConnectionEnded();
}

void TdmNetwork::TCPClientError(const QString& AMessage) {
    // The socket layer's text is already Unicode here.
    ShowMessageDialog(TMessageKind::Error, QStringLiteral("Ошибка соединения"), AMessage);
    // An error on a connection that still stands is only shown; the login returns only if the
    // connection is gone.
    if (!TCPClient->Connected())
        ConnectionEnded();
}

// One failure can be reported as an error and as a disconnect; the flag lets only the first report
// through. It is cleared before DoLogin because DoLogin sets it again for the next attempt.
void TdmNetwork::ConnectionEnded() {
    if (!FAttemptOpen)
        return;
    FAttemptOpen = false;
    FSendQueue->Clear();
    FReceiveQueue->Clear();
    FPassword.clear();
    DoLogin();
}

void TdmNetwork::TCPClientReceive() {
    uint8_t buffer[kReceiveBufferSize];
    for (;;) {
        const int count = TCPClient->Get(buffer, kReceiveBufferSize);
        if (count <= 0)
            break;
        FReceiveQueue->Enqueue(buffer, count);
    }
    ProcessQueue();
}

// For input that cannot be cut into packets: where the next one starts is unknown, so everything
// queued is discarded after the quit request.
void TdmNetwork::DropReceivedBytes() {
    Disconnect();
    FReceiveQueue->Clear();
}

// Handles every complete packet in the queue and leaves an incomplete one for the next receive. A
// handler length of 0 means that four length bytes follow the id; that length counts the whole
// packet, id and length field included.
void TdmNetwork::ProcessQueue() {
    TEnhancedMemoryStream& queue = *FReceiveQueue;
    // Packets are consumed by advancing an offset; the queue is compacted once at the end of the pass.
    int64_t offset = 0;
    for (;;) {
        const int64_t queued = int64_t(queue.GetSize()) - offset;
        if (queued < 1)
            break;
        const uint8_t* packet = queue.Memory() + offset;
        const TPacketHandler* handler = PacketHandlers[packet[0]].get();
        if (!handler) {
            DropReceivedBytes();
            return;
        }
        uint32_t length = handler->PacketLength();
        int32_t headerSize = 1;
        if (length == 0) {
            // The id and the length field take 5 bytes; with fewer the length cannot be read yet.
            if (queued < 5)
                break;
            length = readCardinalAt(packet + 1);
            headerSize = 5;
            // A length that does not even cover its own header cannot be cut.
            if (length < 5) {
                DropReceivedBytes();
                return;
            }
        }
        // Tested before waiting for the rest, so an oversized packet is refused on its header
        // alone. The limit is read anew for each packet, since a login earlier in the pass may
        // have raised it.
        if (length > MaxPacketSize()) {
            DropReceivedBytes();
            return;
        }
        if (uint64_t(queued) < length)
            break;

        const int32_t start = int32_t(offset) + headerSize;
        queue.SetPosition(start);
        // The receiver gets the payload only: a variable packet of length 12 at offset 0 starts at
        // 5 and has 7 bytes.
        queue.Lock(start, int32_t(length) - headerSize);
        try {
            handler->Process(queue);
        } catch (const std::exception& e) {
            // The failed packet is consumed like any other: dispatching it again could only fail again.
            queue.Unlock();
            ShowMessageDialog(TMessageKind::Error, QCoreApplication::applicationName(),
                              QString::fromUtf8(e.what()));
        }
        queue.Unlock();
        // A receiver may have ended the connection (and so emptied the queue) meanwhile.
        if (queue.GetSize() < offset + int64_t(length))
            return;
        offset += length;
    }
    // Removes the handled packets in one go, which brings an incomplete tail to the front for the
    // next pass.
    queue.Dequeue(int32_t(offset));
    queue.SetPosition(0);
}

// Packets sent without a connection are dropped, not kept for the next one. The packet itself is
// freed on return; its bytes wait in the queue.
void TdmNetwork::Send(std::unique_ptr<TPacket> APacket) {
    if (!APacket || !TCPClient->Connected())
        return;
    TEnhancedMemoryStream& bytes = APacket->Stream();
    FSendQueue->Enqueue(bytes.Memory(), bytes.GetSize());
    TCPClientCanSend();
}

void TdmNetwork::TCPClientCanSend() {
    // The socket may take only part of the queue. The rest stays in order and is sent when
    // OnCanSend or the next Send calls this again.
    while (FSendQueue->GetSize() > 0) {
        FLastPacket = FClock();
        const int taken = TCPClient->Send(FSendQueue->Memory(), FSendQueue->GetSize());
        if (taken <= 0)
            break;
        FSendQueue->Dequeue(taken);
    }
}

// Only asks the server to close; the state is reset later, when the end of the connection is
// reported.
void TdmNetwork::Disconnect() {
    Send(std::make_unique<TQuitPacket>());
}

void TdmNetwork::StartKeepAlive() {
    // Switching on a running timer neither restarts it nor counts as a send.
    if (tmNoOp.isActive())
        return;
    // The idle time has to count from now, or the first tick would measure from the last send
    // before the pause or login.
    tmNoOpStartTimer();
    tmNoOp.start();
}

void TdmNetwork::StopKeepAlive() {
    tmNoOp.stop();
}

void TdmNetwork::tmNoOpStartTimer() {
    FLastPacket = FClock();
}

void TdmNetwork::tmNoOpTimer() {
    // The absolute value keeps the idle time positive when the wall clock is set back. Fractions
    // are cut, so 2999 ms count as 2 seconds.
    const int64_t idleSeconds = std::llabs(FClock() - FLastPacket) / 1000;
    if (idleSeconds > kKeepAliveIdleSeconds)
        Send(std::make_unique<TNoOpPacket>());
}

// Unknown sub-ids are ignored, and each receiver below checks FState first, so a packet that comes
// out of turn has no effect.
void TdmNetwork::OnConnectionHandlingPacket(TEnhancedMemoryStream& ABuffer) {
    switch (ABuffer.ReadByte()) {
    case 0x01:
        OnProtocolVersion(ABuffer);
        break;
    case 0x03:
        OnLoginResult(ABuffer);
        break;
    case 0x04:
        OnServerState(ABuffer);
        break;
    default:
        break;
    }
}

void TdmNetwork::OnProtocolVersion(TEnhancedMemoryStream& ABuffer) {
    if (FState != TState::Connecting)
        return;
    if (ABuffer.ReadCardinal() == ProtocolVersion) {
        FState = TState::Authorising;
        FFrontEnd.SetStatusText(QStringLiteral("Авторизация"));
        // The state is already Authorising here, because OnLoginResult ignores an answer in any
        // other state.
        Send(std::make_unique<TLoginRequestPacket>(FUsername.toUtf8(), FPassword.toUtf8()));
        // The password is needed for this one request only.
        FPassword.clear();
    } else {
        // Set before the dialog opens, so no further version or login packet is acted on while it
        // is up.
        FState = TState::Refused;
        showError(QStringLiteral("Неизвестная версия протокола. Возможно вам надо обновить ваш клиент."));
        Disconnect();
    }
}

void TdmNetwork::OnLoginResult(TEnhancedMemoryStream& ABuffer) {
    if (FState != TState::Authorising)
        return;
    // Codes 1 to 4 only show the reason; the login dialog comes back through ConnectionEnded once
    // the connection closes.
    switch (ABuffer.ReadByte()) {
    case 0:
        CreateLoggedInState(ABuffer);
        break;
    case 1:
        showWarning(QStringLiteral("Указанный вами аккаунт не существует."));
        break;
    case 2:
        showWarning(QStringLiteral("Вы указали не правильный пароль."));
        break;
    case 3:
        showWarning(
            QStringLiteral("В данный момент к серверу уже подключен клиент использующий этот аккаунт."));
        break;
    case 4:
        showWarning(QStringLiteral("У указанного вами аккаунта нет доступа."));
        break;
    default:
        break;
    }
}

// Reads the access level, width and height in that order and leaves the stream at the data
// UpdateWriteMap takes. Any exception on the way frees the whole session, so no half-built one
// remains.
void TdmNetwork::CreateLoggedInState(TEnhancedMemoryStream& ABuffer) {
    FFrontEnd.SetStatusText(QStringLiteral("Инициализация"));
    FFrontEnd.RepaintStatusWindow();
    try {
        FAccessLevel = static_cast<TAccessLevel>(ABuffer.ReadByte());
        FFrontEnd.CreateGameResources(FDataDir);
        const uint16_t width = ABuffer.ReadWord();
        const uint16_t height = ABuffer.ReadWord();
        // Checked before the landscape is created from these numbers.
        if (!IsValidMapSize(width, height))
            throw std::runtime_error(
                QStringLiteral("Сервер сообщил недопустимый размер карты: %1 x %2 блоков.")
                    .arg(width)
                    .arg(height)
                    .toStdString());
        FFrontEnd.CreateLandscape(width, height);
        FFrontEnd.UpdateWriteMap(ABuffer);
        FFrontEnd.CreateWindows();
        FState = TState::LoggedIn;
        SetMaxPacketSize(loggedInPacketLimit(width, height));
        FFrontEnd.ShowMainWindow();
        FFrontEnd.HideStatusWindow();
        StartKeepAlive();
    } catch (const std::exception& e) {
        // Without this the client would hang on a status window that cannot be closed.
        FFrontEnd.FreeSession();
        // Refused makes OnServerState ignore later packets, which would otherwise act on windows
        // that no longer exist.
        FState = TState::Refused;
        showError(QString::fromUtf8(e.what()));
        Disconnect();
    }
}

void TdmNetwork::OnServerState(TEnhancedMemoryStream& ABuffer) {
    if (FState != TState::LoggedIn && FState != TState::Paused)
        return;
    const uint8_t state = ABuffer.ReadByte();
    // State 0 ends a pause. ModalWaitEnded comes last because it does nothing while the status
    // window is visible.
    if (state == 0) {
        FState = TState::LoggedIn;
        FFrontEnd.EndModalWait();
        FFrontEnd.HideStatusWindow();
        StartKeepAlive();
        ModalWaitEnded();
        return;
    }
    if (state == 1)
        FFrontEnd.SetStatusText(QStringLiteral("Сервер преостановлен."));
    else if (state == 2)
        FFrontEnd.SetStatusText(QString::fromUtf8(ABuffer.ReadStringNull()));
    // Reached for any nonzero state; one other than 1 or 2 pauses too but leaves the status text
    // as it was.
    FState = TState::Paused;
    StopKeepAlive();
    FFrontEnd.ShowStatusWindow();
    FFrontEnd.BeginModalWait();
}

// The program ends only when the sender is the last window: no other login or main window exists
// and the status window is hidden.
void TdmNetwork::CheckClose(QObject* ASender) {
    QObject* login = FFrontEnd.LoginDialog();
    QObject* main = FFrontEnd.MainWindow();
    if ((!login || login == ASender) && (!main || main == ASender) && !FFrontEnd.StatusWindowVisible()) {
        RequestProgramEnd();
        return;
    }
    // A main window closed during a pause cannot end the program yet, so the wish is remembered
    // until the pause is over.
    if (main && main == ASender && FFrontEnd.StatusWindowVisible())
        FMainWindowCloseDeferred = true;
}

void TdmNetwork::ModalWaitEnded() {
    if (!FMainWindowCloseDeferred || FFrontEnd.StatusWindowVisible())
        return;
    // Cleared before the check, so one deferred close is carried out once.
    FMainWindowCloseDeferred = false;
    CheckClose(FFrontEnd.MainWindow());
}
