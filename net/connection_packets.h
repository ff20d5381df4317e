#pragma once

#include "net/packet.h"

#include <QByteArray>

// $02 $03: the account name and the password, each cut to 255 bytes. The protocol carries the
// password in clear; never log this packet's bytes.
class TLoginRequestPacket : public TPacket {
public:
    TLoginRequestPacket(const QByteArray& AUsername, const QByteArray& APassword);
};

// $02 $05: asks the server to close the connection; the client never closes it itself.
class TQuitPacket : public TPacket {
public:
    TQuitPacket();
};

// $03 $01: asks the server to write its world to disk (administrators).
class TFlushServerPacket : public TPacket {
public:
    TFlushServerPacket();
};

// $03 $02: shuts the server down with a reason, sent whole (administrators).
class TQuitServerPacket : public TPacket {
public:
    explicit TQuitServerPacket(const QByteArray& AReason);
};

// $FF: the keep-alive, one byte.
class TNoOpPacket : public TPacket {
public:
    TNoOpPacket();
};
