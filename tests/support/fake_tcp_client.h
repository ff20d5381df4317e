/*
 * Replaces the network by two byte buffers: Receive fills incoming for Get to drain, and Send
 * fills sent until TakeSent empties it. Events run synchronously inside the call that raises them,
 * and unset handlers are skipped. Connect only records its arguments and returns the configured
 * result; the connected flag changes when a test raises an event, before the handler runs, so the
 * handler already sees the new state.
 */
#pragma once

#include "net/tcp_client.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

// A TCP client without a network: a test feeds received bytes, reads what was sent and raises the
// client's events by hand.
class FakeTcpClient : public TTcpClient {
public:
    void SetEvents(Events AEvents) override { events = std::move(AEvents); }
    bool Connect(const QString& AHost, uint16_t APort) override {
        lastHost = AHost;
        lastPort = APort;
        ++connectCalls;
        return connectSucceeds;
    }
    int Get(void* ABuffer, int ASize) override {
        // A short read is normal: asking for 10 bytes with 4 waiting returns 4, and an empty
        // buffer returns 0.
        const int n = std::min<int>(ASize, int(incoming.size()));
        if (n <= 0)
            return 0;
        std::memcpy(ABuffer, incoming.constData(), size_t(n));
        incoming.remove(0, n);
        return n;
    }
    int Send(const void* ABuffer, int ASize) override {
        // With a limit of 3, a Send of 10 bytes stores and reports 3, so the caller has to offer
        // the rest again; a limit of 0 takes nothing.
        const int n = sendLimit < 0 ? ASize : std::min(ASize, sendLimit);
        sent.append(static_cast<const char*>(ABuffer), n);
        return n;
    }
    bool Connected() const override { return connected; }

    // Delivers bytes as one receive notification.
    void Receive(const QByteArray& bytes) {
        // The bytes go in before the event so that its handler can Get them at once; what it
        // leaves stays in front of the next delivery.
        incoming += bytes;
        if (events.OnReceive)
            events.OnReceive();
    }
    void RaiseConnect() {
        connected = true;
        if (events.OnConnect)
            events.OnConnect();
    }
    void RaiseDisconnect() {
        connected = false;
        if (events.OnDisconnect)
            events.OnDisconnect();
    }
    void RaiseError(const QString& text, bool stillConnected) {
        connected = stillConnected;
        if (events.OnError)
            events.OnError(text);
    }
    QByteArray TakeSent() {
        const QByteArray bytes = sent;
        sent.clear();
        return bytes;
    }

    Events events;
    QByteArray incoming;
    QByteArray sent;
    bool connected = false;
    bool connectSucceeds = true;
    int sendLimit = -1; // bytes taken per Send; -1 takes everything
    int connectCalls = 0;
    QString lastHost;
    uint16_t lastPort = 0;
};
