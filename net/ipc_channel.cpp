/*
 * Connects once, in the constructor, waiting up to 100 ms. A failed attempt leaves FSocket null,
 * and Connected() then makes Deliver() drop messages.
 */
#include "net/ipc_channel.h"

#include <QLocalSocket>
#include <QtEndian>

namespace {
constexpr int kConnectTimeoutMs = 100;
}

TIPCChannel::TIPCChannel(const QString& AServerName) : FSocket(std::make_unique<QLocalSocket>()) {
    FSocket->connectToServer(AServerName, QIODevice::WriteOnly);
    if (!FSocket->waitForConnected(kConnectTimeoutMs))
        FSocket.reset();
}

TIPCChannel::~TIPCChannel() = default;

bool TIPCChannel::Connected() const {
    return FSocket && FSocket->state() == QLocalSocket::ConnectedState;
}

void TIPCChannel::Deliver(const TLogMessage& AMessage) {
    if (!Connected())
        return;
    const QByteArray text = AMessage.text.toUtf8();
    QByteArray frame(9, Qt::Uninitialized);
    // The length leaves out its own 4 bytes: 4 for the classes, 1 for the kind, then the text, so
    // "abc" gives 8 in a frame of 12 bytes.
    qToLittleEndian<quint32>(static_cast<quint32>(5 + text.size()), frame.data());
    qToLittleEndian<quint32>(AMessage.classes, frame.data() + 4);
    frame[8] = char(AMessage.kind);
    frame += text;
    FSocket->write(frame);
    FSocket->flush();
}
