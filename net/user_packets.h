#pragma once

#include "net/access_level.h"
#include "net/packet.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

class TEnhancedMemoryStream;

// The administrative sub-ids of the account packets, the same both ways.
namespace TUserPacketID {
inline constexpr uint8_t Modify = 0x05;
inline constexpr uint8_t Delete = 0x06;
inline constexpr uint8_t List = 0x07;
} // namespace TUserPacketID

// At most this many region names go out with an account; the count is one byte.
inline constexpr int kMaxUserRegions = 255;

// One account as the server describes it. The names are the server's bytes, never converted.
struct TUserAccount {
    QByteArray Name;
    TAccessLevel AccessLevel = TAccessLevel::alNone;
    QList<QByteArray> Regions;
};

// $03 $05: adds or changes an account: its name, the password (empty: keep it), the level and
// the first 255 region names. Neither the name nor the password is cut.
class TModifyUserPacket : public TPacket {
public:
    TModifyUserPacket(const QByteArray& AUsername, const QByteArray& APassword, TAccessLevel AAccessLevel,
                      const QList<QByteArray>& ARegions);
};

// $03 $06: asks the server to delete the account of that name.
class TDeleteUserPacket : public TPacket {
public:
    explicit TDeleteUserPacket(const QByteArray& AUsername);
};

// $03 $07: asks for the list of accounts.
class TRequestUserListPacket : public TPacket {
public:
    TRequestUserListPacket();
};

// What follows an account's name in the server's replies: the level byte, a count byte and that
// many names.
void ReadUserAccountDetails(TEnhancedMemoryStream& AStream, TUserAccount& AAccount);
