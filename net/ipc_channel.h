#pragma once

#include "platform/logger.h"

#include <QString>
#include <memory>

class QLocalSocket;

// Hands log messages to a log viewer listening on a local socket. The viewer is looked for once,
// when the channel is made; without one every message is dropped.
// Frame: 32-bit length of the rest, 32-bit class set, 8-bit kind, UTF-8 text (all little-endian).
class TIPCChannel : public TLogChannel {
public:
    static constexpr const char* kDefaultServerName = "VellmarLogViewer";

    explicit TIPCChannel(const QString& AServerName = QString::fromLatin1(kDefaultServerName));
    ~TIPCChannel() override;

    bool Connected() const;
    void Deliver(const TLogMessage& AMessage) override;

private:
    std::unique_ptr<QLocalSocket> FSocket;
};
