#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// The non-blocking TCP client that the connection module drives. Its events arrive on the GUI
// thread, never while one of its own handlers runs; bytes still unread when a handler returns are
// announced again.
class TTcpClient {
public:
    struct Events {
        std::function<void()> OnConnect;
        std::function<void()> OnDisconnect;
        std::function<void(const QString& AMessage)> OnError;
        std::function<void()> OnReceive;
        std::function<void()> OnCanSend;
    };

    virtual ~TTcpClient() = default;

    virtual void SetEvents(Events AEvents) = 0;
    // Starts an attempt; false only when no attempt can be started, and then no event follows.
    virtual bool Connect(const QString& AHost, uint16_t APort) = 0;
    // Copies up to ASize received bytes; 0 or less when nothing is waiting.
    virtual int Get(void* ABuffer, int ASize) = 0;
    // Takes up to ASize bytes; 0 or less when it takes nothing now (a can-send event follows).
    virtual int Send(const void* ABuffer, int ASize) = 0;
    virtual bool Connected() const = 0;
};
