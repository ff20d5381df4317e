#pragma once

#include "platform/enhanced_memory_stream.h"

#include <QByteArray>

// The longest text, in bytes, that the client sends for an account name, a password, a chat line
// or the user to jump to.
constexpr qsizetype kMaxPacketStringBytes = 255;

// A string field ends at its NUL, so bytes after an embedded NUL would be read by the server as
// the next field; they are dropped here.
inline QByteArray PacketString(const QByteArray& AValue) {
    const qsizetype nul = AValue.indexOf('\0');
    return nul < 0 ? AValue : AValue.left(nul);
}

// The first 255 bytes of the string; a UTF-8 character at the border may be cut in two.
inline QByteArray CutPacketString(const QByteArray& AValue) {
    return PacketString(AValue).left(kMaxPacketStringBytes);
}

// A string field from the server: the bytes up to its NUL (or the end of the payload), unchanged.
// Not ReadStringNull, which would turn a lone CR or LF into CR LF.
inline QByteArray ReadPacketString(TEnhancedMemoryStream& AStream) {
    QByteArray text;
    char c = 0;
    while (AStream.Read(&c, 1) == 1 && c != 0)
        text.append(c);
    return text;
}
