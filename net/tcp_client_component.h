#pragma once

#include "net/tcp_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

class QTcpSocket;

// The non-blocking TCP client on QTcpSocket. Socket signals never run a callback directly: they
// mark what happened and post one queued delivery, which runs one callback at a time and never
// while another of its callbacks is still running.
//
// Each attempt ends with exactly one of these, and nothing of that attempt follows it:
// - the disconnect callback, when the server closed the connection (no error callback then);
// - the error callback with Connected() already false, for any other failure: a failed lookup,
//   a refused or broken connection. No disconnect callback follows such an error.
// An error while the socket is still connected is reported alone, and the end follows later.
// Bytes received before the end are announced before it. A connect is followed by a can-send.
// Bytes that a receive callback left unread are announced again, unless it read nothing at all:
// then only new bytes announce them.
class TcpClientComponent : public QObject, public TTcpClient {
    Q_OBJECT
public:
    // Most bytes the socket keeps unsent or unread; beyond it Send takes less (a can-send follows)
    // and reading pauses until the receiver catches up, so a fast peer cannot grow memory.
    static constexpr int64_t kMaxBufferedBytes = 1024 * 1024;

    explicit TcpClientComponent(QObject* AParent = nullptr);
    ~TcpClientComponent() override;

    void SetEvents(Events AEvents) override;
    // False only for an attempt that cannot start (empty host, port 0); then no callback follows
    // and a previous socket stays as it was.
    bool Connect(const QString& AHost, uint16_t APort) override;
    int Get(void* ABuffer, int ASize) override;
    int Send(const void* ABuffer, int ASize) override;
    bool Connected() const override;

private:
    enum Pending : unsigned {
        kConnect = 1u << 0,
        kReceive = 1u << 1,
        kCanSend = 1u << 2,
        kError = 1u << 3,
        kDisconnect = 1u << 4,
    };

    void DetachSocket();
    void Mark(uint64_t AGeneration, unsigned ABits);
    void PostDelivery();
    void Deliver();
    // Takes the next pending event of the attempt and returns its callback (ATaken: its bit), or
    // nothing.
    std::function<void()> TakeNextEvent(unsigned& ATaken);

    Events FEvents;
    QPointer<QTcpSocket> FSocket;
    uint64_t FGeneration = 0;
    unsigned FPending = 0;
    QString FErrorText;
    bool FEnded = true;
    bool FPosted = false;
    bool FWantsCanSend = false;
    int FDepth = 0;
    int64_t FReadInCallback = 0;
};
