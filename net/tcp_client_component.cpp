#include "net/tcp_client_component.h"

#include <QMetaObject>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <algorithm>
#include <utility>

TcpClientComponent::TcpClientComponent(QObject* AParent) : QObject(AParent) {}

TcpClientComponent::~TcpClientComponent() {
    DetachSocket();
}

void TcpClientComponent::SetEvents(Events AEvents) {
    FEvents = std::move(AEvents);
}

bool TcpClientComponent::Connect(const QString& AHost, uint16_t APort) {
    if (AHost.isEmpty() || APort == 0)
        return false;

    // A fresh socket and generation per attempt: whatever the previous socket still reports,
    // including a delivery already posted for it, cannot reach the new attempt.
    DetachSocket();
    ++FGeneration;
    FPending = 0;
    FErrorText.clear();
    FEnded = false;
    FWantsCanSend = false;

    auto* socket = new QTcpSocket(this);
    // The map server is always reached directly; a proxy configured for the desktop must not
    // take the connection.
    socket->setProxy(QNetworkProxy::NoProxy);
    socket->setReadBufferSize(kMaxBufferedBytes);
    const uint64_t generation = FGeneration;
    connect(socket, &QTcpSocket::connected, this,
            [this, generation] { Mark(generation, kConnect | kCanSend); });
    connect(socket, &QTcpSocket::readyRead, this, [this, generation] { Mark(generation, kReceive); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, generation](qint64) {
        if (generation != FGeneration || !FWantsCanSend || !FSocket ||
            FSocket->bytesToWrite() >= kMaxBufferedBytes)
            return;
        FWantsCanSend = false;
        Mark(generation, kCanSend);
    });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, generation](QAbstractSocket::SocketError AError) {
                if (generation != FGeneration || !FSocket)
                    return;
                // A server closing the connection is the normal end of a session, not a failure.
                if (AError == QAbstractSocket::RemoteHostClosedError) {
                    Mark(generation, kDisconnect);
                    return;
                }
                if (!(FPending & kError))
                    FErrorText = FSocket->errorString();
                Mark(generation, kError);
            });
    connect(socket, &QTcpSocket::disconnected, this, [this, generation] { Mark(generation, kDisconnect); });
    FSocket = socket;
    socket->connectToHost(AHost, APort);
    return true;
}

int TcpClientComponent::Get(void* ABuffer, int ASize) {
    if (!FSocket || !ABuffer || ASize <= 0 || !FSocket->isReadable())
        return 0;
    const qint64 count = FSocket->read(static_cast<char*>(ABuffer), ASize);
    if (count > 0)
        FReadInCallback += count;
    return int(count);
}

int TcpClientComponent::Send(const void* ABuffer, int ASize) {
    // While connecting Qt would buffer the bytes; the caller must see that nothing was taken.
    if (!Connected() || !ABuffer || ASize <= 0)
        return 0;
    const int64_t room = kMaxBufferedBytes - FSocket->bytesToWrite();
    const qint64 written =
        room > 0 ? FSocket->write(static_cast<const char*>(ABuffer), std::min<int64_t>(ASize, room)) : 0;
    if (written < ASize)
        FWantsCanSend = true;
    return int(written);
}

bool TcpClientComponent::Connected() const {
    return FSocket && FSocket->state() == QAbstractSocket::ConnectedState;
}

void TcpClientComponent::DetachSocket() {
    if (!FSocket)
        return;
    QTcpSocket* socket = FSocket;
    FSocket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TcpClientComponent::Mark(uint64_t AGeneration, unsigned ABits) {
    if (AGeneration != FGeneration)
        return;
    FPending |= ABits;
    PostDelivery();
}

void TcpClientComponent::PostDelivery() {
    if (FPosted)
        return;
    FPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { Deliver(); }, Qt::QueuedConnection);
}

void TcpClientComponent::Deliver() {
    FPosted = false;
    // A callback is still running (it may sit in a modal dialog or process events): nothing is
    // delivered inside it; its own delivery posts again once it returns.
    if (FDepth > 0)
        return;
    const uint64_t generation = FGeneration;
    unsigned taken = 0;
    std::function<void()> callback = TakeNextEvent(taken);
    if (!callback)
        return;
    const bool receiving = taken == kReceive;
    if (receiving)
        FReadInCallback = 0;

    // Undoes the depth and posts what is still pending also when the callback throws, and
    // touches nothing when the callback freed this component.
    struct Leave {
        QPointer<TcpClientComponent> self;
        uint64_t generation;
        bool receiving;
        ~Leave() {
            if (!self)
                return;
            TcpClientComponent& client = *self;
            --client.FDepth;
            // Qt announces only bytes that arrive; those left unread must be announced again.
            // A receiver that read nothing is not offered the same bytes in a busy loop.
            if (receiving && generation == client.FGeneration && client.FReadInCallback > 0 &&
                client.FSocket && client.FSocket->bytesAvailable() > 0)
                client.FPending |= kReceive;
            if (client.FPending)
                client.PostDelivery();
        }
    } leave{this, generation, receiving};
    ++FDepth;
    callback();
}

std::function<void()> TcpClientComponent::TakeNextEvent(unsigned& ATaken) {
    auto take = [this, &ATaken](unsigned bit) {
        ATaken = bit;
        const bool set = FPending & bit;
        FPending &= ~bit;
        return set;
    };
    while (FPending) {
        // Order: the connection, then the bytes that came with it, then the end, so that a
        // server that sends and closes at once is still read in full.
        if (take(kConnect)) {
            if (!FEnded && FEvents.OnConnect)
                return FEvents.OnConnect;
        } else if (take(kReceive)) {
            if (!FEnded && FEvents.OnReceive && FSocket && FSocket->bytesAvailable() > 0)
                return FEvents.OnReceive;
        } else if (take(kCanSend)) {
            if (!FEnded && FEvents.OnCanSend && Connected())
                return FEvents.OnCanSend;
        } else if (take(kError)) {
            if (FEnded)
                continue;
            const QString text = std::exchange(FErrorText, QString());
            // An error that leaves the socket unconnected is the end of the attempt: the caller
            // sees Connected() false in the callback, and no disconnect follows.
            if (!Connected())
                FEnded = true;
            if (auto onError = FEvents.OnError)
                return [onError, text] { onError(text); };
        } else if (take(kDisconnect)) {
            if (FEnded)
                continue;
            FEnded = true;
            if (FEvents.OnDisconnect)
                return FEvents.OnDisconnect;
        }
    }
    return {};
}
