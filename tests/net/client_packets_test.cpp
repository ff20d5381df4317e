/*
 * Compares the bytes of client packets with layouts written out by hand. Fixed-length packets are
 * an id byte and their fields; the others put a 32-bit total length after the id, and numbers are
 * little-endian. One table of factories covers the plain layouts, a second varies the text fields,
 * and later tests cover limits: text length, embedded NULs and one-byte counts. bytesOf() takes
 * the finished packet's stream, while VariablePacket() builds the expected frame around a payload.
 */
#include "net/access_level.h"
#include "net/client_packets.h"
#include "net/connection_packets.h"
#include "net/map_packets.h"
#include "net/region_packets.h"
#include "net/user_packets.h"
#include "support/packet_bytes.h"

#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>

namespace {

using PacketFactory = std::function<std::unique_ptr<TPacket>()>;

// Copies the stream, so the result stays valid when the packet is a temporary, as in the calls on
// *field.build(text).
QByteArray bytesOf(TPacket& packet) {
    TEnhancedMemoryStream& stream = packet.Stream();
    return QByteArray(reinterpret_cast<const char*>(stream.Memory()), stream.GetSize());
}

// Built with a count because a "\0" literal would be taken as an empty string and add nothing.
QByteArray withNul(const QByteArray& text) {
    return text + QByteArray(1, '\0');
}

// The lambda keeps copies of the arguments and passes them on at each call, so the packet is built
// inside the test and not while the table is initialised.
template <typename T, typename... Args> PacketFactory make(Args... args) {
    return [=] { return std::unique_ptr<TPacket>(std::make_unique<T>(args...)); };
}

struct LayoutRow {
    const char* name;
    PacketFactory build;
    const char* hex;
};

// Defined above kLayouts, whose initialiser reads them: objects at namespace scope in one file are
// initialised from top to bottom.
const TStaticIdentity kStatic{1, 2, 3, 4, 5};
// -128 goes out as the byte 80 and 0x8001 as 01 80, so sign and byte order both show.
const TStaticIdentity kEdgeStatic{0xFFFF, 0x0100, -128, 0x3FFF, 0x8001};

// Adds the corners as given, without sorting them, because the packet must send them as entered.
TRegionInfo regionOf(const QByteArray& AName, std::initializer_list<TRect32> AAreas) {
    TRegionInfo region{AName, {}};
    for (const TRect32& area : AAreas)
        region.Areas.Add(area.Left, area.Top, area.Right, area.Bottom);
    return region;
}

// In a variable packet the length counts the whole packet, the id and its own four bytes included:
// login with "ab" and "xyz" is 1 + 4 + 1 + 3 + 4 = 13, written 0d 00 00 00. The byte after it
// picks the command within the id. Region corners keep only their low 16 bits, so 0x10203 goes out
// as 03 02 and -1 as ff ff. Where one packet has an "item" and a "values" row, the two
// constructors must give the same bytes.
const LayoutRow kLayouts[] = {
    {"login", make<TLoginRequestPacket>(QByteArray("ab"), QByteArray("xyz")),
     "02 0d 00 00 00 03 61 62 00 78 79 7a 00"},
    {"login, empty fields", make<TLoginRequestPacket>(QByteArray(), QByteArray()), "02 08 00 00 00 03 00 00"},
    {"quit", make<TQuitPacket>(), "02 06 00 00 00 05"},
    {"flush server", make<TFlushServerPacket>(), "03 06 00 00 00 01"},
    {"quit server", make<TQuitServerPacket>(QByteArray("bye")), "03 0a 00 00 00 02 62 79 65 00"},
    {"quit server, no reason", make<TQuitServerPacket>(QByteArray()), "03 07 00 00 00 02 00"},
    {"request no blocks", make<TRequestBlocksPacket>(TBlockCoordsArray{}), "04 05 00 00 00"},
    {"request blocks in order", make<TRequestBlocksPacket>(TBlockCoordsArray{{1, 2}, {0x1234, 0xFFFF}}),
     "04 0d 00 00 00 01 00 02 00 34 12 ff ff"},
    {"free block", make<TFreeBlockPacket>(uint16_t(0x0102), uint16_t(0x0304)), "05 02 01 04 03"},
    {"draw map", make<TDrawMapPacket>(uint16_t(1000), uint16_t(2000), int8_t(-5), uint16_t(3)),
     "06 e8 03 d0 07 fb 03 00"},
    {"insert static",
     make<TInsertStaticPacket>(uint16_t(0xFFFF), uint16_t(0x0100), int8_t(-128), uint16_t(0x3FFF),
                               uint16_t(0x8001)),
     "07 ff ff 00 01 80 ff 3f 01 80"},
    {"delete static", make<TDeleteStaticPacket>(kStatic), "08 01 00 02 00 03 04 00 05 00"},
    {"delete static, edge values", make<TDeleteStaticPacket>(kEdgeStatic), "08 ff ff 00 01 80 ff 3f 01 80"},
    {"elevate static, item", make<TElevateStaticPacket>(kStatic, int8_t(-1)),
     "09 01 00 02 00 03 04 00 05 00 ff"},
    {"elevate static, values",
     make<TElevateStaticPacket>(uint16_t(1), uint16_t(2), int8_t(3), uint16_t(4), uint16_t(5), int8_t(-1)),
     "09 01 00 02 00 03 04 00 05 00 ff"},
    {"move static, item",
     make<TMoveStaticPacket>(TStaticIdentity{10, 20, -1, 300, 0}, uint16_t(11), uint16_t(0xFFFF)),
     "0a 0a 00 14 00 ff 2c 01 00 00 0b 00 ff ff"},
    {"move static, values",
     make<TMoveStaticPacket>(uint16_t(10), uint16_t(20), int8_t(-1), uint16_t(300), uint16_t(0), uint16_t(11),
                             uint16_t(0xFFFF)),
     "0a 0a 00 14 00 ff 2c 01 00 00 0b 00 ff ff"},
    {"hue static, item", make<THueStaticPacket>(TStaticIdentity{7, 8, 127, 9, 0}, uint16_t(0x0480)),
     "0b 07 00 08 00 7f 09 00 00 00 80 04"},
    {"hue static, values",
     make<THueStaticPacket>(uint16_t(7), uint16_t(8), int8_t(127), uint16_t(9), uint16_t(0),
                            uint16_t(0x0480)),
     "0b 07 00 08 00 7f 09 00 00 00 80 04"},
    {"client position", make<TUpdateClientPosPacket>(uint16_t(0x0102), uint16_t(0x0304)),
     "0c 0a 00 00 00 04 02 01 04 03"},
    {"chat", make<TChatMessagePacket>(QByteArray("hi")), "0c 09 00 00 00 05 68 69 00"},
    {"chat, UTF-8 unchanged", make<TChatMessagePacket>(QStringLiteral("я").toUtf8()),
     "0c 09 00 00 00 05 d1 8f 00"},
    {"go to user", make<TGotoClientPosPacket>(QByteArray("Bob")), "0c 0a 00 00 00 06 42 6f 62 00"},
    {"radar checksum", make<TRequestRadarChecksumPacket>(), "0d 01"},
    {"radar map", make<TRequestRadarMapPacket>(), "0d 02"},
    {"keep-alive", make<TNoOpPacket>(), "ff"},
    {"modify region, corners as entered",
     make<TModifyRegionPacket>(regionOf("ab", {{16, 8, 0, 4}, {0x10203, -1, 7, 0x7FFF}})),
     "03 1a 00 00 00 08 61 62 00 02 10 00 08 00 00 00 04 00 03 02 ff ff 07 00 ff 7f"},
    {"modify region, no areas", make<TModifyRegionPacket>(regionOf("", {})), "03 08 00 00 00 08 00 00"},
    // Bytes that are not UTF-8 go back as the server sent them.
    {"modify region, Windows-1251 name", make<TModifyRegionPacket>(regionOf("\xC7\xE0\x0A", {{1, 2, 3, 4}})),
     "03 13 00 00 00 08 c7 e0 0a 00 01 01 00 02 00 03 00 04 00"},
    {"delete region", make<TDeleteRegionPacket>(QByteArray("\xC7\xE0p")), "03 0a 00 00 00 09 c7 e0 70 00"},
    {"request region list", make<TRequestRegionListPacket>(), "03 06 00 00 00 0a"},
    {"modify user",
     make<TModifyUserPacket>(QByteArray("ab"), QByteArray("pw"), TAccessLevel::alAdministrator,
                             QList<QByteArray>{"r1", "\xC7"}),
     "03 13 00 00 00 05 61 62 00 70 77 00 ff 02 72 31 00 c7 00"},
    // An empty password keeps the account's password.
    {"modify user, empty password, no regions",
     make<TModifyUserPacket>(QByteArray("ab"), QByteArray(), TAccessLevel::alViewer, QList<QByteArray>{}),
     "03 0c 00 00 00 05 61 62 00 00 01 00"},
    {"modify user, Windows-1251 name and a level of no name",
     make<TModifyUserPacket>(QByteArray("\xC7\xE0\x0A"), QByteArray("x"), static_cast<TAccessLevel>(3),
                             QList<QByteArray>{}),
     "03 0e 00 00 00 05 c7 e0 0a 00 78 00 03 00"},
    {"delete user", make<TDeleteUserPacket>(QByteArray("\xC7\xE0p")), "03 0a 00 00 00 06 c7 e0 70 00"},
    {"request user list", make<TRequestUserListPacket>(), "03 06 00 00 00 07"},
};

TEST(ClientPackets, EveryClassWritesItsLayout) {
    for (const LayoutRow& row : kLayouts) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TPacket> packet = row.build();
        const QByteArray bytes = bytesOf(*packet);
        EXPECT_EQ(bytes.toHex(' '), QByteArray(row.hex));
        // A fixed-length packet must be exactly as long as the receiver expects.
        if (packet->PacketLength() != 0) {
            // Length 0 marks a packet of variable length, which carries its length in the bytes
            // already compared.
            EXPECT_EQ(uint32_t(bytes.size()), packet->PacketLength());
        }
    }
}

// One text field of one packet: build() puts the text there and fixed values elsewhere, and
// expected() frames the bytes that should survive.
struct StringField {
    const char* name;
    // True if the field is limited to 255 bytes; the shutdown reason goes out whole.
    bool cut;
    std::function<std::unique_ptr<TPacket>(const QByteArray&)> build;
    // The whole packet for the bytes that should be kept.
    std::function<QByteArray(const QByteArray&)> expected;
};

const StringField kStringFields[] = {
    {"login account name", true,
     [](const QByteArray& s) { return std::make_unique<TLoginRequestPacket>(s, QByteArray("p")); },
     [](const QByteArray& kept) { return VariablePacket(0x02, "\x03" + withNul(kept) + withNul("p")); }},
    {"login password", true,
     [](const QByteArray& s) { return std::make_unique<TLoginRequestPacket>(QByteArray("u"), s); },
     [](const QByteArray& kept) { return VariablePacket(0x02, "\x03" + withNul("u") + withNul(kept)); }},
    {"chat", true, [](const QByteArray& s) { return std::make_unique<TChatMessagePacket>(s); },
     [](const QByteArray& kept) { return VariablePacket(0x0C, "\x05" + withNul(kept)); }},
    {"go to user", true, [](const QByteArray& s) { return std::make_unique<TGotoClientPosPacket>(s); },
     [](const QByteArray& kept) { return VariablePacket(0x0C, "\x06" + withNul(kept)); }},
    {"shutdown reason", false, [](const QByteArray& s) { return std::make_unique<TQuitServerPacket>(s); },
     [](const QByteArray& kept) { return VariablePacket(0x03, "\x02" + withNul(kept)); }},
};

// Distinct bytes, so a cut at the wrong place or from the wrong end shows.
QByteArray textOf(int length) {
    QByteArray text;
    for (int i = 0; i < length; ++i)
        text.append(char('a' + i % 26));
    return text;
}

TEST(ClientPackets, StringsAreCutToTheirFirst255Bytes) {
    for (const StringField& field : kStringFields) {
        // The lengths lie on both sides of the limit. The closing NUL is not counted in it: a chat
        // text of 300 bytes becomes a packet of 5 + 1 + 255 + 1 = 262 bytes.
        for (const int length : {0, 254, 255, 256, 300}) {
            SCOPED_TRACE(::testing::Message() << field.name << ", " << length << " bytes");
            const QByteArray text = textOf(length);
            const QByteArray kept = field.cut ? text.left(255) : text;
            EXPECT_EQ(bytesOf(*field.build(text)).toHex(' '), field.expected(kept).toHex(' '));
        }
    }
}

TEST(ClientPackets, TheCutCountsBytesAndMaySplitACharacter) {
    // The letter takes two bytes, D1 8F, at positions 254 and 255; the cut after 255 bytes keeps
    // D1 alone.
    const QByteArray text = textOf(254) + QStringLiteral("я").toUtf8();
    ASSERT_EQ(text.size(), 256);
    TChatMessagePacket packet(text);
    EXPECT_EQ(bytesOf(packet), VariablePacket(0x0C, "\x05" + withNul(text.left(255))));
    // Skips the 5-byte header, the command byte and the 254 letters to reach the last text byte.
    EXPECT_EQ(uint8_t(bytesOf(packet)[5 + 1 + 254]), 0xD1);
}

// The server reads every string up to its NUL, so text after an embedded NUL would become the
// next field (a password taken from the account name).
TEST(ClientPackets, AStringEndsAtAnEmbeddedNul) {
    // The length is explicit because a plain literal would end at the NUL, and the test would then
    // pass without trying anything.
    const QByteArray user("ad\0min", 6);
    TLoginRequestPacket login(user, QByteArray("secret"));
    EXPECT_EQ(bytesOf(login), VariablePacket(0x02, "\x03" + withNul("ad") + withNul("secret")));

    // The NUL at position 10 lies before the 255-byte limit, so each field ends after ten letters,
    // including the shutdown reason, which has no limit.
    const QByteArray longText = textOf(10) + QByteArray(1, '\0') + textOf(300);
    for (const StringField& field : kStringFields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(bytesOf(*field.build(longText)), field.expected(textOf(10)));
    }
}

// The count is one byte: of 300 areas the first 255 go out, in order.
TEST(ClientPackets, ARegionSendsAtMost255Areas) {
    TRegionInfo region{QByteArray("big"), {}};
    // 300 - i exceeds 255 for the first 45 areas, so the high byte is tried too: 300 goes out as
    // 2c 01.
    for (int i = 0; i < 300; ++i)
        region.Areas.Add(i, i + 1, 300 - i, 0);
    TModifyRegionPacket packet(region);
    QByteArray payload = "\x08" + withNul("big") + QByteArray(1, char(255));
    for (int i = 0; i < 255; ++i)
        for (const int value : {i, i + 1, 300 - i, 0})
            payload += QByteArray(1, char(value & 0xFF)) + QByteArray(1, char(value >> 8));
    EXPECT_EQ(bytesOf(packet), VariablePacket(0x03, payload));
}

// Of 300 region names the first 255 go out, in order; the name and a 300-byte password are not cut.
TEST(ClientPackets, AnAccountSendsAtMost255RegionsAndItsFieldsWhole) {
    QList<QByteArray> regions;
    for (int i = 0; i < 300; ++i)
        regions.append("r" + QByteArray::number(i));
    const QByteArray name = textOf(300);
    // Upper case, so that a name and password in swapped places would show.
    const QByteArray password = textOf(300).toUpper();
    TModifyUserPacket packet(name, password, TAccessLevel::alNormal, regions);
    // After the two texts come the access level, 2, and the region count, 255; names r0 to r254
    // follow, and r255 to r299 are left out.
    QByteArray payload = "\x05" + withNul(name) + withNul(password) + QByteArray("\x02\xFF", 2);
    for (int i = 0; i < 255; ++i)
        payload += withNul("r" + QByteArray::number(i));
    EXPECT_EQ(bytesOf(packet), VariablePacket(0x03, payload));
}

TEST(AccessLevel, TextsOfTheKnownLevelsOnly) {
    const struct {
        uint8_t value;
        const char* text;
    } rows[] = {
        {0, "None"}, {1, "Viewer"}, {2, "Normal"}, {255, "Administrator"}, {3, ""}, {128, ""}, {254, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.value));
        // A number without a name must survive the cast in both directions and give an empty text;
        // the layout table above likewise expects level 3 to go out as 03.
        const TAccessLevel level = static_cast<TAccessLevel>(row.value);
        EXPECT_EQ(static_cast<uint8_t>(level), row.value);
        EXPECT_EQ(GetAccessLevelString(level), QString::fromLatin1(row.text));
    }
}

} // namespace
